package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.Transform;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The Ray natives. */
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
  void trianglesPlanesAndBoxes() {
    try (Ray ray = new Ray(); AABB box = new AABB(); Plane plane = new Plane()) {
      ray.setOrigin(new Vector4(0.2f, 0.2f, 1, 99));
      ray.setDirection(0, 0, -1);
      Vector3 p0 = new Vector3(0, 0, 0);
      Vector3 p1 = new Vector3(1, 0, 0);
      Vector3 p2 = new Vector3(0, 1, 0);
      assertEquals(1f, ray.intersectsTriangle(p0, p1, p2, 10));
      assertEquals(Ray.MISS, ray.intersectsTriangle(p0, p2, p1, 10));
      assertEquals(Ray.MISS, ray.intersectsTriangle(p0, null, p2, 10));

      box.set(-1, -1, -3, 1, 1, -2);
      Vector3 hit = new Vector3();
      assertTrue(ray.intersectsWith(box, hit));
      assertVector(0.2f, 0.2f, -2, hit);
      assertTrue(ray.intersectsWith((BoundingVolume) box, null));
      ray.setDirection(new Vector3(0, 0, 1));
      hit.set(9, 9, 9);
      assertFalse(ray.intersectsWith(box, hit));
      assertVector(0, 0, 0, hit);

      plane.set(0, 0, 1, 5);
      assertTrue(ray.getIntersectionPoint(plane, hit));
      assertVector(0.2f, 0.2f, 5, hit);
      ray.setDirection(1, 0, 0);
      hit.set(9, 9, 9);
      assertFalse(ray.getIntersectionPoint(plane, hit));
      assertVector(0, 0, 0, hit);
    }
  }

  @Test
  void copiesAndModelSpace() {
    try (Ray world = new Ray(); Ray local = new Ray(); Transform node = new Transform()) {
      world.setOrigin(1, 2, 3);
      world.setDirection(new Vector3(0, 0, -4));
      local.set(world);
      Vector3 v = new Vector3();
      local.getDirection(v);
      assertVector(0, 0, -4, v);

      node.translate(10, 0, 0).scale(2);
      local.toModelSpace(world, node);
      local.getOrigin(v);
      assertVector(-4.5f, 1, 1.5f, v);
      local.getDirection(v);
      assertVector(0, 0, -1, v);

      local.toModelSpace(null, node);
      local.setOrigin((Vector3) null);
      local.getOrigin(v);
      assertVector(-4.5f, 1, 1.5f, v);
    }
  }
}
