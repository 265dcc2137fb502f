package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.Transform;

/**
 * A view volume of six planes with outward normals, in the order near, far,
 * left, right, bottom, top, plus the four corners of the near plane.
 */
public class Frustum extends BoundingVolume {
  /** Index of the near plane. */
  public static final int NEAR = 0;
  /** Index of the far plane. */
  public static final int FAR = 1;
  /** Index of the left plane. */
  public static final int LEFT = 2;
  /** Index of the right plane. */
  public static final int RIGHT = 3;
  /** Index of the bottom plane. */
  public static final int BOTTOM = 4;
  /** Index of the top plane. */
  public static final int TOP = 5;

  /** A new frustum with all-zero planes. */
  public Frustum() {
    super(alloc());
    init();
  }

  /** Wraps a native frustum; called from runtime/NativeClass.cpp. */
  protected Frustum(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * The frustum's own plane i (0 to 5): changes made through it change the
   * frustum. For another index, a new all-zero plane.
   */
  public native Plane getPlane(int i);

  /** Writes the near top left corner into out. */
  public native void getNearTopLeft(Vector3 out);

  /** Writes the near top right corner into out. */
  public native void getNearTopRight(Vector3 out);

  /** Writes the near bottom right corner into out. */
  public native void getNearBottomRight(Vector3 out);

  /** Writes the near bottom left corner into out. */
  public native void getNearBottomLeft(Vector3 out);

  /** Only an {@link AABB} is tested; an empty box answers {@link #OUTSIDE}. */
  @Override
  public native int intersectsWith(BoundingVolume v);

  /** Tests the box v transformed by t's matrix (v itself is not changed). */
  @Override
  public native int intersectsWith(BoundingVolume v, Transform t);

  /** Tests the box v transformed by m (v itself is not changed). */
  @Override
  public native int intersectsWith(BoundingVolume v, Matrix4 m);

  /** {@link #OUTSIDE}, {@link #INTERSECTING} or {@link #INSIDE}. */
  public native int intersectsWith(AABB box);

  /** Extracts the planes and near corners from a projection·view matrix. */
  public native void calculatePerspective(Matrix4 projectionView);

  /** As {@link #calculatePerspective(Matrix4)} with projection·view. */
  public native void calculatePerspective(Matrix4 projection, Matrix4 view);

  @Override
  public native BoundingVolume copy();

  /** Copies the planes and corners of o into this frustum's own planes. */
  public native void set(Frustum o);

  /**
   * Moves the frustum by m: planes and corners are carried along, so a box
   * transformed by m is tested as the untransformed box was before. A singular
   * m changes nothing.
   */
  @Override
  public native void transform(Matrix4 m);

  @Override
  public native void transform(Transform t);
}
