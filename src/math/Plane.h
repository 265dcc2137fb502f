#pragma once

#include "math/Vector3.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// A plane n.p = d with a unit normal n; points with n.p - d <= 0 are on its
// inner side. A new plane is all zeros.
class Plane : public NativeClass {
  TAVRIN_NATIVE_CLASS(Plane)

  Plane() : mDistance(0.0f) {}
  Plane(const Vector3& normal, float distance) : mNormal(normal), mDistance(distance) {}
  // Copies the value; the copy is a new object with no peer and no references.
  Plane(const Plane& o) : NativeClass(), mNormal(o.mNormal), mDistance(o.mDistance) {}
  Plane& operator=(const Plane& o) {
    set(o);
    return *this;
  }

  const Vector3& getNormal() const { return mNormal; }
  float getDistance() const { return mDistance; }
  // Stored as given; the normal is not normalised.
  void set(const Vector3& normal, float distance) {
    mNormal = normal;
    mDistance = distance;
  }
  void set(const Plane& o) { set(o.mNormal, o.mDistance); }

  // The plane through p, q and r, which run counter-clockwise seen from the
  // side the normal points to. Points that span no plane (coincident or on one
  // line) leave the plane as it was and answer false.
  bool calculate(const Vector3& p, const Vector3& q, const Vector3& r);

  // n.p - d: positive on the side the normal points to.
  float getDistanceToPoint(const Vector3& p) const { return mNormal.dot(p) - mDistance; }

  // The common point of this plane, a and b; false (out untouched) when the
  // three do not meet in one point.
  bool getPlaneIntersection(const Plane& a, const Plane& b, Vector3& out) const;

  // The four floats (nx, ny, nz, d) the shape functions take.
  void get(float* out) const {
    out[0] = mNormal.x;
    out[1] = mNormal.y;
    out[2] = mNormal.z;
    out[3] = mDistance;
  }

 private:
  Vector3 mNormal;
  float mDistance;
};
