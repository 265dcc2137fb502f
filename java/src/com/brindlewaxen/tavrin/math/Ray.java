package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.Transform;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A ray: an origin and a direction, with the tests picking uses. The direction
 * is stored as given; only {@link #toModelSpace} normalises it. A new ray has
 * origin and direction (0, 0, 0).
 */
public class Ray extends NativeClass {
  /** What {@link #intersectsTriangle} answers for a miss. */
  public static final float MISS = 1e30f;

  /** A new ray with zero origin and direction. */
  public Ray() {
    super(alloc());
    init();
  }

  /** Wraps a native ray; called from runtime/NativeClass.cpp. */
  protected Ray(long address) {
    super(address);
  }

  private static native long alloc();

  /** Copies origin and direction of o; null is ignored. */
  public native void set(Ray o);

  /** Sets the origin; null is ignored. */
  public native void setOrigin(Vector3 origin);

  /** Sets the origin to (x, y, z) of v; w is ignored, null is ignored. */
  public native void setOrigin(Vector4 v);

  /** Sets the origin. */
  public native void setOrigin(float x, float y, float z);

  /** Sets the direction, stored as given. */
  public native void setDirection(float x, float y, float z);

  /** Sets the direction, stored as given; null is ignored. */
  public native void setDirection(Vector3 direction);

  /** Writes the origin into out. */
  public native void getOrigin(Vector3 out);

  /** Writes the direction into out. */
  public native void getDirection(Vector3 out);

  /**
   * The distance along the direction (in direction lengths) at which the ray
   * hits the triangle p0, p1, p2, or {@link #MISS}. Only the side from which the
   * corners run counter-clockwise is hit; edges count; hits farther than
   * maxDistance or behind the origin miss.
   */
  public native float intersectsTriangle(Vector3 p0, Vector3 p1, Vector3 p2, float maxDistance);

  /** Makes this ray the world ray brought into the model space of t (t's inverse applied). */
  public native void toModelSpace(Ray worldRay, Transform t);

  /**
   * True when the ray hits the box v (other volumes are never hit). The entry
   * point, or the exit point for an origin inside the box, is written into
   * point when it is not null; (0, 0, 0) after a miss.
   */
  public native boolean intersectsWith(BoundingVolume v, Vector3 point);

  /** As {@link #intersectsWith(BoundingVolume, Vector3)} for a box. */
  public native boolean intersectsWith(AABB box, Vector3 point);

  /**
   * True when the line of the ray meets the plane (also behind the origin); the
   * point, or (0, 0, 0) when there is none, is written into point.
   */
  public native boolean getIntersectionPoint(Plane p, Vector3 point);
}
