package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.math.Frustum;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Ray;
import com.brindlewaxen.tavrin.math.Rectangle;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A camera: a viewpoint (position, viewing direction, up), a perspective or
 * orthographic projection, a viewport on the rendering surface and an offset
 * transform that moves the viewpoint on top of all that.
 *
 * <p>A new camera stands at the origin, looks down -Z with +Y up, has no
 * projection yet (all-zero matrix), an empty viewport and no surface size. Set
 * a projection and a viewport before rendering with it.
 *
 * <p>View space has the camera looking down -Z with +Y up and +X to the right.
 * Viewports are in surface pixels with the origin at the bottom left (as GL
 * has them); screen positions given to the hit-ray methods are in pixels from
 * the top left of the surface. Angles are in degrees.
 *
 * <p>Under automatic aspect (the default) the left and right of a perspective
 * projection are scaled by the viewport's width / height in the projection
 * matrix; the stored values, which the {@code getProjection...} methods answer,
 * stay as given. An empty viewport counts as aspect 1.
 *
 * <p>The derived matrices and the frustum are brought up to date by the getters
 * that answer them. A camera is set up on the application thread (the thread
 * that owns the scene). On a closed camera every method does nothing and
 * answers 0, false or null.
 */
public class Camera extends NativeClass {
  /** A new camera at the origin looking down -Z, with +Y up. */
  public Camera() {
    super(alloc());
    init();
  }

