package com.brindlewaxen.tavrin.math;

/**
 * The library's vector and matrix kernels on plain float arrays.
 *
 * <p>Each matrix or vector is an array and an offset, counted in floats, at which
 * its values start. Matrices are column-major: element (row i, column j) of a 4x4
 * matrix is at {@code offset + j * 4 + i}, of a 3x3 matrix at {@code offset + j * 3 + i}.
 * Angles are in degrees; rotations are right-handed; an Euler rotation (x, y, z) is
 * Rx(x)·Ry(y)·Rz(z), so the rotation about Z applies to a vector first.
 *
 * <p>A call whose arrays are null, whose offset is negative, or whose array ends
 * before the values it needs (16, 9, 4 or 3 floats) does nothing; the inversions
 * then answer false. Arguments may share an array. The methods keep no state and
 * may be called from any thread, but not on an array another thread changes at
 * the same time.
 */
public final class SMath {
  private SMath() {}

  /**
   * Inverts a 4x4 matrix in place.
   *
   * @return false, leaving the matrix unchanged, when its determinant is exactly 0
   *     or the arguments do not fit
   */
  public static native boolean invert4x4(float[] m, int offset);

  /**
   * Writes the inverse of the second 4x4 matrix into the first.
   *
   * @return false, leaving {@code out} unchanged, when {@code in} is singular
   *     (determinant exactly 0) or the arguments do not fit
   */
  public static native boolean invert4x4(float[] out, int outOffset, float[] in, int inOffset);

  /**
   * Inverts a 3x3 matrix in place.
   *
   * @return false, leaving the matrix unchanged, when its determinant is exactly 0
   *     or the arguments do not fit
   */
  public static native boolean invert3x3(float[] m, int offset);

  /** Transposes a 4x4 matrix in place. */
  public static native void transpose4x4(float[] m, int offset);

  /** Writes the transpose of the second 4x4 matrix into the first. */
  public static native void transpose4x4(float[] out, int outOffset, float[] in, int inOffset);

  /** Transposes a 3x3 matrix in place. */
  public static native void transpose3x3(float[] m, int offset);

  /** Writes the transpose of the second 3x3 matrix into the first. */
  public static native void transpose3x3(float[] out, int outOffset, float[] in, int inOffset);

  /** out = a·b for 4x4 matrices (b applies to a vector first). */
  public static native void multiply4x4(
      float[] out, int outOffset, float[] a, int aOffset, float[] b, int bOffset);

  /** m = a·m for 4x4 matrices: the old m is the right-hand factor. */
  public static native void multiply4x4(float[] m, int mOffset, float[] a, int aOffset);

  /** out = a·b for 3x3 matrices. */
  public static native void multiply3x3(
      float[] out, int outOffset, float[] a, int aOffset, float[] b, int bOffset);

  /** m = a·m for 3x3 matrices: the old m is the right-hand factor. */
  public static native void multiply3x3(float[] m, int mOffset, float[] a, int aOffset);

  /** v = m·v for a 3-vector v and a 3x3 matrix m. */
  public static native void multiply3x3V3(float[] v, int vOffset, float[] m, int mOffset);

  /**
   * out = m·R(q), R(q) the rotation of the quaternion q = (x, y, z, w), which is
   * taken as unit length and not normalised.
   */
  public static native void multiply4x4Quat(
      float[] out, int outOffset, float[] m, int mOffset, float[] q, int qOffset);

  /** m = m·R, R the rotation by {@code angle} degrees about the axis (x, y, z). */
  public static native void rotate4x4(float[] m, int offset, float angle, float x, float y, float z);

  /** out = m·R, R the rotation by {@code angle} degrees about the axis (x, y, z). */
  public static native void rotate4x4(float[] out, int outOffset, float[] m, int mOffset,
      float angle, float x, float y, float z);

  /** m = m·R for a 3x3 matrix, R the rotation by {@code angle} degrees about (x, y, z). */
  public static native void rotate3x3(float[] m, int offset, float angle, float x, float y, float z);

  /** out = m·R for 3x3 matrices, R the rotation by {@code angle} degrees about (x, y, z). */
  public static native void rotate3x3(float[] out, int outOffset, float[] m, int mOffset,
      float angle, float x, float y, float z);

  /** m = m·Rx(x)·Ry(y)·Rz(z), angles in degrees. */
  public static native void rotateEuler4x4(float[] m, int offset, float x, float y, float z);

  /** m = m·Rx(x)·Ry(y)·Rz(z) for a 3x3 matrix, angles in degrees. */
  public static native void rotateEuler3x3(float[] m, int offset, float x, float y, float z);
}
