#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "MaskLog.h"
#include "MathTestUtil.h"
#include "math/Frustum.h"
#include "math/Ray.h"
#include "math/Rectangle.h"
#include "math/Transform.h"
#include "render/Camera.h"
#include "runtime/ChangeBits.h"

namespace {

using mathtest::expectNear;
using mathtest::product;
using tavrintest::MaskLog;

bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const Matrix4& m) {
  for (float value : m.m)
    if (!std::isfinite(value)) return false;
  return true;
}

// Everything a camera derives, and what it answers from it, is a number.
void expectAllFinite(const Camera& c) {
  EXPECT_TRUE(finite(c.getViewMatrix()));
  EXPECT_TRUE(finite(c.getProjectionMatrix()));
  EXPECT_TRUE(finite(c.getProjectionViewMatrix()));
  EXPECT_TRUE(finite(c.getViewMatrixInverse()));
  EXPECT_TRUE(finite(c.getProjectionViewMatrixInverse()));
  EXPECT_TRUE(finite(c.getRight()));
  const Frustum& f = *c.getFrustum();
  for (int i = 0; i < Frustum::PLANE_COUNT; ++i) {
    EXPECT_TRUE(finite(f.getPlane(i).getNormal())) << "plane " << i;
    EXPECT_TRUE(std::isfinite(f.getPlane(i).getDistance())) << "plane " << i;
  }
  EXPECT_TRUE(finite(f.getNearTopLeft()));
  EXPECT_TRUE(finite(f.getNearBottomRight()));
  EXPECT_TRUE(std::isfinite(c.calcZAtNearDepth(0)));
  EXPECT_TRUE(std::isfinite(c.calcPixelWidthAtNearDepth(1)));
  Vector3 pixel;
  c.calcPixelPositionAtNearDepth(1, 3, 4, pixel);
  EXPECT_TRUE(finite(pixel));
  Ray ray;
  EXPECT_TRUE(c.calculateHitRayViewport(0.5f, 0.5f, ray));
  EXPECT_TRUE(finite(ray.getOrigin()) && finite(ray.getDirection()));
}

// A camera looking down -Z from the origin with a 90 degree opening, near 1,
// far 100, on a 200 x 100 viewport: at depth d from the eye the view is 4d
// wide and 2d high.
void setUpWide(Camera& c) {
  c.setViewPort(0, 0, 200, 100);
  c.setPerspectiveProjection(1, 100, 90);
}

}  // namespace

TEST(Camera, NewCameraHasIdentityViewAndNoNotANumber) {
  Camera c;
  expectNear(c.getViewMatrix(), Matrix4::identity(), 0.0f);
  expectNear(c.getRight(), Camera::RIGHT_AXIS, 0.0f);
  EXPECT_EQ(c.getSurfaceWidth(), 0);
  EXPECT_EQ(c.getAspectRatio(), 1.0f) << "an empty viewport";
  expectAllFinite(c);
  EXPECT_EQ(c.calcPixelWidthAtNearDepth(0), 0.0f);
  Ray ray;
  EXPECT_FALSE(c.calculateHitRayScreen(0, 0, 0, ray)) << "an empty viewport is never hit";

  // A viewport before any projection: there is nothing to apply the aspect to.
  c.setViewPort(200, 100);
  expectNear(c.getProjectionMatrix(), Matrix4(), 0.0f);
  expectAllFinite(c);

  // A projection under automatic aspect on an empty viewport takes aspect 1.
  Camera empty;
  empty.setPerspectiveProjection(1, 100, 90);
  expectNear(empty.getProjectionMatrix(), mathtest::frustumMatrix(-1, 1, -1, 1, 1, 100));
  expectAllFinite(empty);
  EXPECT_NEAR(empty.calcZAtNearDepth(0), -1.0f, 1e-5f);
  empty.setViewPort(0, 0, 0, 100);
  expectNear(empty.getProjectionMatrix(), mathtest::frustumMatrix(-1, 1, -1, 1, 1, 100));
  expectAllFinite(empty);
}

