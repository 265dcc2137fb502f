#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "MathTestUtil.h"
#include "math/AABB.h"
#include "math/Frustum.h"
#include "math/Rectangle.h"

using mathtest::expectNear;
using mathtest::product;
using mathtest::scaling;
using mathtest::transformPoint;
using mathtest::translation;

namespace {

// A rotation about Z (axis 2) or Y (axis 1), written out by hand.
Matrix4 rotation(int axis, float degrees) {
  const float c = std::cos(degrees * 3.14159265f / 180.0f);
  const float s = std::sin(degrees * 3.14159265f / 180.0f);
  const int a = axis == 2 ? 0 : 2, b = axis == 2 ? 1 : 0;  // the plane turned, a towards b
  Matrix4 m = Matrix4::identity();
  m.m[a * 4 + a] = c;
  m.m[a * 4 + b] = s;
  m.m[b * 4 + a] = -s;
  m.m[b * 4 + b] = c;
  return m;
}

AABB box(float x0, float y0, float z0, float x1, float y1, float z1) {
  return AABB(Vector3(x0, y0, z0), Vector3(x1, y1, z1));
}

// A camera at (3, 1, 2), turned 30 degrees about Y, looking down its -Z, with
// near 1, far 10 and a 90-degree square field of view.
struct Camera {
  Matrix4 cameraToWorld = product(translation(3, 1, 2), rotation(1, 30));
  Matrix4 view;
  Matrix4 projection = mathtest::frustumMatrix(-1, 1, -1, 1, 1, 10);
  Frustum frustum;

  Camera() {
    view.invert(cameraToWorld);
    frustum.calculatePerspective(projection, view);
  }
  // A point given in camera space, in world space.
  Vector3 world(float x, float y, float z) const {
    return transformPoint(cameraToWorld, Vector3(x, y, z));
  }
  // A box of half size h around a camera-space point, in world space.
  AABB around(float x, float y, float z, float h) const {
    AABB b(Vector3(-h, -h, -h), Vector3(h, h, h));
    b.transform(translation(world(x, y, z).x, world(x, y, z).y, world(x, y, z).z));
    return b;
  }
};

}  // namespace

