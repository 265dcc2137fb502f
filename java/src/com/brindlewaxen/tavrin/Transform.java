package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * An observable 4x4 affine transform: a column-major matrix applied to column
 * vectors. Scene nodes and cameras own transforms and are told about every change.
 *
 * <p>Compose operations multiply on the right: {@code t.translate(1, 0, 0).scale(2)}
 * gives T = Translation·Scale, so the scale acts on a point first. Angles are in
 * degrees and rotations are right-handed.
 *
 * <p>The methods that return a transform return this same object, so calls can
 * be chained; on a closed transform they do nothing and return null. A transform
 * is changed on the application thread (the thread that owns the scene).
 */
public class Transform extends NativeClass {
  /** A new identity transform. */
  public Transform() {
    super(alloc());
    init();
  }

  /** Wraps a native transform; called from runtime/NativeClass.cpp. */
  protected Transform(long address) {
    super(address);
  }

  private static native long alloc();

  /** Resets to the identity. */
  public native Transform setIdentity();

  /** T = T·Translation(x, y, z). */
  public native Transform translate(float x, float y, float z);

  /** T = T·Translation(v); a null vector changes nothing. */
  public native Transform translate(Vector3 v);

  /** T = T·Scale(x, y, z). */
  public native Transform scale(float x, float y, float z);

  /** T = T·Scale(s, s, s). */
  public native Transform scale(float s);

  /** T = T·R, R the rotation by {@code angle} degrees about the axis (x, y, z). */
  public native Transform rotate(float angle, float x, float y, float z);

  /** T = T·Rx(x)·Ry(y)·Rz(z), angles in degrees (the rotation about Z acts first). */
  public native Transform rotate(float x, float y, float z);

  /** Euler rotation by the components of e, in degrees; a null vector changes nothing. */
  public native Transform rotate(Vector3 e);

  /**
   * T = a·b. Either argument may be this transform; a null argument changes
   * nothing.
   */
  public native Transform combine(Transform a, Transform b);

  /** T = T·o; a null argument changes nothing. */
  public native Transform combine(Transform o);

  /** Writes the matrix (16 floats, column-major) into m; a null m is ignored. */
  public native void getMatrix(Matrix4 m);

  /** Copies o's value; a null argument changes nothing. */
  public native Transform set(Transform o);

  /** T = m; a null matrix changes nothing. */
  public native void set(Matrix4 m);

  /**
   * T = the first sixteen floats of m, column-major; an array shorter than
   * sixteen (or null) changes nothing.
   */
  public native void set(float[] m);

  /** "Transform " followed by the four rows of the matrix. */
  @Override
  public native String toString();
}