  /** Wraps a native camera; called from runtime/NativeClass.cpp. */
  protected Camera(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Copies o's viewpoint, projection, viewport, surface size and matrices, and
   * the value of its offset transform into this camera's own offset transform.
   * Null is ignored.
   */
  public native void set(Camera o);

  /**
   * Turns scaling of a perspective projection by the viewport's aspect on or
   * off. Takes effect with the next projection or viewport call; the current
   * projection is not rebuilt.
   */
  public native void setAutoAdjustAspect(boolean on);

  /** Writes the unit right vector, direction × up, into out. */
  public native void getRight(Vector3 out);

  /** Sets the up hint, made unit length (a zero vector is kept as it is). */
  public native void setUp(float x, float y, float z);

  /** Sets the up hint, made unit length; null is ignored. */
  public native void setUp(Vector3 up);

  /** Writes the up hint into out. */
  public native void getUp(Vector3 out);

  /** Sets the eye point. */
  public native void setPosition(float x, float y, float z);

  /** Sets the eye point; null is ignored. */
  public native void setPosition(Vector3 position);

  /** Writes the eye point into out. */
  public native void getPosition(Vector3 out);

  /** Sets the viewing direction, made unit length (a zero vector is kept as it is). */
  public native void setDirection(float x, float y, float z);

  /** Sets the viewing direction, made unit length; null is ignored. */
  public native void setDirection(Vector3 direction);

  /** Writes the viewing direction into out. */
  public native void getDirection(Vector3 out);

  /** Puts the eye at (ex, ey, ez) looking at (tx, ty, tz), with the up hint (ux, uy, uz). */
  public native void setLookAt(float ex, float ey, float ez, float tx, float ty, float tz,
      float ux, float uy, float uz);

  /** Puts the eye at eye looking at target, with the up hint up; a null argument is ignored. */
  public native void setLookAt(Vector3 eye, Vector3 target, Vector3 up);

  /**
   * A symmetric perspective projection.
   *
   * @param near distance of the near plane from the eye
   * @param far distance of the far plane from the eye
   * @param fov the full vertical opening angle, in degrees
   */
  public native void setPerspectiveProjection(float near, float far, float fov);

  /**
   * A perspective projection; left, right, bottom and top are the extents of
   * the near plane (left and right before the aspect scaling).
   */
  public native void setPerspectiveProjection(float near, float far, float left, float right,
      float bottom, float top);

  /** An orthographic projection; the aspect is never applied to it. */
  public native void setOrthoProjection(float near, float far, float left, float right,
      float bottom, float top);

  /**
   * The camera's own frustum, in world space, up to date. The frustum stays the
   * camera's: it follows later changes when read again through this method.
   */
  public native Frustum getFrustum();

  /** Writes the view matrix (world to view space) into out. */
  public native void getViewMatrix(Matrix4 out);

  /** Writes the projection matrix into out. */
  public native void getProjectionMatrix(Matrix4 out);

  /** Writes projection · view into out. */
  public native void getProjectionViewMatrix(Matrix4 out);

  /** Writes the inverse view matrix into out (a singular view matrix is written as it is). */
  public native void getViewMatrixInverse(Matrix4 out);

  /** Writes the inverse of projection · view into out (a singular one is written as it is). */
  public native void getProjectionViewMatrixInverse(Matrix4 out);

  /**
   * The camera's offset transform: it moves eye, direction and right before the
   * view matrix is built. Changing it changes the camera.
   */
  public native Transform getOffsetTransform();

  /**
   * Sets the viewport in surface pixels, origin at the bottom left. Under
   * automatic aspect a projection that has been set is applied again with the
   * new aspect. A negative size, or one whose right or top edge leaves the int
   * range, is ignored.
   */
  public native void setViewPort(int left, int bottom, int width, int height);

  /** Sets the viewport's size and keeps its origin, as {@link #setViewPort(int, int, int, int)}. */
  public native void setViewPort(int width, int height);

  /**
   * Sets the size of the whole rendering surface in pixels. Negative values
   * mean unset: the surface is then taken to be as large as the viewport.
   */
  public native void setSurfaceSize(int width, int height);

  /** Viewport width / height; 1 for an empty viewport. */
  public native float getAspectRatio();

  public native int getViewPortLeft();

  public native int getViewPortBottom();

  public native int getViewPortWidth();

  public native int getViewPortHeight();

  /** Left + width. */
  public native int getViewPortRight();

  /** The surface width, or the viewport width while it is unset. */
  public native int getSurfaceWidth();

  /** The surface height, or the viewport height while it is unset. */
  public native int getSurfaceHeight();

  public native float getProjectionNear();

  public native float getProjectionFar();

  /** The stored left, before any aspect scaling. */
  public native float getProjectionLeft();

  /** The stored right, before any aspect scaling. */
  public native float getProjectionRight();

  public native float getProjectionBottom();

  public native float getProjectionTop();

  /**
   * Fills r with the cross-section of the frustum at depth from the eye, along
   * the viewing direction. Null is ignored.
   */
  public native void calcRectangleAtDepth(Rectangle r, float depth);

  /** Fills r with the cross-section of the frustum depth beyond the near plane. */
  public native void calcRectangleAtNearDepth(Rectangle r, float depth);

  /** The mean world z of the corners of {@link #calcRectangleAtNearDepth}. */
  public native float calcZAtNearDepth(float depth);

  /**
   * Writes the world position of viewport pixel (x, y), counted from the top
   * left with y downwards, on the cross-section depth beyond the near plane.
   */
  public native void calcPixelPositionAtNearDepth(float depth, int x, int y, Vector3 out);

  /** The world width of one pixel depth beyond the near plane; 0 for an empty viewport. */
  public native float calcPixelWidthAtNearDepth(float depth);

  /** The world height of one pixel depth beyond the near plane; 0 for an empty viewport. */
  public native float calcPixelHeightAtNearDepth(float depth);

  /** The world width of that many pixels depth beyond the near plane. */
  public native float calcWidthAtNearDepth(float depth, int pixels);

  /** The world height of that many pixels depth beyond the near plane. */
  public native float calcHeightAtNearDepth(float depth, int pixels);

  /**
   * Sets ray to the pick ray through the viewport fractions (u, v), u from left
   * to right and v from top to bottom: from the eye through that point of the
   * near plane (perspective), or from that point along the viewing direction
   * (orthographic). The direction is unit length. Answers true; false only for
   * a null ray.
   */
  public native boolean calculateHitRayViewport(float u, float v, Ray ray);

  /**
   * Sets ray to the pick ray through screen pixel (x, y), counted from the top
   * left of a surface screenHeight pixels high. Answers false, leaving ray
   * untouched, when the point lies outside the viewport.
   */
  public native boolean calculateHitRayScreen(float x, float y, int screenHeight, Ray ray);

  /** As {@link #calculateHitRayScreen(float, float, int, Ray)} with the surface height. */
  public native boolean calculateHitRayScreen(float x, float y, Ray ray);

  /**
   * The nearest visible leaf under root that the pick ray through screen pixel
   * (x, y) hits (see {@link #calculateHitRayScreen(float, float, Ray)} and
   * {@link com.brindlewaxen.tavrin.math.IntersectionTester}), or null, also for
   * a point outside the viewport or a null root.
   */
  public native SceneNode hitTestScreen(float x, float y, SceneNode root);

  /**
   * As {@link #hitTestScreen(float, float, SceneNode)}, writing the world hit
   * point into point (when not null), or (0, 0, 0) when nothing is hit.
   */
  public native SceneNode hitTestScreen(float x, float y, SceneNode root, Vector3 point);
}