TEST(AABB, EmptyIsNothing) {
  AABB empty;
  EXPECT_TRUE(empty.isEmpty());
  expectNear(empty.getCenter(), Vector3(), 0.0f);
  expectNear(empty.getHalfWidths(), Vector3(), 0.0f);
  empty.transform(rotation(2, 30));
  EXPECT_TRUE(empty.isEmpty()) << "an empty box stays empty when transformed";

  AABB unit = box(0, 0, 0, 1, 1, 1);
  unit.expand(empty);
  unit.addVolume(empty);
  EXPECT_EQ(unit.getMin(), Vector3(0, 0, 0));
  EXPECT_EQ(unit.getMax(), Vector3(1, 1, 1));

  // Empty on one axis only: what it holds on the others is not part of it.
  const AABB inverted = box(2, -50, -50, 1, 50, 50);
  EXPECT_TRUE(inverted.isEmpty());
  unit.expand(inverted);
  EXPECT_EQ(unit.getMax(), Vector3(1, 1, 1));
  AABB grown = inverted;
  grown.expand(box(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(grown.getMin(), Vector3(0, 0, 0));
  EXPECT_EQ(grown.getMax(), Vector3(1, 1, 1));
  AABB point = inverted;
  point.addPoint(1, 2, 3);
  EXPECT_EQ(point.getMin(), Vector3(1, 2, 3));
  EXPECT_EQ(point.getMax(), Vector3(1, 2, 3));
  EXPECT_FALSE(point.isEmpty());

  // Not a number makes a box empty too.
  EXPECT_TRUE(box(0, 0, NAN, 1, 1, 1).isEmpty());

  // Empty boxes intersect nothing, whichever way round.
  Camera camera;
  const AABB everything = box(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f);
  EXPECT_EQ(camera.frustum.intersectsWith(everything), BoundingVolume::INTERSECTING);
  for (const AABB* e : {static_cast<const AABB*>(&empty), &inverted}) {
    EXPECT_EQ(e->intersectsWith(camera.frustum), 0);
    EXPECT_EQ(e->intersectsWith(camera.frustum, Matrix4::identity()), 0);
    EXPECT_EQ(camera.frustum.intersectsWith(*e), 0);
    EXPECT_EQ(camera.frustum.intersectsWith(static_cast<const BoundingVolume&>(*e)), 0);
    EXPECT_EQ(camera.frustum.intersectsWith(*e, Matrix4::identity()), 0);
  }
}

TEST(AABB, PointsVolumesAndText) {
  AABB b;
  b.addPoint(1, 2, 3);
  EXPECT_FALSE(b.isEmpty());
  EXPECT_EQ(b.getMin(), Vector3(1, 2, 3));
  EXPECT_EQ(b.getMax(), Vector3(1, 2, 3));
  b.addPoint(-1, 5, 3);
  EXPECT_EQ(b.getMin(), Vector3(-1, 2, 3));
  EXPECT_EQ(b.getMax(), Vector3(1, 5, 3));
  expectNear(b.getCenter(), Vector3(0, 3.5f, 3));
  expectNear(b.getHalfWidths(), Vector3(1, 1.5f, 0));
  EXPECT_FLOAT_EQ(b.getWidthY(), 3.0f);

  // Only boxes are added or copied; a frustum is ignored.
  Frustum f;
  b.addVolume(f);
  b.set(static_cast<const BoundingVolume&>(f));
  EXPECT_EQ(b.getMax(), Vector3(1, 5, 3));
  b.addVolume(box(0, 0, 0, 4, 4, 4));
  EXPECT_EQ(b.getMin(), Vector3(-1, 0, 0));
  EXPECT_EQ(b.getMax(), Vector3(4, 5, 4));

  SmartPointer<BoundingVolume> copy = b.copy();
  ASSERT_EQ(copy->getType(), BoundingVolume::TYPE_AABB);
  b.clear();
  EXPECT_TRUE(b.isEmpty());
  EXPECT_EQ(static_cast<AABB&>(*copy).getMax(), Vector3(4, 5, 4)) << "a copy is independent";
  // Box against box is not a tested pair.
  EXPECT_EQ(copy->intersectsWith(*copy), 0);

  EXPECT_EQ(box(0, 0, 0, 1, 1, 1).toString(),
            "AABB:(0.000000,0.000000,0.000000)-(1.000000,1.000000,1.000000)");

  // The unbounded box keeps finite half widths.
  const AABB all(Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), Vector3(FLT_MAX, FLT_MAX, FLT_MAX));
  EXPECT_TRUE(std::isfinite(all.getHalfWidths().x));
  expectNear(all.getCenter(), Vector3(), 0.0f);
}

TEST(AABB, TransformTakesTheExtremes) {
  AABB cube = box(-1, -1, -1, 1, 1, 1);
  cube.transform(rotation(2, 45));
  const float r = std::sqrt(2.0f);
  expectNear(cube.getMin(), Vector3(-r, -r, -1));
  expectNear(cube.getMax(), Vector3(r, r, 1));

  // Off centre, scaled, mirrored and moved: the corners stay ordered.
  AABB b = box(1, 2, 3, 2, 4, 7);
  b.transform(product(translation(10, 0, 0), scaling(-2, 1, 0.5f)));
  expectNear(b.getMin(), Vector3(10 - 4, 2, 1.5f));
  expectNear(b.getMax(), Vector3(10 - 2, 4, 3.5f));

  Transform t;
  t.translate(0, 0, 5);
  AABB moved = box(0, 0, 0, 1, 1, 1);
  moved.transform(t);
  EXPECT_EQ(moved.getMin(), Vector3(0, 0, 5));
}

TEST(Frustum, PerspectiveGivesOutwardUnitNormalsAndNearCorners) {
  Camera camera;
  const Frustum& f = camera.frustum;
  // One point well inside, and for each plane one just beyond it.
  const Vector3 inside = camera.world(0, 0, -5);
  const Vector3 beyond[6] = {camera.world(0, 0, -0.5f), camera.world(0, 0, -11),
                             camera.world(-6, 0, -5),   camera.world(6, 0, -5),
                             camera.world(0, -6, -5),   camera.world(0, 6, -5)};
  for (int i = 0; i < 6; ++i) {
    const Plane& p = f.getPlane(i);
    EXPECT_NEAR(p.getNormal().length(), 1.0f, 1e-5f) << "plane " << i;
    EXPECT_LT(p.getDistanceToPoint(inside), 0.0f) << "plane " << i;
    EXPECT_GT(p.getDistanceToPoint(beyond[i]), 0.0f) << "plane " << i;
  }
  // The near plane faces the camera's back: its normal is the camera's +Z.
  expectNear(f.getPlane(Frustum::NEAR_PLANE).getNormal(),
             camera.world(0, 0, 1) - camera.world(0, 0, 0));

  struct Corner {
    const Vector3& point;
    Vector3 expected;
    int side1, side2;
  };
  const Corner corners[4] = {
      {f.getNearTopLeft(), camera.world(-1, 1, -1), Frustum::TOP_PLANE, Frustum::LEFT_PLANE},
      {f.getNearTopRight(), camera.world(1, 1, -1), Frustum::TOP_PLANE, Frustum::RIGHT_PLANE},
      {f.getNearBottomLeft(), camera.world(-1, -1, -1), Frustum::BOTTOM_PLANE, Frustum::LEFT_PLANE},
      {f.getNearBottomRight(), camera.world(1, -1, -1), Frustum::BOTTOM_PLANE,
       Frustum::RIGHT_PLANE},
  };
  for (const Corner& c : corners) {
    expectNear(c.point, c.expected, 1e-4f);
    EXPECT_NEAR(f.getPlane(Frustum::NEAR_PLANE).getDistanceToPoint(c.point), 0.0f, 1e-4f);
    EXPECT_NEAR(f.getPlane(c.side1).getDistanceToPoint(c.point), 0.0f, 1e-4f);
    EXPECT_NEAR(f.getPlane(c.side2).getDistanceToPoint(c.point), 0.0f, 1e-4f);
  }
}

TEST(Frustum, BoxesInsideCrossingAndOutside) {
  Camera camera;
  const Frustum& f = camera.frustum;
  EXPECT_EQ(f.intersectsWith(camera.around(0, 0, -5, 0.5f)), BoundingVolume::INSIDE);
  EXPECT_EQ(f.intersectsWith(camera.around(0, 0, -10, 0.5f)), BoundingVolume::INTERSECTING);
  EXPECT_EQ(f.intersectsWith(camera.around(5, 0, -5, 0.5f)), BoundingVolume::INTERSECTING);
  EXPECT_EQ(f.intersectsWith(camera.around(0, 0, -20, 0.5f)), BoundingVolume::OUTSIDE);
  EXPECT_EQ(f.intersectsWith(camera.around(0, 0, 3, 0.5f)), BoundingVolume::OUTSIDE);
  // Wholly behind the near plane, though wide enough to cross the four sides.
  Frustum straight;
  straight.calculatePerspective(camera.projection, Matrix4::identity());
  EXPECT_EQ(straight.intersectsWith(box(-100, -100, -0.9f, 100, 100, 0.5f)), 0);
  EXPECT_EQ(straight.intersectsWith(box(-100, -100, -1.5f, 100, 100, 0.5f)), 1);

  // The unit cube of an identity matrix has exact planes: touching one counts
  // as crossing it, from either side.
  Frustum cube;
  cube.calculatePerspective(Matrix4::identity());
  EXPECT_EQ(cube.intersectsWith(box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)), 2);
  EXPECT_EQ(cube.intersectsWith(box(0, 0, 0, 1, 1, 1)), 1);
  EXPECT_EQ(cube.intersectsWith(box(1, 0, 0, 2, 0.5f, 0.5f)), 1);
  EXPECT_EQ(cube.intersectsWith(box(1.01f, 0, 0, 2, 0.5f, 0.5f)), 0);

  // The same answers through the volume interface and from the box's side.
  const AABB inside = camera.around(0, 0, -5, 0.5f);
  EXPECT_EQ(f.intersectsWith(static_cast<const BoundingVolume&>(inside)), 2);
  EXPECT_EQ(inside.intersectsWith(f), 2);
  // A box given in another space is carried into the frustum's space.
  const AABB local = box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  const Vector3 at = camera.world(0, 0, -5);
  EXPECT_EQ(f.intersectsWith(local, translation(at.x, at.y, at.z)), 2);
  Transform place;
  place.translate(at);
  EXPECT_EQ(f.intersectsWith(local, place), 2);
  // Frustum against frustum is not a tested pair.
  EXPECT_EQ(f.intersectsWith(static_cast<const BoundingVolume&>(f)), 0);
}

