#pragma once

#include <string>

#include "math/BoundingVolume.h"
#include "math/Vector3.h"

class Frustum;

// An axis-aligned box. It is empty when min > max on any axis (or a bound is
// not a number): see isEmpty(), the one place that says so. An empty box is
// nothing: it never grows another box, stays empty when transformed, has centre
// and half widths (0, 0, 0) and intersects nothing. New and cleared boxes are
// empty, with min = +FLT_MAX and max = -FLT_MAX, so that addPoint works at once.
class AABB : public BoundingVolume {
  TAVRIN_NATIVE_CLASS(AABB)

  AABB();
  AABB(const Vector3& min, const Vector3& max) : mMin(min), mMax(max) {}
  // Copies the value; the copy is a new object with no peer and no references.
  AABB(const AABB& o) : BoundingVolume(), mMin(o.mMin), mMax(o.mMax) {}
  AABB& operator=(const AABB& o) {
    set(o);
    return *this;
  }

  bool isEmpty() const { return !(mMin.x <= mMax.x && mMin.y <= mMax.y && mMin.z <= mMax.z); }
  void clear();
  void set(const Vector3& min, const Vector3& max) {
    mMin = min;
    mMax = max;
  }
  void set(const AABB& o) { set(o.mMin, o.mMax); }
  void set(const BoundingVolume& v) override;
  const Vector3& getMin() const { return mMin; }
  const Vector3& getMax() const { return mMax; }

  // Grows min and max to include the point.
  void addPoint(float x, float y, float z);
  void addPoint(const Vector3& p) { addPoint(p.x, p.y, p.z); }
  // Grows this box to include o; an empty o changes nothing.
  void expand(const AABB& o);
  // expand for a box; other volumes are ignored.
  void addVolume(const BoundingVolume& v);

  int getType() const override { return TYPE_AABB; }
  SmartPointer<BoundingVolume> copy() const override;
  using BoundingVolume::transform;
  // The box around the transformed box; an empty box stays empty.
  void transform(const Matrix4& m) override;

  using BoundingVolume::intersectsWith;
  // Only a frustum is tested; an empty box is OUTSIDE.
  int intersectsWith(const BoundingVolume& v) const override;
  // Tests against the frustum v moved by m (see Frustum::transform).
  int intersectsWith(const BoundingVolume& v, const Matrix4& m) const override;

  // max - min per axis, with no emptiness test (negative on an empty axis).
  float getWidthX() const { return mMax.x - mMin.x; }
  float getWidthY() const { return mMax.y - mMin.y; }
  float getWidthZ() const { return mMax.z - mMin.z; }
  // (max - min) / 2 and its centre; (0, 0, 0) for an empty box.
  Vector3 getHalfWidths() const;
  Vector3 getCenter() const;

  // "AABB:(min.x,min.y,min.z)-(max.x,max.y,max.z)", numbers as "%f".
  std::string toString() const override;

 private:
  Vector3 mMin;
  Vector3 mMax;
};
