package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.Transform;

/**
 * An axis-aligned box given by its minimum and maximum corners.
 *
 * <p>A box is empty when its minimum exceeds its maximum on any axis; a new or
 * cleared box is empty. An empty box is nothing: it does not grow another box,
 * stays empty when transformed, has centre and half widths (0, 0, 0) and
 * intersects nothing. {@link #addPoint} on an empty box makes it that point.
 */
public class AABB extends BoundingVolume {
  /** A new, empty box. */
  public AABB() {
    super(alloc());
    init();
  }

  /** Wraps a native box; called from runtime/NativeClass.cpp. */
  protected AABB(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native BoundingVolume copy();

  /** Copies min and max of o (an empty o makes this box empty); null is ignored. */
  public native void set(AABB o);

  /** Sets the corners as given (no ordering is applied); a null vector changes nothing. */
  public native void set(Vector3 min, Vector3 max);

  /** Sets the corners as given (no ordering is applied). */
  public native void set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);

  /** Replaces the box by the axis-aligned box around its transformed corners. */
  @Override
  public native void transform(Matrix4 m);

  @Override
  public native void transform(Transform t);

  /** Makes the box empty. */
  public native void clear();

  /** Grows the box to include the point. */
  public native void addPoint(float x, float y, float z);

  private native void _getMin(Vector3 out);

  private native void _getMax(Vector3 out);

  /** Writes the minimum corner into out and returns out. */
  public Vector3 getMin(Vector3 out) {
    _getMin(out);
    return out;
  }

  /** Writes the maximum corner into out and returns out. */
  public Vector3 getMax(Vector3 out) {
    _getMax(out);
    return out;
  }

  /** Only a {@link Frustum} is tested; an empty box answers {@link #OUTSIDE}. */
  @Override
  public native int intersectsWith(BoundingVolume v);

  /** Tests against the frustum v transformed by m (the frustum itself is not changed). */
  @Override
  public native int intersectsWith(BoundingVolume v, Matrix4 m);

  @Override
  public native int intersectsWith(BoundingVolume v, Transform t);

  /** max.x − min.x; negative for a box empty on that axis (−infinity when new or cleared). */
  public native float getWidthX();

  /** max.y − min.y; negative for a box empty on that axis (−infinity when new or cleared). */
  public native float getWidthY();

  /** max.z − min.z; negative for a box empty on that axis (−infinity when new or cleared). */
  public native float getWidthZ();

  /** Fills out with the centre, (0, 0, 0) for an empty box, and returns it. */
  public native Vector3 getCenter(Vector3 out);

  /** Fills out with (max − min) / 2, (0, 0, 0) for an empty box, and returns it. */
  public native Vector3 getHalfWidths(Vector3 out);

  /** Grows this box to include o; an empty or null o changes nothing. */
  public native void expand(AABB o);

  /** {@link #expand} for a box; other volumes are ignored. */
  public native void addVolume(BoundingVolume v);

  /** "AABB:(minX,minY,minZ)-(maxX,maxY,maxZ)". */
  @Override
  public native String toString();
}
