/*
 * Holds a camera's position, orientation and projection bounds, and derives its view,
 * projection-view and inverse matrices and its frustum from them on demand. Setters store their
 * inputs, call viewChanged or raise a dirty flag, and notify CAMERA_CHANGED. Getters run
 * updateMatrices, which rebuilds only what is stale; each inverse is recomputed on its first
 * request after a change. Changes to the offset transform arrive through onNotifySourceChange as
 * view changes. The calc helpers cut the frustum's side planes at a chosen depth to get
 * rectangles, pixel sizes and pick rays.
 */
#include "render/Camera.h"

#include <climits>
#include <cmath>

#include "math/Plane.h"
#include "math/Ray.h"
#include "math/Rectangle.h"
#include "math/shapemath.h"
#include "math/vecmath.h"

const Vector3 Camera::UP_AXIS(0.0f, 1.0f, 0.0f);
const Vector3 Camera::DEPTH_AXIS(0.0f, 0.0f, -1.0f);
const Vector3 Camera::RIGHT_AXIS(1.0f, 0.0f, 0.0f);

namespace {

// Unit length, except that a (nearly) zero vector stays as it is instead of
// turning into not-a-number.
Vector3 unit(Vector3 v) {
  return v.isUnit() ? v : v.normalize();
}

// A viewport whose size is negative or whose far edges leave the int range
// cannot be drawn to and is refused.
bool isDrawable(int left, int bottom, int width, int height) {
  return width >= 0 && height >= 0 && static_cast<long long>(left) + width <= INT_MAX &&
         static_cast<long long>(bottom) + height <= INT_MAX;
}

}  // namespace

// Registers the owned offset transform as a change source; the destructor removes the same pointer
// before the member itself is destroyed.
Camera::Camera()
    : mDirection(DEPTH_AXIS),
      mUp(UP_AXIS),
      mOffsetTransform(new Transform()),
      mFrustum(new Frustum()) {
  addMonitoredSource(mOffsetTransform.get());
}

Camera::~Camera() {
  removeMonitoredSource(mOffsetTransform.get());
}

// Cached matrices are copied along with the parameters, but every dirty flag is then raised so the
// next getter rebuilds them instead of trusting o's cache state.
void Camera::set(const Camera& o) {
  if (&o == this) return;
  mPosition = o.mPosition;
  mDirection = o.mDirection;
  mUp = o.mUp;
  mRightDir = o.mRightDir;
  mAutoAdjustAspect = o.mAutoAdjustAspect;
  mPerspective = o.mPerspective;
  mNear = o.mNear;
  mFar = o.mFar;
  mLeft = o.mLeft;
  mRight = o.mRight;
  mBottom = o.mBottom;
  mTop = o.mTop;
  mViewPortLeft = o.mViewPortLeft;
  mViewPortBottom = o.mViewPortBottom;
  mViewPortHeight = o.mViewPortHeight;
  mViewPortWidth = o.mViewPortWidth;
  mSurfaceWidth = o.mSurfaceWidth;
  mSurfaceHeight = o.mSurfaceHeight;
  mProjection = o.mProjection;
  mView = o.mView;
  mViewInverse = o.mViewInverse;
  mProjectionView = o.mProjectionView;
  mProjectionViewInverse = o.mProjectionViewInverse;
  mFrustum->set(*o.mFrustum);
  mOffsetTransform->set(*o.mOffsetTransform);
  mViewDirty = true;
  mProjectionDirty = true;
  mViewInverseDirty = true;
  mProjectionViewInverseDirty = true;
  notifyChange(CAMERA_CHANGED);
}

// Column-major, in the layout of OpenGL's glFrustum: m[11] = -1 moves -z_eye into w, and m[10] and
// m[14] send z_eye = -n to -1 and z_eye = -f to +1 after the divide.
void Camera::makeFrustumMatrix(Matrix4& m, float l, float r, float b, float t, float n, float f) {
  m.setZero();
  m[0] = 2.0f * n / (r - l);
  m[5] = 2.0f * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = (f + n) / (n - f);
  m[11] = -1.0f;
  m[14] = 2.0f * f * n / (n - f);
}

// The glOrtho layout: x from l to r maps linearly onto -1 to 1, z_eye = -n goes to -1 and -f to
// +1, and w stays 1.
void Camera::makeOrthoMatrix(Matrix4& m, float l, float r, float b, float t, float n, float f) {
  m.setZero();
  m[0] = 2.0f / (r - l);
  m[5] = 2.0f / (t - b);
  m[10] = -2.0f / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1.0f;
}