TEST(Frustum, TransformMovesPlanesAndCorners) {
  Camera camera;
  // Rigid motion, mirror and non-uniform scale together.
  const Matrix4 m = product(product(translation(-7, 2, 4), rotation(2, 40)), scaling(-1, 2, 0.5f));
  Frustum moved;
  moved.set(camera.frustum);
  moved.transform(m);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(moved.getPlane(i).getNormal().length(), 1.0f, 1e-5f);
  }
  // A box moved with the frustum keeps its answer, for every kind of answer.
  const AABB boxes[4] = {camera.around(0, 0, -5, 0.3f), camera.around(0, 0, -10, 0.3f),
                         camera.around(0, 0, -20, 0.3f), camera.around(4, 4, -3, 0.3f)};
  const int expected[4] = {2, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const int before = camera.frustum.intersectsWith(boxes[i]);
    ASSERT_EQ(before, expected[i]) << "box " << i;
    // The corners of the moved box, checked one by one against the moved planes.
    const Vector3& lo = boxes[i].getMin();
    const Vector3& hi = boxes[i].getMax();
    for (int c = 0; c < 8; ++c) {
      const Vector3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
      const Vector3 movedCorner = transformPoint(m, corner);
      for (int p = 0; p < 6; ++p) {
        const float old = camera.frustum.getPlane(p).getDistanceToPoint(corner);
        const float now = moved.getPlane(p).getDistanceToPoint(movedCorner);
        EXPECT_EQ(old > 0, now > 0) << "box " << i << " corner " << c << " plane " << p;
      }
    }
    // The box-side test takes the frustum through m the same way.
    AABB movedBox = boxes[i];
    movedBox.transform(m);
    EXPECT_EQ(movedBox.intersectsWith(camera.frustum, m),
              moved.intersectsWith(static_cast<const AABB&>(movedBox)))
        << "box " << i;
  }
  // The corners move as points and stay on the moved near plane.
  expectNear(moved.getNearTopLeft(), transformPoint(m, camera.frustum.getNearTopLeft()), 1e-4f);
  EXPECT_NEAR(moved.getPlane(Frustum::NEAR_PLANE).getDistanceToPoint(moved.getNearBottomRight()),
              0.0f, 1e-4f);

  // A singular matrix has no image: nothing changes.
  Frustum same;
  same.set(camera.frustum);
  same.transform(scaling(1, 0, 1));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(same.getPlane(i).getNormal(), camera.frustum.getPlane(i).getNormal());
  }
}

