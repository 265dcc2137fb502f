/*
 * Implements the axis-aligned box, whose empty state is stored as inverted bounds. The growing,
 * transforming, centre and intersection methods ask isEmpty first, so the sentinel values of a new
 * or cleared box never leak into a union, a matrix product or a frustum test. A box grows by
 * points and by other boxes and is re-boxed under a matrix through shapemath. It can be tested
 * against a frustum directly, or with the frustum's planes moved by the inverse of a matrix.
 */
#include "math/AABB.h"

#include <cfloat>
#include <cstdio>

#include "math/Frustum.h"
#include "math/shapemath.h"
#include "math/vecmath.h"

AABB::AABB() {
  clear();
}

void AABB::clear() {
  mMin.set(FLT_MAX, FLT_MAX, FLT_MAX);
  mMax.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void AABB::set(const BoundingVolume& v) {
  if (v.getType() == TYPE_AABB) set(static_cast<const AABB&>(v));
}

void AABB::addPoint(float x, float y, float z) {
  // Whatever an empty box holds is not part of it.
  if (isEmpty()) {
    mMin.set(x, y, z);
    mMax.set(x, y, z);
    return;
  }
  // Each axis is checked on its own. For example, the box (0,0,0)-(1,1,1) plus the point
  // (2,-1,0.5) becomes (0,-1,0)-(2,1,1).
  if (x < mMin.x) mMin.x = x;
  if (y < mMin.y) mMin.y = y;
  if (z < mMin.z) mMin.z = z;
  if (x > mMax.x) mMax.x = x;
  if (y > mMax.y) mMax.y = y;
  if (z > mMax.z) mMax.z = z;
}

void AABB::expand(const AABB& o) {
  if (o.isEmpty()) return;
  if (isEmpty()) {
    set(o);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (o.mMin[i] < mMin[i]) mMin[i] = o.mMin[i];
    if (o.mMax[i] > mMax[i]) mMax[i] = o.mMax[i];
  }
}

void AABB::addVolume(const BoundingVolume& v) {
  if (v.getType() == TYPE_AABB) expand(static_cast<const AABB&>(v));
}

SmartPointer<BoundingVolume> AABB::copy() const {
  return SmartPointer<BoundingVolume>(new AABB(mMin, mMax));
}

void AABB::transform(const Matrix4& m) {
  if (isEmpty()) return;
  shapemath::transformAABB(mMin.data(), mMax.data(), m.data());
}

int AABB::intersectsWith(const BoundingVolume& v) const {
  if (v.getType() != TYPE_FRUSTUM) return OUTSIDE;
  return static_cast<const Frustum&>(v).intersectsWith(*this);
}

int AABB::intersectsWith(const BoundingVolume& v, const Matrix4& m) const {
  if (v.getType() != TYPE_FRUSTUM || isEmpty()) return OUTSIDE;
  // The moved frustum is worked out on the stack: this runs per node and frame.
  float planes[Frustum::PLANE_COUNT * 4];
  static_cast<const Frustum&>(v).getPlanes(planes);
  float inverse[16];
  if (vecmath_invert4x4(inverse, m.data())) {
    for (int i = 0; i < Frustum::PLANE_COUNT; ++i)
      shapemath::transformPlane(planes + i * 4, inverse);
  }
  // shapemath receives the bounds as six floats, the minimum corner first.
  const float box[6] = {mMin.x, mMin.y, mMin.z, mMax.x, mMax.y, mMax.z};
  return shapemath::intersectionFrustumAABB(planes, box);
}

// Halves taken before subtracting, so that the unbounded box (+-FLT_MAX) has
// finite half widths.
Vector3 AABB::getHalfWidths() const {
  if (isEmpty()) return Vector3();
  // For example, min (0,2,-4) and max (2,6,0) give half widths (1,2,2), and getCenter then gives
  // (1,4,-2).
  return mMax * 0.5f - mMin * 0.5f;
}

Vector3 AABB::getCenter() const {
  if (isEmpty()) return Vector3();
  return mMin + getHalfWidths();
}

std::string AABB::toString() const {
  // "%f" of a float needs at most 48 characters.
  char text[6 * 48 + 16];
  std::snprintf(text, sizeof(text), "AABB:(%f,%f,%f)-(%f,%f,%f)", mMin.x, mMin.y, mMin.z, mMax.x,
                mMax.y, mMax.z);
  return text;
}
