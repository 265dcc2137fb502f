#pragma once

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

class AABB;
class BoundingVolume;
class Plane;
class Transform;

// A ray (origin and direction) with the tests picking uses. The direction is
// stored as given; only transform() normalises it. A new ray is all zeros.
class Ray : public NativeClass {
  TAVRIN_NATIVE_CLASS(Ray)

  // What intersectsTriangle answers for a miss.
  static constexpr float MISS = 1e30f;

  Ray() = default;
  Ray(const Vector3& origin, const Vector3& direction) : mOrigin(origin), mDirection(direction) {}

  const Vector3& getOrigin() const { return mOrigin; }
  const Vector3& getDirection() const { return mDirection; }
  void setOrigin(const Vector3& origin) { mOrigin = origin; }
  void setDirection(const Vector3& direction) { mDirection = direction; }
  void set(const Ray& o) {
    mOrigin = o.mOrigin;
    mDirection = o.mDirection;
  }

  // The distance t (in direction lengths) to the hit on triangle p0, p1, p2,
  // or MISS. Only the side from which the corners run counter-clockwise is hit;
  // edges and corners count; hits behind the origin or beyond maxDistance miss.
  float intersectsTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                           float maxDistance) const;

  // Carries the ray along m: origin as a point, direction through the upper
  // 3x3 and made unit length (a zero direction stays zero).
  void transform(const Matrix4& m);
  // This ray becomes worldRay in the model space of t (t's inverse applied).
  // A singular t has no model space: the ray keeps the world origin and gets a
  // zero direction, which hits no triangle and no plane.
  void toModelSpace(const Ray& worldRay, const Transform& t);

  // Where the ray's line meets the plane, also behind the origin; false (out
  // untouched) when it runs parallel to it.
  bool getIntersectionPoint(const Plane& p, Vector3& out) const;

  // The entry distance into the box, or the exit distance when the origin lies
  // inside it; an empty box is never hit.
  bool intersectsWith(const AABB& box, float& t) const;
  // The point origin + t*direction.
  bool intersectsWith(const AABB& box, Vector3& point) const;
  // Only a box is tested; other volumes are never hit.
  bool intersectsWith(const BoundingVolume& v, float& t) const;
  bool intersectsWith(const BoundingVolume& v, Vector3& point) const;

 private:
  Vector3 mOrigin;
  Vector3 mDirection;
};
