package com.brindlewaxen.tavrin;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.math.Frustum;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Plane;
import com.brindlewaxen.tavrin.math.Ray;
import com.brindlewaxen.tavrin.math.Rectangle;
import com.brindlewaxen.tavrin.math.Vector3;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The Camera natives: what crosses to Java, shared peers, ignored input. */
class CameraNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static void assertVector(float x, float y, float z, Vector3 v) {
    assertEquals(x, v.x, 1e-4f, "x");
    assertEquals(y, v.y, 1e-4f, "y");
    assertEquals(z, v.z, 1e-4f, "z");
  }

  @Test
  void projectionViewportAndSharedObjects() {
    try (Camera camera = new Camera()) {
      Matrix4 m = new Matrix4();
      camera.getViewMatrix(m);
      for (int i = 0; i < 16; ++i) {
        assertEquals(Matrix4.identity().v[i], m.v[i], 1e-6f, "view element " + i);
      }
      camera.setViewPort(0, 0, 200, 100);
      camera.setPerspectiveProjection(1, 100, 90);
      camera.getProjectionMatrix(m);
      assertEquals(0.5f, m.v[0], 1e-5f); // 2n / (r - l) with l, r = -2, 2
      assertEquals(1f, m.v[5], 1e-5f);
      assertEquals(-1f, camera.getProjectionLeft(), 1e-6f);
      assertEquals(2f, camera.getAspectRatio());
      assertEquals(200, camera.getSurfaceWidth());

      // The frustum and the offset transform are the camera's own objects.
      Frustum frustum = camera.getFrustum();
      Plane nearPlane = frustum.getPlane(Frustum.NEAR);
      Vector3 normal = new Vector3();
      nearPlane.getNormal(normal);
      assertVector(0, 0, 1, normal);
      Transform offset = camera.getOffsetTransform();
      offset.translate(0, 0, 5);
      assertEquals(4f, camera.calcZAtNearDepth(0), 1e-4f);
      assertNotNull(camera.getFrustum());
      assertEquals(4f, nearPlane.getDistance(), 1e-4f); // the near plane z = 4 faces +Z
      // Closing the peers gives up only their references.
      frustum.close();
      offset.close();
      nearPlane.close();
      camera.setPosition(0, 0, -5);
      try (Frustum again = camera.getFrustum(); Plane p = again.getPlane(Frustum.NEAR)) {
        assertEquals(-1f, p.getDistance(), 1e-4f); // the offset still adds 5
      }
      Vector3 position = new Vector3();
      camera.getPosition(position);
      assertVector(0, 0, -5, position);
    }
  }

  @Test
  void raysAndCrossSections() {
    try (Camera camera = new Camera(); Ray ray = new Ray(); Rectangle r = new Rectangle()) {
      camera.setViewPort(10, 20, 200, 100);
      camera.setSurfaceSize(300, 400);
      camera.setPerspectiveProjection(1, 100, 90);
      assertTrue(camera.calculateHitRayScreen(10, 330, ray));
      Vector3 direction = new Vector3();
      ray.getDirection(direction);
      float s = (float) (1 / Math.sqrt(5));
      assertVector(-2 * s, 0, -s, direction);
      assertFalse(camera.calculateHitRayScreen(210, 330, 400, ray));
      assertFalse(camera.calculateHitRayScreen(10, 330, null));
      assertTrue(camera.calculateHitRayViewport(0.5f, 0.5f, ray));
      ray.getDirection(direction);
      assertVector(0, 0, -1, direction);

      camera.calcRectangleAtDepth(r, 10);
      assertEquals(40f, r.getWidth(), 1e-3f);
      assertEquals(20f, r.getHeight(), 1e-3f);
      assertEquals(0.2f, camera.calcPixelWidthAtNearDepth(9), 1e-5f);
      assertEquals(2f, camera.calcWidthAtNearDepth(9, 10), 1e-4f);
      assertEquals(1f, camera.calcHeightAtNearDepth(9, 5), 1e-4f);
      Vector3 pixel = new Vector3();
      camera.calcPixelPositionAtNearDepth(9, 100, 50, pixel);
      assertVector(0, 0, -10, pixel);
    }
  }

  @Test
  void badInputAndClosedCameras() {
    Camera closed = new Camera();
    closed.close();
    try (Camera camera = new Camera()) {
      camera.setPosition(1, 2, 3);
      camera.setPosition((Vector3) null);
      camera.setLookAt(new Vector3(), null, new Vector3(0, 1, 0));
      camera.set((Camera) null);
      camera.set(closed);
      Vector3 position = new Vector3();
      camera.getPosition(position);
      assertVector(1, 2, 3, position);
      camera.setDirection(0, 0, 0);
      Vector3 direction = new Vector3(9, 9, 9);
      camera.getDirection(direction);
      assertVector(0, 0, 0, direction);
      camera.getViewMatrix(null);
      camera.calcRectangleAtDepth(null, 1);

      assertNull(closed.getFrustum());
      assertNull(closed.getOffsetTransform());
      assertEquals(0, closed.getSurfaceWidth());
      assertEquals(0f, closed.getAspectRatio());
      Ray ray = new Ray();
      assertFalse(closed.calculateHitRayViewport(0, 0, ray));
      ray.close();
      closed.setViewPort(1, 1);
    }
  }
}
