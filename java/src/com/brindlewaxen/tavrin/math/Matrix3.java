package com.brindlewaxen.tavrin.math;

import java.util.Arrays;

/**
 * A 3x3 matrix of floats in column-major order: element (row i, column j) is
 * {@code v[j * 3 + i]}. The native library reads and writes the first 9 elements
 * of {@code v}; the array's other elements, if any, are not touched. Use
 * {@link SMath} to compute with it. Not thread-safe.
 */
public class Matrix3 {
  /** The 9 values, column-major. */
  public float[] v;

  /** The zero matrix (not the identity: see {@link #setIdentity()}). */
  public Matrix3() {
    v = new float[9];
  }

  /**
   * A matrix over a copy of the first 9 values of {@code values} (column-major).
   *
   * @throws IllegalArgumentException when {@code values} has fewer than 9 elements
   */
  public Matrix3(float[] values) {
    if (values.length < 9) {
      throw new IllegalArgumentException("a 3x3 matrix needs 9 values");
    }
    v = Arrays.copyOf(values, 9);
  }

  /** A copy of {@code other}. */
  public Matrix3(Matrix3 other) {
    this(other.v);
  }

  /** The identity matrix. */
  public static Matrix3 identity() {
    return new Matrix3().setIdentity();
  }

  /** Makes this the identity; returns this matrix. */
  public Matrix3 setIdentity() {
    Arrays.fill(v, 0, 9, 0f);
    for (int i = 0; i < 3; ++i) {
      v[i * 3 + i] = 1f;
    }
    return this;
  }

  /** Element (row, column). */
  public float get(int row, int column) {
    return v[column * 3 + row];
  }

  /** Sets element (row, column); returns this matrix. */
  public Matrix3 set(int row, int column, float value) {
    v[column * 3 + row] = value;
    return this;
  }

  @Override
  public boolean equals(Object o) {
    return o instanceof Matrix3 && Arrays.equals(v, ((Matrix3) o).v);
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