TEST(Camera, PerspectiveAspectScalesTheMatrixNotTheStoredValues) {
  Camera c;
  setUpWide(c);
  expectNear(c.getProjectionMatrix(), mathtest::frustumMatrix(-2, 2, -1, 1, 1, 100));
  EXPECT_NEAR(c.getProjectionLeft(), -1.0f, 1e-6f);
  EXPECT_NEAR(c.getProjectionRight(), 1.0f, 1e-6f);
  EXPECT_NEAR(c.getProjectionTop(), 1.0f, 1e-6f);
  EXPECT_EQ(c.getProjectionNear(), 1.0f);
  EXPECT_EQ(c.getProjectionFar(), 100.0f);
  EXPECT_TRUE(c.isPerspective());
  expectNear(c.getProjectionViewMatrix(), c.getProjectionMatrix());

  // The asymmetric form keeps its offsets; the aspect scales left and right.
  c.setPerspectiveProjection(2, 50, -1, 3, -2, 1);
  expectNear(c.getProjectionMatrix(), mathtest::frustumMatrix(-2, 6, -2, 1, 2, 50));

  // An orthographic projection never takes the aspect.
  c.setOrthoProjection(1, 11, -4, 4, -2, 2);
  EXPECT_FALSE(c.isPerspective());
  const Matrix4 ortho = c.getProjectionMatrix();
  expectNear(mathtest::transformPoint(ortho, Vector3(4, 2, -11)), Vector3(1, 1, 1));
  expectNear(mathtest::transformPoint(ortho, Vector3(-4, -2, -1)), Vector3(-1, -1, -1));
  c.setViewPort(0, 0, 400, 100);
  expectNear(c.getProjectionMatrix(), ortho);
}

TEST(Camera, ViewportReappliesTheProjectionOnlyUnderAutoAspect) {
  Camera c;
  c.setViewPort(0, 0, 100, 100);
  c.setPerspectiveProjection(1, 100, 90);
  expectNear(c.getProjectionMatrix(), mathtest::frustumMatrix(-1, 1, -1, 1, 1, 100));
  c.setViewPort(0, 0, 200, 100);
  expectNear(c.getProjectionMatrix(), mathtest::frustumMatrix(-2, 2, -1, 1, 1, 100));
  c.setViewPort(50, 100);  // keeps the origin
  expectNear(c.getProjectionMatrix(), mathtest::frustumMatrix(-0.5f, 0.5f, -1, 1, 1, 100));

  Camera fixed;
  fixed.setAutoAdjustAspect(false);
  fixed.setViewPort(0, 0, 200, 100);
  fixed.setPerspectiveProjection(1, 100, 90);
  expectNear(fixed.getProjectionMatrix(), mathtest::frustumMatrix(-1, 1, -1, 1, 1, 100));
  fixed.setViewPort(0, 0, 400, 100);
  expectNear(fixed.getProjectionMatrix(), mathtest::frustumMatrix(-1, 1, -1, 1, 1, 100));
  // Turning it on rebuilds nothing until the next viewport or projection.
  fixed.setAutoAdjustAspect(true);
  expectNear(fixed.getProjectionMatrix(), mathtest::frustumMatrix(-1, 1, -1, 1, 1, 100));
  fixed.setViewPort(0, 0, 300, 100);
  expectNear(fixed.getProjectionMatrix(), mathtest::frustumMatrix(-3, 3, -1, 1, 1, 100));

  // Viewports that cannot be drawn to are refused whole.
  c.setViewPort(10, 20, 200, 100);
  c.setViewPort(0, 0, -1, 100);
  c.setViewPort(-5, -5);
  c.setViewPort(INT_MAX, 0, 1, 1);
  c.setViewPort(0, 1, 1, INT_MAX);
  EXPECT_EQ(c.getViewPortLeft(), 10);
  EXPECT_EQ(c.getViewPortBottom(), 20);
  EXPECT_EQ(c.getViewPortWidth(), 200);
  EXPECT_EQ(c.getViewPortHeight(), 100);
  EXPECT_EQ(c.getViewPortRight(), 210);
  c.setViewPort(-10, -20, 5, 6);  // a negative origin is fine
  EXPECT_EQ(c.getViewPortRight(), -5);
}

