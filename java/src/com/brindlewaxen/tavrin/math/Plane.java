package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A plane n·p = d with unit normal n. Points with n·p − d &le; 0 are on its
 * inner side; a frustum's normals point outwards. A new plane is all zeros.
 */
public class Plane extends NativeClass {
  /** A new all-zero plane. */
  public Plane() {
    super(alloc());
    init();
  }

  /** Wraps a native plane; called from runtime/NativeClass.cpp. */
  protected Plane(long address) {
    super(address);
  }

  private static native long alloc();

  /** The distance d of the plane equation n·p = d. */
  public native float getDistance();

  /** Writes the normal into out; null is ignored. */
  public native void getNormal(Vector3 out);

  /**
   * The plane through p, q and r, which run counter-clockwise seen from the
   * side the normal points to. A null point changes nothing.
   */
  public native void calculate(Vector3 p, Vector3 q, Vector3 r);

  /** Stores normal and distance unchanged (the normal is not normalised). */
  public native void set(Vector3 normal, float distance);

  /** Stores normal (nx, ny, nz) and distance d unchanged. */
  public native void set(float nx, float ny, float nz, float d);

  /** Copies o; null is ignored. */
  public native void set(Plane o);

  /**
   * Writes the common point of this plane, a and b into out and returns true, or
   * writes (0, 0, 0) and returns false when the three do not meet in one point.
   */
  public native boolean getPlaneIntersection(Plane a, Plane b, Vector3 out);

  /** n·p − d: positive on the side the normal points to. */
  public native float getDistanceToPoint(Vector3 p);
}
