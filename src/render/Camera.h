#pragma once

#include "math/Frustum.h"
#include "math/Matrix4.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class Ray;
class Rectangle;

// A viewpoint, a projection and a viewport on a rendering surface, plus an
// optional offset transform applied to the viewpoint. The view matrix, the
// projection·view product and the frustum are derived lazily: setters only mark
// them, and every getter of a derived value brings them up to date first. The
// two inverses are computed only when asked for.
//
// Every change is reported with CAMERA_CHANGED, also a change of the offset
// transform. Cameras are set up on the application thread; the lazy updates
// write through const getters and take no lock.
class Camera : public NativeClass, public ChangeSource, private ChangeSink {
  TAVRIN_NATIVE_CLASS(Camera)

  static const Vector3 UP_AXIS;     // (0, 1, 0)
  static const Vector3 DEPTH_AXIS;  // (0, 0, -1)
  static const Vector3 RIGHT_AXIS;  // (1, 0, 0)

  // At the origin looking down -Z with +Y up; no projection yet (all zeros),
  // an empty viewport and no surface size.
  Camera();
  ~Camera() override;

  // Takes o's viewpoint, projection, viewport, surface size and matrices, and
  // the value of its offset transform (this camera keeps its own transform).
  void set(const Camera& o);

  // The OpenGL frustum and orthographic matrices.
  static void makeFrustumMatrix(Matrix4& m, float l, float r, float b, float t, float n, float f);
  static void makeOrthoMatrix(Matrix4& m, float l, float r, float b, float t, float n, float f);

  // Stores the parameters; under auto adjust aspect left and right are scaled
  // by the viewport's aspect in the matrix (not in the stored values).
  void setPerspectiveProjection(float near, float far, float left, float right, float bottom,
                                float top);
  // fov: the full vertical opening in degrees.
  void setPerspectiveProjection(float near, float far, float fov);
  void setOrthoProjection(float near, float far, float left, float right, float bottom, float top);

  // Direction and up are made unit length unless they are (nearly) zero, which
  // is stored as it is.
  void setPosition(const Vector3& position);
  void setDirection(const Vector3& direction);
  void setUp(const Vector3& up);
  // Position eye, looking at target.
  void setLookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
  // Takes effect with the next projection or viewport call.
  void setAutoAdjustAspect(bool on);

  // Negative sizes are ignored. Under auto adjust aspect a projection that has
  // been set (left != right) is applied again with the new aspect.
  void setViewPort(int left, int bottom, int width, int height);
  void setViewPort(int width, int height);
  // Negative means unset: the surface is as large as the viewport.
  void setSurfaceSize(int width, int height);

  const Vector3& getPosition() const { return mPosition; }
  const Vector3& getDirection() const { return mDirection; }
  const Vector3& getUp() const { return mUp; }
  const Vector3& getRight() const;
  // The transform owned by this camera; its changes move the view.
  Transform* getOffsetTransform() const { return mOffsetTransform.get(); }

  const Matrix4& getViewMatrix() const;
  const Matrix4& getProjectionMatrix() const;
  const Matrix4& getProjectionViewMatrix() const;
  // A singular matrix gives itself as its "inverse".
  const Matrix4& getViewMatrixInverse() const;
  const Matrix4& getProjectionViewMatrixInverse() const;
  // The camera's own frustum object (a Java peer of it stays a view of it).
  Frustum* getFrustum() const;
  // The eye and the viewing direction in world space, after the offset transform.
  const Vector3& getViewEye() const;
  const Vector3& getViewDirection() const;

  bool isPerspective() const { return mPerspective; }
  bool isAutoAdjustAspect() const { return mAutoAdjustAspect; }
  float getProjectionNear() const { return mNear; }
  float getProjectionFar() const { return mFar; }
  float getProjectionLeft() const { return mLeft; }
  float getProjectionRight() const { return mRight; }
  float getProjectionBottom() const { return mBottom; }
  float getProjectionTop() const { return mTop; }

