package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.Transform;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The Ray natives: Java vectors in and out, and ignored input (the ray math has its own suite). */
class RayNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static void assertVector(float x, float y, float z, Vector3 v) {
    assertEquals(x, v.x, 1e-5f, "x");
    assertEquals(y, v.y, 1e-5f, "y");
    assertEquals(z, v.z, 1e-5f, "z");
  }

  @Test
  void vectorsCrossBothWaysAndBadInputIsIgnored() {
    try (Ray ray = new Ray(); AABB box = new AABB(); Transform node = new Transform()) {
      ray.setOrigin(new Vector4(0.2f, 0.2f, 1, 99));
      ray.setDirection(0, 0, -1);
      box.set(-1, -1, -3, 1, 1, -2);
      Vector3 hit = new Vector3();
      assertTrue(ray.intersectsWith(box, hit));
      assertVector(0.2f, 0.2f, -2, hit);
      assertTrue(ray.intersectsWith((BoundingVolume) box, null));
      ray.setDirection(new Vector3(0, 0, 1));
      hit.set(9, 9, 9);
      assertFalse(ray.intersectsWith(box, hit));
      assertVector(0, 0, 0, hit);
      assertEquals(Ray.MISS, ray.intersectsTriangle(new Vector3(), null, new Vector3(), 10));

      ray.toModelSpace(null, node);
      ray.setOrigin((Vector3) null);
      ray.set(null);
      Vector3 v = new Vector3();
      ray.getOrigin(v);
      assertVector(0.2f, 0.2f, 1, v);
    }
  }
}
