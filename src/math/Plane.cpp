#include "math/Plane.h"

#include "math/shapemath.h"

namespace {

// v made unit length; false for a vector of no (or no finite) length.
bool normalized(Vector3& v) {
  const float length = v.length();
  if (!(length > 0.0f)) return false;
  v = v / length;
  return true;
}

}  // namespace

bool Plane::calculate(const Vector3& p, const Vector3& q, const Vector3& r) {
  Vector3 e1 = q - p;
  Vector3 e2 = r - p;
  if (!normalized(e1) || !normalized(e2)) return false;
  Vector3 normal = e1.cross(e2);
  if (!normalized(normal)) return false;
  mNormal = normal;
  mDistance = normal.dot(p);
  return true;
}

bool Plane::getPlaneIntersection(const Plane& a, const Plane& b, Vector3& out) const {
  float p1[4], p2[4], p3[4];
  get(p1);
  a.get(p2);
  b.get(p3);
  return shapemath::intersect3Planes(p1, p2, p3, out.data());
}
