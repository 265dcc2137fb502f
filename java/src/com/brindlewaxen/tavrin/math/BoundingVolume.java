package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.Transform;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A volume used for culling and picking: an {@link AABB} or a {@link Frustum}.
 *
 * <p>Intersection tests answer {@link #OUTSIDE}, {@link #INTERSECTING} or
 * {@link #INSIDE}; only a box against a frustum (either way round) is tested,
 * other pairs answer {@link #OUTSIDE}. Volumes are meant for one thread at a time.
 */
public abstract class BoundingVolume extends NativeClass {
  /** No intersection (also for pairs of volume types that are not tested). */
  public static final int OUTSIDE = 0;
  /** The box crosses the frustum's boundary. */
  public static final int INTERSECTING = 1;
  /** The box lies wholly inside the frustum. */
  public static final int INSIDE = 2;

  /** Wraps a native volume; subclasses keep a {@code (J)V} constructor for native code. */
  protected BoundingVolume(long address) {
    super(address);
  }

  /** A new volume of the same class and contents, owned by the caller (close it when done). */
  public abstract BoundingVolume copy();

  /** Transforms the volume by the column-major matrix m; a null m changes nothing. */
  public abstract void transform(Matrix4 m);

  /** Transforms the volume by t's matrix; a null t changes nothing. */
  public abstract void transform(Transform t);

  /** {@link #OUTSIDE}, {@link #INTERSECTING} or {@link #INSIDE}. */
  public abstract int intersectsWith(BoundingVolume v);

  /** As {@link #intersectsWith(BoundingVolume)} with v taken through the matrix m. */
  public abstract int intersectsWith(BoundingVolume v, Matrix4 m);

  /** As {@link #intersectsWith(BoundingVolume)} with v taken through t's matrix. */
  public abstract int intersectsWith(BoundingVolume v, Transform t);
}