TEST(Camera, SurfaceSizeFollowsTheViewportUntilSet) {
  Camera c;
  c.setViewPort(10, 20, 200, 100);
  EXPECT_EQ(c.getSurfaceWidth(), 200);
  EXPECT_EQ(c.getSurfaceHeight(), 100);
  c.setSurfaceSize(640, 480);
  c.setViewPort(300, 200);
  EXPECT_EQ(c.getSurfaceWidth(), 640);
  EXPECT_EQ(c.getSurfaceHeight(), 480);
  c.setSurfaceSize(-1, -1);
  EXPECT_EQ(c.getSurfaceWidth(), 300);
  EXPECT_EQ(c.getSurfaceHeight(), 200);
}

TEST(Camera, ViewpointSettersNormaliseButKeepZero) {
  Camera c;
  c.setDirection(Vector3(0, 0, 0));
  EXPECT_EQ(c.getDirection(), Vector3(0, 0, 0));
  setUpWide(c);
  expectAllFinite(c);

  c.setDirection(Vector3(3, 0, 4));
  expectNear(c.getDirection(), Vector3(0.6f, 0, 0.8f), 1e-6f);
  c.setUp(Vector3(0, 5, 0));
  expectNear(c.getUp(), Vector3(0, 1, 0), 1e-6f);
  // Looking along the up hint has no right side; the view stays a number.
  c.setDirection(Vector3(0, -2, 0));
  expectAllFinite(c);

  // Look at a point: the view puts it on the -Z axis at its distance.
  c.setLookAt(Vector3(1, 2, 3), Vector3(1, 2, -7), Vector3(0, 3, 0));
  expectNear(c.getDirection(), Vector3(0, 0, -1), 1e-6f);
  expectNear(c.getUp(), Vector3(0, 1, 0), 1e-6f);
  expectNear(mathtest::transformPoint(c.getViewMatrix(), Vector3(1, 2, -7)), Vector3(0, 0, -10));
  // Looking along +X with +Z up: world +Z is view +Y, world -Y is view +X.
  c.setLookAt(Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(0, 0, 1));
  expectNear(c.getRight(), Vector3(0, -1, 0));
  expectNear(mathtest::transformPoint(c.getViewMatrix(), Vector3(2, -3, 4)), Vector3(3, 4, -2));
}

TEST(Camera, InversesAreCachedUntilAChange) {
  Camera c;
  setUpWide(c);
  c.setLookAt(Vector3(1, 2, 3), Vector3(4, 0, -2), Vector3(0, 1, 0));
  const unsigned before = c.getInversionCount();
  const Matrix4 viewInverse = c.getViewMatrixInverse();
  const Matrix4 pvInverse = c.getProjectionViewMatrixInverse();
  EXPECT_EQ(c.getInversionCount(), before + 2);
  expectNear(product(c.getViewMatrix(), viewInverse), Matrix4::identity());
  expectNear(product(c.getProjectionViewMatrix(), pvInverse), Matrix4::identity(), 1e-4f);
  c.getViewMatrixInverse();
  c.getProjectionViewMatrixInverse();
  c.getViewMatrix();
  EXPECT_EQ(c.getInversionCount(), before + 2) << "nothing changed";

  // A new projection leaves the view and its inverse alone.
  c.setPerspectiveProjection(1, 10, 60);
  c.getViewMatrixInverse();
  EXPECT_EQ(c.getInversionCount(), before + 2);
  expectNear(product(c.getProjectionViewMatrix(), c.getProjectionViewMatrixInverse()),
             Matrix4::identity(), 1e-4f);
  EXPECT_EQ(c.getInversionCount(), before + 3);
  c.setPosition(Vector3(0, 0, 0));
  expectNear(product(c.getViewMatrix(), c.getViewMatrixInverse()), Matrix4::identity());
  EXPECT_EQ(c.getInversionCount(), before + 4);

  // A singular matrix stands in for its own inverse.
  Camera none;
  expectNear(none.getProjectionViewMatrixInverse(), Matrix4(), 0.0f);
}

