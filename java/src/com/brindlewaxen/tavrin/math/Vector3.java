package com.brindlewaxen.tavrin.math;

/**
 * A 3-vector of floats, exchanged with the native library by value (the library
 * reads and writes the fields {@code x}, {@code y}, {@code z}). Not thread-safe.
 */
public class Vector3 {
  public float x;
  public float y;
  public float z;

  /** The zero vector. */
  public Vector3() {}

  public Vector3(float x, float y, float z) {
    this.x = x;
    this.y = y;
    this.z = z;
  }

  /** A copy of {@code other}. */
  public Vector3(Vector3 other) {
    this(other.x, other.y, other.z);
  }

  /** Sets all three components; returns this vector. */
  public Vector3 set(float x, float y, float z) {
    this.x = x;
    this.y = y;
    this.z = z;
    return this;
  }

  /** Copies {@code other}; returns this vector. */
  public Vector3 set(Vector3 other) {
    return set(other.x, other.y, other.z);
  }

  @Override
  public boolean equals(Object o) {
    if (!(o instanceof Vector3)) {
      return false;
    }
    Vector3 v = (Vector3) o;
    return Float.compare(x, v.x) == 0 && Float.compare(y, v.y) == 0 && Float.compare(z, v.z) == 0;
  }

  @Override
  public int hashCode() {
    return (Float.floatToIntBits(x) * 31 + Float.floatToIntBits(y)) * 31 + Float.floatToIntBits(z);
  }

  @Override
  public String toString() {
    return "(" + x + ", " + y + ", " + z + ")";
  }
}
