/*
 * Builds the view frustum from a projection*view matrix and tests boxes against it.
 * calculatePerspective turns sums and differences of the matrix rows into six unit planes through
 * recalcPlane. It then reads those planes back as a flat float array and intersects the near plane
 * with pairs of side planes to get the four near corners. The plane objects made in the
 * constructor are only ever rewritten in place, by recalcPlane, set and transform. Box tests copy
 * the planes and the box bounds into stack arrays and hand both to the shape functions.
 */
#include "math/Frustum.h"

#include "math/AABB.h"
#include "math/shapemath.h"
#include "math/vecmath.h"

// Never handed to Java (that would give it a reference count): the natives
// answer a new zero plane instead.
const Plane Frustum::INVALID_PLANE;

Frustum::Frustum() {
  // Each slot gets its own plane here and no code in this file replaces a slot, so a pointer from
  // getPlaneObject stays valid for the frustum's life.
  for (SmartPointer<Plane>& plane : mPlanes) plane = new Plane();
}

void Frustum::calculatePerspective(const Matrix4& m) {
  const Vector4 r0(m(0, 0), m(0, 1), m(0, 2), m(0, 3));
  const Vector4 r1(m(1, 0), m(1, 1), m(1, 2), m(1, 3));
  const Vector4 r2(m(2, 0), m(2, 1), m(2, 2), m(2, 3));
  const Vector4 r3(m(3, 0), m(3, 1), m(3, 2), m(3, 3));
  // Row a plus sign times row b. For the identity matrix the near plane is r3 + r2 = (0, 0, 1, 1)
  // and the far plane is r3 - r2 = (0, 0, -1, 1), which recalcPlane turns into normals (0, 0, -1)
  // and (0, 0, 1), each with distance 1.
  auto sum = [](const Vector4& a, const Vector4& b, float sign) {
    return Vector4(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
  };
  recalcPlane(NEAR_PLANE, sum(r3, r2, 1.0f));
  recalcPlane(FAR_PLANE, sum(r3, r2, -1.0f));
  recalcPlane(LEFT_PLANE, sum(r3, r0, 1.0f));
  recalcPlane(RIGHT_PLANE, sum(r3, r0, -1.0f));
  recalcPlane(BOTTOM_PLANE, sum(r3, r1, 1.0f));
  recalcPlane(TOP_PLANE, sum(r3, r1, -1.0f));

  // The corners are computed from the planes just stored, after normalising, so they agree with
  // what getPlane answers.
  float planes[PLANE_COUNT * 4];
  getPlanes(planes);
  const float* nearPlane = planes + NEAR_PLANE * 4;
  const float* left = planes + LEFT_PLANE * 4;
  const float* right = planes + RIGHT_PLANE * 4;
  const float* bottom = planes + BOTTOM_PLANE * 4;
  const float* top = planes + TOP_PLANE * 4;
  // A corner whose planes do not meet keeps its old value.
  shapemath::intersect3Planes(nearPlane, top, left, mNearTopLeft.data());
  shapemath::intersect3Planes(nearPlane, top, right, mNearTopRight.data());
  shapemath::intersect3Planes(nearPlane, bottom, left, mNearBottomLeft.data());
  shapemath::intersect3Planes(nearPlane, bottom, right, mNearBottomRight.data());
}

void Frustum::calculatePerspective(const Matrix4& projection, const Matrix4& view) {
  Matrix4 m;
  vecmath_multiply4x4(m.data(), projection.data(), view.data());
  calculatePerspective(m);
}

void Frustum::recalcPlane(int i, const Vector4& v) {
  // The unsigned cast turns a negative index into a huge one, so -1 fails the same test as 6.
  if (static_cast<unsigned>(i) >= PLANE_COUNT) return;
  const float length = vecmath_length3(v.x, v.y, v.z);
  // A degenerate matrix row gives no plane: all zeros rather than not-a-number.
  if (!(length > 0.0f)) {
    mPlanes[i]->set(Vector3(), 0.0f);
    return;
  }
  // Example: v = (0, 0, 2, 4) has length 2, giving normal (0, 0, -1) and distance 2.
  mPlanes[i]->set(Vector3(-v.x / length, -v.y / length, -v.z / length), v.w / length);
}

const Plane& Frustum::getPlane(int i) const {
  if (static_cast<unsigned>(i) >= PLANE_COUNT) return INVALID_PLANE;
  return *mPlanes[i];
}

Plane* Frustum::getPlaneObject(int i) const {
  if (static_cast<unsigned>(i) >= PLANE_COUNT) return nullptr;
  return mPlanes[i].get();
}

void Frustum::getPlanes(float* out) const {
  for (int i = 0; i < PLANE_COUNT; ++i) mPlanes[i]->get(out + i * 4);
}

void Frustum::set(const Frustum& o) {
  if (&o == this) return;
  for (int i = 0; i < PLANE_COUNT; ++i) mPlanes[i]->set(*o.mPlanes[i]);
  mNearTopLeft = o.mNearTopLeft;
  mNearTopRight = o.mNearTopRight;
  mNearBottomLeft = o.mNearBottomLeft;
  mNearBottomRight = o.mNearBottomRight;
}

void Frustum::set(const BoundingVolume& v) {
  // Any volume other than a frustum leaves this one unchanged.
  if (v.getType() == TYPE_FRUSTUM) set(static_cast<const Frustum&>(v));
}

SmartPointer<BoundingVolume> Frustum::copy() const {
  // A new frustum already owns six fresh planes, so set copies values into them and the copy
  // shares no plane object with this one.
  SmartPointer<Frustum> result(new Frustum());
  result->set(*this);
  return result;
}

void Frustum::transform(const Matrix4& m) {
  float inverse[16];
  // Planes are carried by the inverse of m. When m cannot be inverted, nothing changes, corners
  // included.
  if (!vecmath_invert4x4(inverse, m.data())) return;
  for (const SmartPointer<Plane>& plane : mPlanes) {
    float p[4];
    plane->get(p);
    shapemath::transformPlane(p, inverse);
    plane->set(Vector3(p), p[3]);
  }
  for (Vector3* corner : {&mNearTopLeft, &mNearTopRight, &mNearBottomLeft, &mNearBottomRight}) {
    // Corners are points, so they go through m itself, while the planes above went through its
    // inverse.
    vecmath_multiply4x4V3(corner->data(), m.data(), true);
  }
}

namespace {

// Box bounds as the shape functions take them: min xyz, max xyz.
void getBounds(const AABB& box, float* out) {
  // The six bounds are laid out as min x, y, z followed by max x, y, z.
  for (int i = 0; i < 3; ++i) {
    out[i] = box.getMin()[i];
    out[3 + i] = box.getMax()[i];
  }
}

}  // namespace

int Frustum::intersectsWith(const AABB& box) const {
  // An empty box is answered before any plane is read.
  if (box.isEmpty()) return OUTSIDE;
  float planes[PLANE_COUNT * 4];
  getPlanes(planes);
  float bounds[6];
  getBounds(box, bounds);
  return shapemath::intersectionFrustumAABB(planes, bounds);
}

int Frustum::intersectsWith(const BoundingVolume& v) const {
  // A frustum tested against anything but a box, another frustum included, is OUTSIDE.
  if (v.getType() != TYPE_AABB) return OUTSIDE;
  return intersectsWith(static_cast<const AABB&>(v));
}

int Frustum::intersectsWith(const BoundingVolume& v, const Matrix4& m) const {
  if (v.getType() != TYPE_AABB) return OUTSIDE;
  const AABB& box = static_cast<const AABB&>(v);
  if (box.isEmpty()) return OUTSIDE;
  // The moved box lives on the stack: culling calls this per node and frame.
  float bounds[6];
  getBounds(box, bounds);
  // The box is moved in place inside the local array, with min in bounds[0..2] and max in
  // bounds[3..5], so the caller's box is not changed.
  shapemath::transformAABB(bounds, bounds + 3, m.data());
  float planes[PLANE_COUNT * 4];
  getPlanes(planes);
  return shapemath::intersectionFrustumAABB(planes, bounds);
}
