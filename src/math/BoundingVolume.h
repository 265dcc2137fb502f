#pragma once

#include <string>

#include "math/Matrix4.h"
#include "math/Transform.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// A volume for culling and picking. Only a box against a frustum (either way
// round) is tested; other pairs answer OUTSIDE.
class BoundingVolume : public NativeClass {
 public:
  // Type codes from getType().
  enum Type { TYPE_AABB = 0, TYPE_FRUSTUM = 3 };
  // Intersection codes.
  enum Intersection { OUTSIDE = 0, INTERSECTING = 1, INSIDE = 2 };

  virtual int getType() const = 0;
  virtual SmartPointer<BoundingVolume> copy() const = 0;
  virtual void transform(const Transform& t) { transform(t.getMatrix()); }
  virtual void transform(const Matrix4& m) = 0;
  virtual int intersectsWith(const BoundingVolume& v) const = 0;
  // v taken through the matrix (v itself is not changed).
  virtual int intersectsWith(const BoundingVolume& v, const Transform& t) const {
    return intersectsWith(v, t.getMatrix());
  }
  virtual int intersectsWith(const BoundingVolume& v, const Matrix4& m) const = 0;
  // Copies a volume of the same type; another type is ignored.
  virtual void set(const BoundingVolume& v) = 0;
  virtual std::string toString() const { return std::string(); }

 protected:
  BoundingVolume() = default;
};
