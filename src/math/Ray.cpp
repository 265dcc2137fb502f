#include "math/Ray.h"

#include <cmath>

#include "math/AABB.h"
#include "math/Matrix3.h"
#include "math/Plane.h"
#include "math/Transform.h"
#include "math/shapemath.h"
#include "math/vecmath.h"

// The tests are written so that a not-a-number anywhere gives a miss.
float Ray::intersectsTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                              float maxDistance) const {
  const Vector3 n = (p0 - p1).cross(p1 - p2);
  const float denominator = n.dot(mDirection);
  // Seen from behind, or parallel: the winding decides the visible side.
  if (!(denominator < 0.0f)) return MISS;
  const float numerator = n.dot(p0) - n.dot(mOrigin);
  // Behind the origin, or farther than maxDistance (the denominator is negative).
  if (!(numerator <= 0.0f && numerator >= denominator * maxDistance)) return MISS;
  const float t = numerator / denominator;

  // The hit in 2D, dropping the axis along which n is largest.
  const float ax = std::fabs(n.x);
  const float ay = std::fabs(n.y);
  const float az = std::fabs(n.z);
  int first = 0;
  int second = 1;
  if (ax > ay && ax > az) {
    first = 1;
    second = 2;
  } else if (ay >= ax && ay > az) {
    second = 2;
  }
  const Vector3 h = mOrigin + mDirection * t - p0;
  const Vector3 e1 = p1 - p0;
  const Vector3 e2 = p2 - p0;
  const float det = e1[first] * e2[second] - e1[second] * e2[first];
  if (det == 0.0f) return MISS;
  const float beta = (h[first] * e2[second] - h[second] * e2[first]) / det;
  const float gamma = (h[second] * e1[first] - e1[second] * h[first]) / det;
  // Edges and corners count as hits.
  if (!(beta >= 0.0f && gamma >= 0.0f && beta + gamma <= 1.0f)) return MISS;
  return t;
}

// The direction follows the matrix as it is, also a mirroring one: every point
// o + s*d of the ray lands on the new ray, in the same order along it.
void Ray::transform(const Matrix4& m) {
  mOrigin.mul(m, true);
  const Matrix3 linear = m.get3x3();
  mDirection.mul(linear);
  const float length = mDirection.length();
  if (length > 0.0f) mDirection = mDirection / length;
  // A mirroring matrix flips every triangle's winding; turning the ray round
  // keeps the faces that face it in world space facing it here, so facing
  // tests (which accept hits behind the origin) agree with what is on screen.
  if (vecmath_determinant3x3(linear.m) < 0.0f) mDirection = -mDirection;
}

void Ray::toModelSpace(const Ray& worldRay, const Transform& t) {
  set(worldRay);
  Matrix4 inverse;
  if (!inverse.invert(t.getMatrix())) {
    mDirection = Vector3();
    return;
  }
  transform(inverse);
}

bool Ray::getIntersectionPoint(const Plane& p, Vector3& out) const {
  const Vector3& n = p.getNormal();
  const float denominator = n.dot(mDirection);
  if (!(std::fabs(denominator) > 1e-6f)) return false;
  const float t = (p.getDistance() - n.dot(mOrigin)) / denominator;
  out = mOrigin + mDirection * t;
  return true;
}

bool Ray::intersectsWith(const AABB& box, float& t) const {
  if (box.isEmpty()) return false;
  const Vector3 center = box.getCenter();
  const Vector3 halfWidths = box.getHalfWidths();
  return shapemath::intersectionRayAABB(mOrigin.data(), mDirection.data(), center.data(),
                                        halfWidths.data(), t);
}

bool Ray::intersectsWith(const AABB& box, Vector3& point) const {
  float t;
  if (!intersectsWith(box, t)) return false;
  point = mOrigin + mDirection * t;
  return true;
}

bool Ray::intersectsWith(const BoundingVolume& v, float& t) const {
  return v.getType() == BoundingVolume::TYPE_AABB && intersectsWith(static_cast<const AABB&>(v), t);
}

bool Ray::intersectsWith(const BoundingVolume& v, Vector3& point) const {
  return v.getType() == BoundingVolume::TYPE_AABB &&
         intersectsWith(static_cast<const AABB&>(v), point);
}