// Keeps the unscaled bounds so that reapplyProjection can rebuild the matrix when the viewport,
// and with it the aspect ratio, changes.
void Camera::storeProjection(float near, float far, float left, float right, float bottom,
                             float top) {
  mNear = near;
  mFar = far;
  mLeft = left;
  mRight = right;
  mBottom = bottom;
  mTop = top;
}

void Camera::setPerspectiveProjection(float near, float far, float left, float right, float bottom,
                                      float top) {
  storeProjection(near, far, left, right, bottom, top);
  // Only the horizontal bounds are widened. With an 800x400 viewport, left -1 and right 1 become
  // -2 and 2 in the matrix, while the stored bounds stay -1 and 1.
  const float aspect = mAutoAdjustAspect ? getAspectRatio() : 1.0f;
  makeFrustumMatrix(mProjection, left * aspect, right * aspect, bottom, top, near, far);
  mProjectionDirty = true;
  mPerspective = true;
  notifyChange(CAMERA_CHANGED);
}

void Camera::setPerspectiveProjection(float near, float far, float fov) {
  // Half the opening, in radians: fov * pi / 360.
  const float h = near * std::tan(fov * 0.008726646f);
  // A square frustum before the aspect scaling: fov 90 gives fov * 0.008726646 = pi/4 and tan = 1,
  // so h equals near.
  setPerspectiveProjection(near, far, -h, h, -h, h);
  notifyChange(CAMERA_CHANGED);
}

void Camera::setOrthoProjection(float near, float far, float left, float right, float bottom,
                                float top) {
  storeProjection(near, far, left, right, bottom, top);
  makeOrthoMatrix(mProjection, left, right, bottom, top, near, far);
  mProjectionDirty = true;
  mPerspective = false;
  notifyChange(CAMERA_CHANGED);
}

void Camera::reapplyProjection() {
  if (mPerspective) {
    setPerspectiveProjection(mNear, mFar, mLeft, mRight, mBottom, mTop);
  } else {
    setOrthoProjection(mNear, mFar, mLeft, mRight, mBottom, mTop);
  }
}

void Camera::setPosition(const Vector3& position) {
  mPosition = position;
  viewChanged();
}

void Camera::setDirection(const Vector3& direction) {
  mDirection = unit(direction);
  viewChanged();
}

void Camera::setUp(const Vector3& up) {
  mUp = unit(up);
  viewChanged();
}

void Camera::setLookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  mPosition = eye;
  mUp = unit(up);
  mDirection = unit(target - eye);
  viewChanged();
}

void Camera::setAutoAdjustAspect(bool on) {
  mAutoAdjustAspect = on;
  notifyChange(CAMERA_CHANGED);
}

void Camera::setViewPort(int left, int bottom, int width, int height) {
  // An invalid viewport is ignored entirely: no field changes and no notification is sent.
  if (!isDrawable(left, bottom, width, height)) return;
  mViewPortLeft = left;
  mViewPortBottom = bottom;
  mViewPortWidth = width;
  mViewPortHeight = height;
  // left == right: no projection has been set yet, and an all-zero one would
  // turn into not-a-number.
  if (mAutoAdjustAspect && mLeft != mRight) reapplyProjection();
  notifyChange(CAMERA_CHANGED);
}

void Camera::setViewPort(int width, int height) {
  setViewPort(mViewPortLeft, mViewPortBottom, width, height);
}

void Camera::setSurfaceSize(int width, int height) {
  mSurfaceWidth = width;
  mSurfaceHeight = height;
  notifyChange(CAMERA_CHANGED);
}

float Camera::getAspectRatio() const {
  // An empty viewport counts as square, so callers never divide by zero.
  if (mViewPortWidth <= 0 || mViewPortHeight <= 0) return 1.0f;
  return static_cast<float>(mViewPortWidth) / static_cast<float>(mViewPortHeight);
}

void Camera::onNotifySourceChange(ChangeSource* source, unsigned int) {
  source->resetChanges();
  viewChanged();
}