  int getViewPortLeft() const { return mViewPortLeft; }
  int getViewPortBottom() const { return mViewPortBottom; }
  int getViewPortWidth() const { return mViewPortWidth; }
  int getViewPortHeight() const { return mViewPortHeight; }
  int getViewPortRight() const { return mViewPortLeft + mViewPortWidth; }
  int getSurfaceWidth() const { return mSurfaceWidth < 0 ? mViewPortWidth : mSurfaceWidth; }
  int getSurfaceHeight() const { return mSurfaceHeight < 0 ? mViewPortHeight : mSurfaceHeight; }
  // Viewport width / height; 1 for an empty viewport, as the projection uses.
  float getAspectRatio() const;

  // Brings view, projection·view and frustum up to date.
  void updateMatrices() const;
  // How many inverses have been computed so far (they are cached until a change).
  unsigned int getInversionCount() const { return mInversionCount; }

  // The cross-section of the frustum depth beyond the near plane.
  void calcRectangleAtNearDepth(Rectangle& r, float depth) const;
  // The cross-section of the frustum at depth from the eye.
  void calcRectangleAtDepth(Rectangle& r, float depth) const;
  // The mean world z of the corners of calcRectangleAtNearDepth.
  float calcZAtNearDepth(float depth) const;
  // Pixel (x, y), counted from the viewport's top left with y downwards, on
  // the near-depth cross-section.
  void calcPixelPositionAtNearDepth(float depth, int x, int y, Vector3& out) const;
  // The size of one pixel on the near-depth cross-section; 0 for an empty viewport.
  float calcPixelWidthAtNearDepth(float depth) const;
  float calcPixelHeightAtNearDepth(float depth) const;

  // The ray through the viewport fractions (u, v), u rightwards and v
  // downwards from the top left, as the camera sees the scene. Always true.
  bool calculateHitRayViewport(float u, float v, Ray& ray) const;
  // The ray through screen pixel (x, y), counted from the surface's top left;
  // false (ray untouched) outside the viewport.
  bool calculateHitRayScreen(float x, float y, int screenHeight, Ray& ray) const;
  bool calculateHitRayScreen(float x, float y, Ray& ray) const {
    return calculateHitRayScreen(x, y, getSurfaceHeight(), ray);
  }

 private:
  // The last projection parameters, as the getters report them.
  void storeProjection(float near, float far, float left, float right, float bottom, float top);
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;
  void viewChanged() {
    mViewDirty = true;
    notifyChange(CAMERA_CHANGED);
  }
  // Applies the stored projection again (with the current aspect).
  void reapplyProjection();
  // The four corners of a cross-section with the cutting plane (nx, ny, nz, d).
  void calcRectangle(Rectangle& r, const float* cut) const;

  Vector3 mPosition;
  Vector3 mDirection;
  Vector3 mUp;
  SmartPointer<Transform> mOffsetTransform;

  // Derived, written by the const getters.
  mutable Vector3 mRightDir;
  mutable Vector3 mViewEye;
  mutable Vector3 mViewDirection;
  Matrix4 mProjection;
  mutable Matrix4 mView;
  mutable Matrix4 mViewInverse;
  mutable Matrix4 mProjectionView;
  mutable Matrix4 mProjectionViewInverse;
  SmartPointer<Frustum> mFrustum;
  mutable bool mViewDirty = true;
  mutable bool mProjectionDirty = true;
  mutable bool mViewInverseDirty = true;
  mutable bool mProjectionViewInverseDirty = true;
  mutable unsigned int mInversionCount = 0;

  bool mPerspective = true;
  bool mAutoAdjustAspect = true;
  float mNear = 0.0f;
  float mFar = 0.0f;
  float mLeft = 0.0f;
  float mRight = 0.0f;
  float mBottom = 0.0f;
  float mTop = 0.0f;
  int mViewPortLeft = 0;
  int mViewPortBottom = 0;
  int mViewPortHeight = 0;
  int mViewPortWidth = 0;
  int mSurfaceWidth = -1;
  int mSurfaceHeight = -1;
};