TEST(Frustum, PlanesCopiesAndTheInvalidPlane) {
  Camera camera;
  const Plane& invalid = camera.frustum.getPlane(6);
  EXPECT_EQ(&invalid, &Frustum::INVALID_PLANE);
  EXPECT_EQ(&camera.frustum.getPlane(-1), &Frustum::INVALID_PLANE);
  EXPECT_EQ(invalid.getNormal(), Vector3());
  EXPECT_EQ(invalid.getDistance(), 0.0f);
  EXPECT_EQ(camera.frustum.getPlaneObject(6), nullptr);
  EXPECT_EQ(camera.frustum.getPlaneObject(-1), nullptr);

  Frustum target;
  Plane* own = target.getPlaneObject(Frustum::LEFT_PLANE);
  target.set(camera.frustum);
  EXPECT_EQ(target.getPlaneObject(Frustum::LEFT_PLANE), own)
      << "planes are copied into, not replaced";
  EXPECT_EQ(own->getNormal(), camera.frustum.getPlane(Frustum::LEFT_PLANE).getNormal());
  EXPECT_EQ(target.getNearTopRight(), camera.frustum.getNearTopRight());

  SmartPointer<BoundingVolume> copy = camera.frustum.copy();
  ASSERT_EQ(copy->getType(), BoundingVolume::TYPE_FRUSTUM);
  const Frustum& cf = static_cast<const Frustum&>(*copy);
  EXPECT_NE(cf.getPlaneObject(0), camera.frustum.getPlaneObject(0));
  EXPECT_EQ(cf.getPlane(Frustum::FAR_PLANE).getDistance(),
            camera.frustum.getPlane(Frustum::FAR_PLANE).getDistance());
  EXPECT_EQ(cf.toString(), "Frustum");

  // A degenerate matrix gives zero planes, never not-a-number.
  Frustum flat;
  flat.calculatePerspective(Matrix4());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flat.getPlane(i).getNormal(), Vector3());
}