// Const, but rebuilds the mutable caches. The view matrix is rebuilt only when mViewDirty is set,
// and the product and frustum when either input is dirty. The inverses are only marked stale here.
void Camera::updateMatrices() const {
  if (mViewDirty) {
    // The right axis comes from the untransformed direction and up, so getRight ignores the offset
    // transform, while the view matrix below includes it.
    mRightDir = unit(mDirection.cross(mUp));
    Vector3 eye = mPosition;
    Vector3 d = mDirection;
    Vector3 r = mRightDir;
    if (!mOffsetTransform->isIdentity()) {
      const Matrix4& m = mOffsetTransform->getMatrix();
      eye.mul(m, true);
      d.mul(m, false);
      r.mul(m, false);
    }
    const Vector3 u = unit(r.cross(d));
    // Rows r, u and -d are stored column-major, together with the eye's translation. Eye (0, 0, 5)
    // looking along -z gives v[14] = d.dot(eye) = -5, so the world origin lands at z = -5, in
    // front of the camera.
    float* v = mView.data();
    v[0] = r.x;
    v[4] = r.y;
    v[8] = r.z;
    v[12] = -r.dot(eye);
    v[1] = u.x;
    v[5] = u.y;
    v[9] = u.z;
    v[13] = -u.dot(eye);
    v[2] = -d.x;
    v[6] = -d.y;
    v[10] = -d.z;
    v[14] = d.dot(eye);
    v[3] = 0.0f;
    v[7] = 0.0f;
    v[11] = 0.0f;
    v[15] = 1.0f;
    mViewEye = eye;
    mViewDirection = d;
    mViewInverseDirty = true;
  }
  if (mViewDirty || mProjectionDirty) {
    // The frustum planes come from the product, so they follow both the offset transform and the
    // projection.
    vecmath_multiply4x4(mProjectionView.data(), mProjection.data(), mView.data());
    mFrustum->calculatePerspective(mProjectionView);
    mViewDirty = false;
    mProjectionDirty = false;
    mProjectionViewInverseDirty = true;
  }
}

// Each getter runs updateMatrices first; the returned reference points into a cache that the next
// rebuild overwrites.
const Vector3& Camera::getRight() const {
  updateMatrices();
  return mRightDir;
}

const Matrix4& Camera::getViewMatrix() const {
  updateMatrices();
  return mView;
}

const Matrix4& Camera::getProjectionMatrix() const {
  updateMatrices();
  return mProjection;
}

const Matrix4& Camera::getProjectionViewMatrix() const {
  updateMatrices();
  return mProjectionView;
}

namespace {

// out = in^-1, or a copy of in when it has no inverse.
void invertOrCopy(Matrix4& out, const Matrix4& in) {
  out = in;
  vecmath_invert4x4(out.data(), in.data());
}

}  // namespace

const Matrix4& Camera::getViewMatrixInverse() const {
  updateMatrices();
  if (mViewInverseDirty) {
    invertOrCopy(mViewInverse, mView);
    // Counts actual inversions; repeated calls with no change in between return the cache without
    // counting.
    ++mInversionCount;
    mViewInverseDirty = false;
  }
  return mViewInverse;
}

const Matrix4& Camera::getProjectionViewMatrixInverse() const {
  updateMatrices();
  if (mProjectionViewInverseDirty) {
    invertOrCopy(mProjectionViewInverse, mProjectionView);
    ++mInversionCount;
    mProjectionViewInverseDirty = false;
  }
  return mProjectionViewInverse;
}

Frustum* Camera::getFrustum() const {
  updateMatrices();
  return mFrustum.get();
}

const Vector3& Camera::getViewEye() const {
  updateMatrices();
  return mViewEye;
}

const Vector3& Camera::getViewDirection() const {
  updateMatrices();
  return mViewDirection;
}

// Reads the frustum as it stands, so callers run updateMatrices first. cut is four floats, normal
// then distance. Each corner is where cut meets one side plane and the top or bottom plane.
void Camera::calcRectangle(Rectangle& r, const float* cut) const {
  float planes[Frustum::PLANE_COUNT * 4];
  mFrustum->getPlanes(planes);
  const float* left = planes + Frustum::LEFT_PLANE * 4;
  const float* right = planes + Frustum::RIGHT_PLANE * 4;
  const float* bottom = planes + Frustum::BOTTOM_PLANE * 4;
  const float* top = planes + Frustum::TOP_PLANE * 4;
  // A corner whose planes do not meet stays at the origin.
  Vector3 topLeft, topRight, bottomRight, bottomLeft;
  shapemath::intersect3Planes(cut, left, top, topLeft.data());
  shapemath::intersect3Planes(cut, right, top, topRight.data());
  shapemath::intersect3Planes(cut, right, bottom, bottomRight.data());
  shapemath::intersect3Planes(cut, left, bottom, bottomLeft.data());
  r.set(topLeft, topRight, bottomRight, bottomLeft);
}

