package com.brindlewaxen.tavrin.math;

import java.util.Arrays;

/**
 * A 4x4 matrix of floats in column-major order: element (row i, column j) is
 * {@code v[j * 4 + i]}. The native library reads and writes the first 16 elements
 * of {@code v}; the array's other elements, if any, are not touched. Use
 * {@link SMath} to compute with it. Not thread-safe.
 */
public class Matrix4 {
  /** The 16 values, column-major. */
  public float[] v;

  /** The zero matrix (not the identity: see {@link #setIdentity()}). */
  public Matrix4() {
    v = new float[16];
  }

  /**
   * A matrix over a copy of the first 16 values of {@code values} (column-major).
   *
   * @throws IllegalArgumentException when {@code values} has fewer than 16 elements
   */
  public Matrix4(float[] values) {
    if (values.length < 16) {
      throw new IllegalArgumentException("a 4x4 matrix needs 16 values");
    }
    v = Arrays.copyOf(values, 16);
  }

  /** A copy of {@code other}. */
  public Matrix4(Matrix4 other) {
    this(other.v);
  }

  /** The identity matrix. */
  public static Matrix4 identity() {
    return new Matrix4().setIdentity();
  }

  /** Makes this the identity; returns this matrix. */
  public Matrix4 setIdentity() {
    Arrays.fill(v, 0, 16, 0f);
    for (int i = 0; i < 4; ++i) {
      v[i * 4 + i] = 1f;
    }
    return this;
  }

  /** Element (row, column). */
  public float get(int row, int column) {
    return v[column * 4 + row];
  }

  /** Sets element (row, column); returns this matrix. */
  public Matrix4 set(int row, int column, float value) {
    v[column * 4 + row] = value;
    return this;
  }

  @Override
  public boolean equals(Object o) {
    return o instanceof Matrix4 && Arrays.equals(v, ((Matrix4) o).v);
  }

  @Override
  public int hashCode() {
    return Arrays.hashCode(v);
  }

  @Override
  public String toString() {
    return Arrays.toString(v);
  }
}
