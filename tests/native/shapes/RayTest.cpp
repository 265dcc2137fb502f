#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"
#include "math/AABB.h"
#include "math/Frustum.h"
#include "math/Plane.h"
#include "math/Ray.h"
#include "math/Transform.h"

using mathtest::expectNear;
using mathtest::scaling;
using mathtest::translation;

namespace {

const Vector3 kP0(0, 0, 0), kP1(1, 0, 0), kP2(0, 1, 0);

}  // namespace

TEST(Ray, TriangleWindingDistanceAndEdges) {
  const float kMiss = Ray::MISS;
  const Vector3 down(0, 0, -1);
  struct Case {
    Vector3 origin, direction, a, b, c;
    float maxDistance, expected;
    const char* what;
  } cases[] = {
      {{0.2f, 0.2f, 1}, down, kP0, kP1, kP2, 100, 1.0f, "inside"},
      {{0.2f, 0.2f, 1}, down, kP0, kP2, kP1, 100, kMiss, "seen from behind"},
      {{0.2f, 0.2f, 1}, down, kP0, kP1, kP2, 0.5f, kMiss, "beyond maxDistance"},
      {{0.2f, 0.2f, 1}, down, kP0, kP1, kP2, 1.0f, 1.0f, "exactly at maxDistance"},
      {{0.2f, 0.2f, 1}, down, kP0, kP1, kP2, NAN, kMiss, "maxDistance not a number"},
      {{0.5f, 0, 1}, down, kP0, kP1, kP2, 100, 1.0f, "on an edge"},
      {{0.5f, 0.5f, 1}, down, kP0, kP1, kP2, 100, 1.0f, "on the slanted edge"},
      {{0, 1, 1}, down, kP0, kP1, kP2, 100, 1.0f, "on a corner"},
      {{0.51f, 0.51f, 1}, down, kP0, kP1, kP2, 100, kMiss, "just outside"},
      {{-0.01f, 0.5f, 1}, down, kP0, kP1, kP2, 100, kMiss, "just outside"},
      {{0.2f, 0.2f, -1}, down, kP0, kP1, kP2, 100, kMiss, "behind the origin"},
      {{-1, 0.2f, 0}, {1, 0, 0}, kP0, kP1, kP2, 100, kMiss, "parallel"},
      {{NAN, 0.2f, 1}, down, kP0, kP1, kP2, 100, kMiss, "not a number"},
      {{0.2f, 0.2f, 1}, {0, 0, -2}, kP0, kP1, kP2, 100, 0.5f, "in direction lengths"},
      // Triangles facing +X and -Y: the 2D test drops the right axis.
      {{5, 0.2f, 0.2f}, {-1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, 100, 3.0f, "facing +X"},
      {{0.2f, -4, 0.2f}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 100, 4.0f, "facing -Y"},
      // |n.x| = |n.y|: the tie drops y, not z (which would flatten it to a line).
      {{2, 2, 0.2f}, {-1, -1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}, 100, 1.5f, "diagonal"},
  };
  for (const Case& c : cases) {
    const float t = Ray(c.origin, c.direction).intersectsTriangle(c.a, c.b, c.c, c.maxDistance);
    if (c.expected == kMiss) {
      EXPECT_EQ(t, kMiss) << c.what;
    } else {
      EXPECT_FLOAT_EQ(t, c.expected) << c.what;
    }
  }
  // A slanted triangle: the hit lies on its plane.
  Ray slanted(Vector3(2, 2, 2), Vector3(-1, -1, -1));
  const float t =
      slanted.intersectsTriangle(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), 100);
  ASSERT_NE(t, Ray::MISS);
  const Vector3 hit = slanted.getOrigin() + slanted.getDirection() * t;
  EXPECT_NEAR(hit.x + hit.y + hit.z, 1.0f, 1e-5f);
}