void Camera::calcRectangleAtNearDepth(Rectangle& r, float depth) const {
  updateMatrices();
  const Plane& nearPlane = mFrustum->getPlane(Frustum::NEAR_PLANE);
  // The near plane's normal points back at the eye: a smaller distance lies farther away.
  const Vector3& n = nearPlane.getNormal();
  // Depth 0 reproduces the near plane itself.
  const float cut[4] = {n.x, n.y, n.z, nearPlane.getDistance() - depth};
  calcRectangle(r, cut);
}

void Camera::calcRectangleAtDepth(Rectangle& r, float depth) const {
  updateMatrices();
  const Plane& nearPlane = mFrustum->getPlane(Frustum::NEAR_PLANE);
  const Vector3& n = mFrustum->getPlane(Frustum::FAR_PLANE).getNormal();
  // near + the near plane's distance is minus the eye's offset along the view direction.
  const float cut[4] = {n.x, n.y, n.z, depth - (mNear + nearPlane.getDistance())};
  calcRectangle(r, cut);
}

float Camera::calcZAtNearDepth(float depth) const {
  Rectangle r;
  calcRectangleAtNearDepth(r, depth);
  return r.getCenterZ();
}

float Camera::calcPixelWidthAtNearDepth(float depth) const {
  if (mViewPortWidth <= 0) return 0.0f;
  Rectangle r;
  calcRectangleAtNearDepth(r, depth);
  return r.getWidth() / static_cast<float>(mViewPortWidth);
}

float Camera::calcPixelHeightAtNearDepth(float depth) const {
  if (mViewPortHeight <= 0) return 0.0f;
  Rectangle r;
  calcRectangleAtNearDepth(r, depth);
  return r.getHeight() / static_cast<float>(mViewPortHeight);
}

// x and y count pixels right and down from the rectangle's top-left, landing on pixel corners: (0,
// 0) is the top-left corner itself.
void Camera::calcPixelPositionAtNearDepth(float depth, int x, int y, Vector3& out) const {
  Rectangle r;
  calcRectangleAtNearDepth(r, depth);
  const float pixelWidth =
      mViewPortWidth > 0 ? r.getWidth() / static_cast<float>(mViewPortWidth) : 0.0f;
  const float pixelHeight =
      mViewPortHeight > 0 ? r.getHeight() / static_cast<float>(mViewPortHeight) : 0.0f;
  out = r.getTopLeft() + r.getRightDir() * (static_cast<float>(x) * pixelWidth) +
        r.getDownDir() * (static_cast<float>(y) * pixelHeight);
}

// u and v run from 0 to 1 across and down the near rectangle, so (0.5, 0.5) is its centre. A
// perspective ray leaves the eye through that point. An orthographic one starts on the near plane
// and runs along the view direction.
bool Camera::calculateHitRayViewport(float u, float v, Ray& ray) const {
  updateMatrices();
  const Vector3& topLeft = mFrustum->getNearTopLeft();
  const Vector3& topRight = mFrustum->getNearTopRight();
  const Vector3& bottomRight = mFrustum->getNearBottomRight();
  const Vector3 p = topLeft + (topRight - topLeft) * u + (bottomRight - topRight) * v;
  // The ray starts where the view does, offset transform included, so that it
  // runs through the scene point drawn at (u, v).
  if (mPerspective) {
    ray.setOrigin(mViewEye);
    ray.setDirection(unit(p - mViewEye));
  } else {
    ray.setOrigin(p);
    ray.setDirection(unit(mViewDirection));
  }
  return true;
}

bool Camera::calculateHitRayScreen(float x, float y, int screenHeight, Ray& ray) const {
  if (mViewPortWidth <= 0 || mViewPortHeight <= 0) return false;
  // Screen rows run downwards from the surface's top; the viewport's bottom is
  // counted upwards from the surface's bottom. Floats: the ints may be extreme.
  const float top = static_cast<float>(screenHeight) - static_cast<float>(mViewPortHeight) -
                    static_cast<float>(mViewPortBottom);
  // With screenHeight 600 and a viewport at left 0, bottom 100, sized 800x400: top = 600 - 400 -
  // 100 = 100, so the screen point (400, 300) gives u = 0.5 and v = 0.5.
  const float u = (x - static_cast<float>(mViewPortLeft)) / static_cast<float>(mViewPortWidth);
  const float v = (y - top) / static_cast<float>(mViewPortHeight);
  // Written so that not-a-number is outside too.
  if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) return false;
  return calculateHitRayViewport(u, v, ray);
}
