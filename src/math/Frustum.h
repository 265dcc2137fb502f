#pragma once

#include <array>
#include <string>

#include "math/BoundingVolume.h"
#include "math/Plane.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

class AABB;

// The view volume: six planes with outward normals and the four corners of
// the near plane. The plane objects are made with the frustum and never
// replaced, so a Java peer of one stays a view of this frustum.
class Frustum : public BoundingVolume {
  TAVRIN_NATIVE_CLASS(Frustum)

  enum PlaneIndex {
    NEAR_PLANE = 0,
    FAR_PLANE = 1,
    LEFT_PLANE = 2,
    RIGHT_PLANE = 3,
    BOTTOM_PLANE = 4,
    TOP_PLANE = 5,
    PLANE_COUNT = 6
  };
  // The all-zero plane getPlane answers for an index outside 0..5.
  static const Plane INVALID_PLANE;

  Frustum();

  // Planes and near corners of the combined projection*view matrix m.
  void calculatePerspective(const Matrix4& m);
  void calculatePerspective(const Matrix4& projection, const Matrix4& view);
  // Plane i from the four-vector v of the matrix rows: normal -v.xyz/len,
  // distance v.w/len. A zero v.xyz gives the all-zero plane.
  void recalcPlane(int i, const Vector4& v);

  // Plane i, or INVALID_PLANE for any other index (negative ones too).
  const Plane& getPlane(int i) const;
  // The plane object i, for handing to Java; null outside 0..5.
  Plane* getPlaneObject(int i) const;
  // 6 x (nx, ny, nz, d), in plane order.
  void getPlanes(float* out) const;

  const Vector3& getNearTopLeft() const { return mNearTopLeft; }
  const Vector3& getNearTopRight() const { return mNearTopRight; }
  const Vector3& getNearBottomLeft() const { return mNearBottomLeft; }
  const Vector3& getNearBottomRight() const { return mNearBottomRight; }

  // Copies the planes' values into this frustum's own planes, and the corners.
  void set(const Frustum& o);
  void set(const BoundingVolume& v) override;

  int getType() const override { return TYPE_FRUSTUM; }
  SmartPointer<BoundingVolume> copy() const override;

  using BoundingVolume::transform;
  // Moves the frustum by m: each plane is carried along (its four-vector times
  // m^-1, normal made unit again) and so are the corners, so a point p is
  // inside the moved frustum exactly when m^-1 p was inside the old one. The
  // planes keep pointing outwards, also for a mirroring m. A singular m has no
  // such image and changes nothing.
  void transform(const Matrix4& m) override;

  using BoundingVolume::intersectsWith;
  // OUTSIDE, INTERSECTING or INSIDE; an empty box is OUTSIDE.
  int intersectsWith(const AABB& box) const;
  // Only a box is tested.
  int intersectsWith(const BoundingVolume& v) const override;
  // The box v transformed by m (v itself is not changed).
  int intersectsWith(const BoundingVolume& v, const Matrix4& m) const override;

  std::string toString() const override { return "Frustum"; }

 private:
  std::array<SmartPointer<Plane>, PLANE_COUNT> mPlanes;
  Vector3 mNearTopLeft;
  Vector3 mNearTopRight;
  Vector3 mNearBottomLeft;
  Vector3 mNearBottomRight;
};