TEST(Ray, Boxes) {
  const AABB box(Vector3(1, -1, -1), Vector3(3, 1, 1));
  Ray ray(Vector3(-1, 0, 0), Vector3(1, 0, 0));
  float t = 0;
  ASSERT_TRUE(ray.intersectsWith(box, t));
  EXPECT_FLOAT_EQ(t, 2.0f);
  Vector3 point;
  ASSERT_TRUE(ray.intersectsWith(static_cast<const BoundingVolume&>(box), point));
  expectNear(point, Vector3(1, 0, 0));

  // From inside: the exit.
  ray.setOrigin(Vector3(2.5f, 0, 0));
  ASSERT_TRUE(ray.intersectsWith(box, point));
  expectNear(point, Vector3(3, 0, 0));

  // Pointing away, parallel outside a slab, empty box, not a box.
  ray.set(Ray(Vector3(-1, 0, 0), Vector3(-1, 0, 0)));
  EXPECT_FALSE(ray.intersectsWith(box, t));
  ray.set(Ray(Vector3(2, 5, -10), Vector3(0, 0, 1)));
  EXPECT_FALSE(ray.intersectsWith(box, t));
  // Parallel to the x slab and outside it, on either side: a miss whatever y and z do.
  for (float x : {3.5f, 0.5f}) {
    ray.set(Ray(Vector3(x, -10, -10), Vector3(0, 1, 1)));
    EXPECT_FALSE(ray.intersectsWith(box, t)) << x;
  }
  ray.set(Ray(Vector3(-1, 0, 0), Vector3(2, 0, 0)));
  ASSERT_TRUE(ray.intersectsWith(box, t));
  EXPECT_FLOAT_EQ(t, 1.0f) << "in direction lengths";
  ray.set(Ray(Vector3(2, 0.5f, -10), Vector3(0, 0, 1)));
  EXPECT_TRUE(ray.intersectsWith(box, t));
  EXPECT_FLOAT_EQ(t, 9.0f);
  EXPECT_FALSE(ray.intersectsWith(AABB(), t));
  EXPECT_FALSE(ray.intersectsWith(AABB(Vector3(1, 1, 1), Vector3(3, 0, 1)), t));
  EXPECT_FALSE(ray.intersectsWith(static_cast<const BoundingVolume&>(Frustum()), t));
}

TEST(Ray, PlanePoint) {
  const Plane plane(Vector3(0, 0, 1), 2);
  Ray ray(Vector3(1, 1, 0), Vector3(0, 0, 4));
  Vector3 out;
  ASSERT_TRUE(ray.getIntersectionPoint(plane, out));
  expectNear(out, Vector3(1, 1, 2));
  // Behind the origin counts.
  ray.setOrigin(Vector3(1, 1, 5));
  ASSERT_TRUE(ray.getIntersectionPoint(plane, out));
  expectNear(out, Vector3(1, 1, 2));
  // |n.d| = 1e-6 is parallel: false, out untouched.
  ray.setDirection(Vector3(1, 0, 1e-6f));
  out.set(7, 7, 7);
  EXPECT_FALSE(ray.getIntersectionPoint(plane, out));
  EXPECT_EQ(out, Vector3(7, 7, 7));
}

TEST(Ray, TransformAndModelSpace) {
  Ray ray(Vector3(1, 2, 3), Vector3(0, 0, 5));
  // 90 degrees about X (y -> z, z -> -y), then 10 along X.
  Matrix4 rotateAndMove = Matrix4::identity();
  rotateAndMove.m[5] = 0;
  rotateAndMove.m[6] = 1;
  rotateAndMove.m[9] = -1;
  rotateAndMove.m[10] = 0;
  rotateAndMove.m[12] = 10;
  ray.transform(rotateAndMove);
  expectNear(ray.getOrigin(), Vector3(11, -3, 2));
  expectNear(ray.getDirection(), Vector3(0, -1, 0));  // made unit length

  // A mirror moves the origin as a point but turns the direction round: the
  // mirrored direction (-2, 1, 0) comes out reversed, so faces that faced the
  // ray before the mirror still face it.
  Ray mirrored(Vector3(1, 0, 0), Vector3(2, 1, 0));
  mirrored.transform(scaling(-1, 1, 1));
  expectNear(mirrored.getOrigin(), Vector3(-1, 0, 0));
  expectNear(mirrored.getDirection(), Vector3(2, -1, 0) / std::sqrt(5.0f));
  Ray twice;
  twice.set(mirrored);
  twice.transform(scaling(1, 1, -1));  // each mirror turns it round once more
  expectNear(twice.getDirection(), Vector3(-2, 1, 0) / std::sqrt(5.0f));

  // Into the model space of a mirrored, scaled and moved node.
  Transform node;
  node.translate(0, 0, -10);
  node.scale(-2, 1, 1);
  Ray world(Vector3(-1, 0, 0), Vector3(0, 0, -1));
  Ray local;
  local.toModelSpace(world, node);
  expectNear(local.getOrigin(), Vector3(0.5f, 0, 10));
  expectNear(local.getDirection(), Vector3(0, 0, 1));

  // A flattened node has no model space: the ray hits nothing there.
  Transform flat;
  flat.scale(1, 0, 1);
  local.toModelSpace(world, flat);
  EXPECT_EQ(local.getDirection(), Vector3());
  EXPECT_EQ(local.intersectsTriangle(kP0, kP1, kP2, 100), Ray::MISS);
}
