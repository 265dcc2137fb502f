package com.brindlewaxen.tavrin.math;

/**
 * A 4-vector of floats, exchanged with the native library by value (the library
 * reads and writes the fields {@code x}, {@code y}, {@code z}, {@code w}). Also used
 * for quaternions (x, y, z, w). Not thread-safe.
 */
public class Vector4 {
  public float x;
  public float y;
  public float z;
  public float w;

  /** The zero vector. */
  public Vector4() {}

  public Vector4(float x, float y, float z, float w) {
    this.x = x;
    this.y = y;
    this.z = z;
    this.w = w;
  }

  /** (v.x, v.y, v.z, w). */
  public Vector4(Vector3 v, float w) {
    this(v.x, v.y, v.z, w);
  }

  /** A copy of {@code other}. */
  public Vector4(Vector4 other) {
    this(other.x, other.y, other.z, other.w);
  }

  /** Sets all four components; returns this vector. */
  public Vector4 set(float x, float y, float z, float w) {
    this.x = x;
    this.y = y;
    this.z = z;
    this.w = w;
    return this;
  }

  @Override
  public boolean equals(Object o) {
    if (!(o instanceof Vector4)) {
      return false;
    }
    Vector4 v = (Vector4) o;
    return Float.compare(x, v.x) == 0 && Float.compare(y, v.y) == 0
        && Float.compare(z, v.z) == 0 && Float.compare(w, v.w) == 0;
  }

  @Override
  public int hashCode() {
    int h = Float.floatToIntBits(x);
    h = h * 31 + Float.floatToIntBits(y);
    h = h * 31 + Float.floatToIntBits(z);
    return h * 31 + Float.floatToIntBits(w);
  }

  @Override
  public String toString() {
    return "(" + x + ", " + y + ", " + z + ", " + w + ")";
  }
}
