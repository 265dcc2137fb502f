package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.Transform;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The AABB, Plane, Frustum, Rectangle and Ray natives: Java vectors in and out, peers of
 * shared planes, copies and ignored input (the volume and ray math have their own suites).
 */
class VolumeNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static void assertVector(float x, float y, float z, Vector3 v) {
    assertEquals(x, v.x, 1e-5f, "x");
    assertEquals(y, v.y, 1e-5f, "y");
    assertEquals(z, v.z, 1e-5f, "z");
  }

  /** The OpenGL frustum matrix for near 1, far 10, 90 degrees square. */
  private static Matrix4 projection() {
    Matrix4 m = new Matrix4();
    m.v[0] = 1;
    m.v[5] = 1;
    m.v[10] = -11f / 9f;
    m.v[11] = -1;
    m.v[14] = -20f / 9f;
    return m;
  }

  @Test
  void boxesExchangeVectorsCopyAndPrint() {
    try (AABB box = new AABB(); AABB other = new AABB()) {
      Vector3 out = new Vector3(9, 9, 9);
      assertSame(out, box.getCenter(out));
      assertVector(0, 0, 0, out);
      assertNull(box.getCenter(null));

      other.set(new Vector3(-1, 0, 0), new Vector3(1, 4, 3));
      box.set(null, new Vector3());
      box.set((AABB) null);
      box.expand(null);
      box.addVolume(other);
      assertVector(1, 4, 3, box.getMax(new Vector3()));

      BoundingVolume copy = box.copy();
      assertTrue(copy instanceof AABB);
      box.clear();
      assertVector(1, 4, 3, ((AABB) copy).getMax(new Vector3()));
      copy.close();

      box.set(0, 0, 0, 1, 1, 1);
      assertEquals("AABB:(0.000000,0.000000,0.000000)-(1.000000,1.000000,1.000000)",
          box.toString());
    }
  }

  @Test
  void frustumPlanesArePeersOfItsOwnPlanes() {
    Frustum frustum = new Frustum();
    try (AABB box = new AABB()) {
      frustum.calculatePerspective(projection(), Matrix4.identity());
      box.set(-0.5f, -0.5f, -5.5f, 0.5f, 0.5f, -4.5f);
      assertEquals(BoundingVolume.INSIDE, frustum.intersectsWith((BoundingVolume) box));
      assertEquals(0, frustum.intersectsWith((BoundingVolume) null));
      assertEquals(0, frustum.intersectsWith(box, (Matrix4) null));

      Plane near = frustum.getPlane(Frustum.NEAR);
      assertSame(near, frustum.getPlane(Frustum.NEAR));
      near.set(0, 0, 1, 1000);
      assertEquals(1000f, frustum.getPlane(Frustum.NEAR).getDistance());
      BoundingVolume copy = frustum.copy();
      assertTrue(copy instanceof Frustum);
      frustum.close();
      assertEquals(1000f, near.getDistance(), "a plane peer outlives its frustum's peer");
      assertEquals(1000f, ((Frustum) copy).getPlane(Frustum.NEAR).getDistance());
      copy.close();
      near.close();
    } finally {
      frustum.close();
    }
  }

  @Test
  void outOfRangePlanesAreFreshZeroPlanes() {
    try (Frustum frustum = new Frustum()) {
      frustum.calculatePerspective(projection());
      Plane invalid = frustum.getPlane(6);
      Vector3 normal = new Vector3(9, 9, 9);
      invalid.getNormal(normal);
      assertVector(0, 0, 0, normal);
      invalid.set(1, 2, 3, 4);
      Plane again = frustum.getPlane(-1);
      assertNotSame(invalid, again);
      assertEquals(0f, again.getDistance(), "the invalid plane cannot be changed from Java");
      assertEquals(0f, frustum.getPlane(Integer.MIN_VALUE).getDistance());
      invalid.close();
      again.close();
    }
  }

  @Test
  void planesAndRectanglesIgnoreMissingArguments() {
    try (Plane x = new Plane(); Plane z = new Plane(); Rectangle r = new Rectangle()) {
      x.set(new Vector3(1, 0, 0), 1);
      z.set(x);
      Vector3 out = new Vector3(9, 9, 9);
      assertFalse(x.getPlaneIntersection(z, z, out));
      assertVector(0, 0, 0, out);
      assertFalse(x.getPlaneIntersection(null, z, out));
      assertEquals(0f, x.getDistanceToPoint(null));

      r.set(new Vector3(0, 2, -1), new Vector3(4, 2, -1), new Vector3(4, 0, -3),
          new Vector3(0, 0, -3));
      r.set(null, out, out, out);
      assertEquals(4f, r.getWidth(), 1e-6f);
    }
  }

  @Test
  void raysTakeAndGiveJavaVectors() {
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