TEST(Plane, CalculateFollowsTheWinding) {
  Plane p;
  ASSERT_TRUE(p.calculate(Vector3(0, 0, 2), Vector3(3, 0, 2), Vector3(0, 5, 2)));
  expectNear(p.getNormal(), Vector3(0, 0, 1));
  EXPECT_NEAR(p.getDistance(), 2.0f, 1e-6f);
  EXPECT_NEAR(p.getDistanceToPoint(Vector3(7, -3, 5)), 3.0f, 1e-6f);
  ASSERT_TRUE(p.calculate(Vector3(0, 0, 2), Vector3(0, 5, 2), Vector3(3, 0, 2)));
  expectNear(p.getNormal(), Vector3(0, 0, -1));
  EXPECT_NEAR(p.getDistance(), -2.0f, 1e-6f);

  // Points on one line span no plane: the plane is left as it was.
  EXPECT_FALSE(p.calculate(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)));
  EXPECT_FALSE(p.calculate(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(2, 0, 2)));
  expectNear(p.getNormal(), Vector3(0, 0, -1));
}

TEST(Plane, ThreePlanesMeetOrNot) {
  const Plane x(Vector3(1, 0, 0), 1);
  const Plane y(Vector3(0, 1, 0), 2);
  const Plane z(Vector3(0, 0, 1), 3);
  Vector3 out(9, 9, 9);
  ASSERT_TRUE(x.getPlaneIntersection(y, z, out));
  expectNear(out, Vector3(1, 2, 3));
  // Slanted planes: the point satisfies all three.
  const Plane s(Vector3(0.6f, 0.8f, 0), 4);
  ASSERT_TRUE(s.getPlaneIntersection(z, x, out));
  EXPECT_NEAR(s.getDistanceToPoint(out), 0.0f, 1e-5f);
  EXPECT_NEAR(x.getDistanceToPoint(out), 0.0f, 1e-5f);
  // Two parallel planes never meet a third in one point; out is untouched.
  const Plane x2(Vector3(1, 0, 0), 5);
  out.set(9, 9, 9);
  EXPECT_FALSE(x.getPlaneIntersection(x2, y, out));
  EXPECT_FALSE(z.getPlaneIntersection(y, Plane(Vector3(0, -1, 0), 0), out));
  EXPECT_EQ(out, Vector3(9, 9, 9));
}

TEST(Rectangle, FromFourCorners) {
  Rectangle r;
  EXPECT_EQ(r.getWidth(), 0.0f);
  r.set(Vector3(0, 4, 1), Vector3(6, 4, 1), Vector3(6, 0, 3), Vector3(0, 0, 3));
  EXPECT_FLOAT_EQ(r.getWidth(), 6.0f);
  EXPECT_FLOAT_EQ(r.getHeight(), std::sqrt(20.0f));
  expectNear(r.getRightDir(), Vector3(1, 0, 0));
  expectNear(r.getDownDir(), Vector3(0, -4, 2) / std::sqrt(20.0f));
  EXPECT_FLOAT_EQ(r.getCenterZ(), 2.0f);
  EXPECT_EQ(r.getBottomRight(), Vector3(6, 0, 3));

  // Collapsed corners give zero directions, not not-a-number.
  r.set(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1));
  EXPECT_EQ(r.getRightDir(), Vector3());
  EXPECT_EQ(r.getDownDir(), Vector3());
  EXPECT_EQ(r.getWidth(), 0.0f);
}