TEST(Camera, OffsetTransformMovesTheView) {
  Camera c;
  setUpWide(c);
  MaskLog sink(&c);
  c.getViewMatrix();
  c.getOffsetTransform()->translate(0, 0, 5);
  EXPECT_GE(sink.take(CAMERA_CHANGED), 1);
  // The eye is now at z = 5; the stored position is not.
  EXPECT_EQ(c.getPosition(), Vector3(0, 0, 0));
  expectNear(mathtest::transformPoint(c.getViewMatrix(), Vector3(0, 0, 0)), Vector3(0, 0, -5));
  EXPECT_NEAR(c.calcZAtNearDepth(0), 4.0f, 1e-4f);
  // Pick rays start at the moved eye, through what is drawn at the pixel.
  Ray ray;
  c.calculateHitRayViewport(0.5f, 0.5f, ray);
  expectNear(ray.getOrigin(), Vector3(0, 0, 5));
  expectNear(ray.getDirection(), Vector3(0, 0, -1));

  // Turned a quarter about +Y: the camera looks down -X.
  c.getOffsetTransform()->setIdentity();
  c.getOffsetTransform()->rotate(90, 0, 1, 0);
  expectNear(mathtest::transformPoint(c.getViewMatrix(), Vector3(-3, 0, 0)), Vector3(0, 0, -3));
  c.setOrthoProjection(1, 10, -1, 1, -1, 1);
  c.calculateHitRayViewport(0, 0, ray);
  expectNear(ray.getOrigin(), Vector3(-1, 1, 1));
  expectNear(ray.getDirection(), Vector3(-1, 0, 0));
}

TEST(Camera, CrossSectionsAndPixels) {
  Camera c;
  setUpWide(c);
  EXPECT_NEAR(c.calcZAtNearDepth(0), -1.0f, 1e-5f);
  EXPECT_NEAR(c.calcZAtNearDepth(9), -10.0f, 1e-4f);

  Rectangle atDepth, nearDepth;
  c.calcRectangleAtDepth(atDepth, 10);
  c.calcRectangleAtNearDepth(nearDepth, 9);
  for (const Rectangle* r : {&atDepth, &nearDepth}) {
    expectNear(r->getTopLeft(), Vector3(-20, 10, -10));
    expectNear(r->getTopRight(), Vector3(20, 10, -10));
    expectNear(r->getBottomRight(), Vector3(20, -10, -10));
    expectNear(r->getBottomLeft(), Vector3(-20, -10, -10));
    EXPECT_NEAR(r->getWidth(), 40, 1e-3f);
    EXPECT_NEAR(r->getHeight(), 20, 1e-3f);
  }
  EXPECT_NEAR(c.calcPixelWidthAtNearDepth(9), 0.2f, 1e-5f);
  EXPECT_NEAR(c.calcPixelHeightAtNearDepth(9), 0.2f, 1e-5f);
  Vector3 p;
  c.calcPixelPositionAtNearDepth(9, 0, 0, p);
  expectNear(p, Vector3(-20, 10, -10));
  c.calcPixelPositionAtNearDepth(9, 100, 50, p);
  expectNear(p, Vector3(0, 0, -10));
  c.calcPixelPositionAtNearDepth(9, 150, 100, p);
  expectNear(p, Vector3(10, -10, -10));

  // Depth counts from the eye wherever it stands and looks.
  c.setLookAt(Vector3(3, 0, 7), Vector3(13, 0, 7), Vector3(0, 1, 0));
  c.calcRectangleAtDepth(atDepth, 10);
  c.calcRectangleAtNearDepth(nearDepth, 4);
  expectNear(atDepth.getTopLeft(), Vector3(13, 10, 7 - 20));
  expectNear(nearDepth.getBottomRight(), Vector3(8, -5, 7 + 10));
}

