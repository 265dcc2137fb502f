package com.brindlewaxen.tavrin;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.math.Frustum;
import com.brindlewaxen.tavrin.math.Plane;
import com.brindlewaxen.tavrin.math.Ray;
import com.brindlewaxen.tavrin.math.Vector3;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The Camera natives: shared peers, Java objects in and out, ignored input (the camera math
 * has its own suite).
 */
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
  void frustumAndOffsetArePeersOfTheCamerasOwnObjects() {
    try (Camera camera = new Camera()) {
      camera.setViewPort(0, 0, 200, 100);
      camera.setPerspectiveProjection(1, 100, 90);
      Frustum frustum = camera.getFrustum();
      Plane nearPlane = frustum.getPlane(Frustum.NEAR);
      Transform offset = camera.getOffsetTransform();
      offset.translate(0, 0, 5);
      assertSame(frustum, camera.getFrustum(), "one peer while it lives"); // and updates it
      assertEquals(4f, nearPlane.getDistance(), 1e-4f); // the near plane z = 4 faces +Z
      // Closing the peers gives up only their references.
      frustum.close();
      offset.close();
      nearPlane.close();
      camera.setPosition(0, 0, -5);
      try (Frustum again = camera.getFrustum(); Plane p = again.getPlane(Frustum.NEAR)) {
        assertEquals(-1f, p.getDistance(), 1e-4f); // the offset still adds 5
      }
      try (Ray ray = new Ray()) {
        assertTrue(camera.calculateHitRayViewport(0.5f, 0.5f, ray));
        Vector3 direction = new Vector3();
        ray.getDirection(direction);
        assertVector(0, 0, -1, direction);
      }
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
      camera.getViewMatrix(null);
      camera.calcRectangleAtDepth(null, 1);
      assertFalse(camera.calculateHitRayScreen(10, 330, null));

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