TEST(Camera, HitRaysThroughTheViewport) {
  Camera c;
  c.setViewPort(10, 20, 200, 100);
  c.setPerspectiveProjection(1, 100, 90);
  c.setPosition(Vector3(1, 2, 3));
  Ray ray;

  // Viewport fractions: the near plane's corners and centre, from the eye.
  EXPECT_TRUE(c.calculateHitRayViewport(0, 0, ray));
  expectNear(ray.getOrigin(), Vector3(1, 2, 3));
  expectNear(ray.getDirection(), Vector3(-2, 1, -1) * (1 / std::sqrt(6.0f)));
  c.calculateHitRayViewport(0.5f, 0.5f, ray);
  expectNear(ray.getDirection(), Vector3(0, 0, -1));

  // A 300 x 400 surface: the viewport's top row is screen row 400 - 100 - 20.
  const Ray untouched(Vector3(7, 7, 7), Vector3(1, 0, 0));
  EXPECT_TRUE(c.calculateHitRayScreen(10, 330, 400, ray)) << "left edge";
  expectNear(ray.getDirection(), Vector3(-2, 0, -1) * (1 / std::sqrt(5.0f)));
  EXPECT_TRUE(c.calculateHitRayScreen(209.5f, 280, 400, ray));
  for (const auto& outside : {Vector3(210, 300, 0), Vector3(9.9f, 300, 0), Vector3(100, 279.9f, 0),
                              Vector3(100, 380, 0)}) {
    ray.set(untouched);
    EXPECT_FALSE(c.calculateHitRayScreen(outside.x, outside.y, 400, ray))
        << outside.x << ", " << outside.y;
    EXPECT_EQ(ray.getOrigin(), untouched.getOrigin());
    EXPECT_EQ(ray.getDirection(), untouched.getDirection());
  }
  EXPECT_FALSE(c.calculateHitRayScreen(NAN, 300, 400, ray));

  // Without a surface size the surface is the viewport: rows -20 to 80.
  EXPECT_TRUE(c.calculateHitRayScreen(10, -20, ray));
  EXPECT_FALSE(c.calculateHitRayScreen(10, 80, ray));
  c.setSurfaceSize(300, 400);
  EXPECT_TRUE(c.calculateHitRayScreen(110, 330, ray));
  expectNear(ray.getDirection(), Vector3(0, 0, -1));

  // Orthographic: parallel rays from the near plane.
  c.setOrthoProjection(1, 10, -4, 4, -2, 2);
  EXPECT_TRUE(c.calculateHitRayScreen(10, 280, ray));
  expectNear(ray.getOrigin(), Vector3(1 - 4, 2 + 2, 3 - 1));
  expectNear(ray.getDirection(), Vector3(0, 0, -1));
}

TEST(Camera, SetCopiesAndEverySetterReports) {
  Camera c;
  MaskLog sink(&c);
  c.setViewPort(0, 0, 200, 100);
  EXPECT_EQ(sink.take(CAMERA_CHANGED), 1);
  c.setPerspectiveProjection(1, 100, 90);
  EXPECT_EQ(sink.take(CAMERA_CHANGED), 2) << "the angle form reports after the six-value form";
  c.setViewPort(300, 100);
  EXPECT_EQ(sink.take(CAMERA_CHANGED), 2) << "the projection is applied again";
  c.setOrthoProjection(1, 2, -1, 1, -1, 1);
  c.setPosition(Vector3(1, 1, 1));
  c.setDirection(Vector3(1, 0, 0));
  c.setUp(Vector3(0, 0, 1));
  c.setLookAt(Vector3(0, 0, 2), Vector3(1, 0, 2), Vector3(0, 0, 1));
  c.setAutoAdjustAspect(false);
  c.setSurfaceSize(640, 480);
  EXPECT_EQ(sink.take(CAMERA_CHANGED), 7);
  c.setViewPort(0, 0, -1, -1);
  EXPECT_EQ(sink.take(CAMERA_CHANGED), 0) << "a refused viewport changes nothing";
  c.getOffsetTransform()->scale(2);

  Camera copy;
  copy.set(c);
  EXPECT_GE(sink.take(CAMERA_CHANGED), 1) << "the offset transform's change";
  EXPECT_NE(copy.getOffsetTransform(), c.getOffsetTransform());
  EXPECT_TRUE(copy.getOffsetTransform()->equals(*c.getOffsetTransform()));
  EXPECT_EQ(copy.getPosition(), c.getPosition());
  EXPECT_FALSE(copy.isPerspective());
  EXPECT_FALSE(copy.isAutoAdjustAspect());
  EXPECT_EQ(copy.getViewPortWidth(), 300);
  EXPECT_EQ(copy.getSurfaceHeight(), 480);
  EXPECT_EQ(copy.getProjectionFar(), 2.0f);
  expectNear(copy.getProjectionViewMatrix(), c.getProjectionViewMatrix(), 0.0f);
  expectNear(copy.getFrustum()->getNearTopLeft(), c.getFrustum()->getNearTopLeft(), 0.0f);
  // The copy's own transform still moves only the copy.
  copy.getOffsetTransform()->setIdentity();
  EXPECT_EQ(sink.take(CAMERA_CHANGED), 0);
  EXPECT_NE(copy.getViewMatrix(), c.getViewMatrix());
}
