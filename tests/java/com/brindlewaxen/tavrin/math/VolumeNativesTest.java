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

/** The AABB, Plane, Frustum and Rectangle natives. */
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
  void boxesGrowCopyAndPrint() {
    try (AABB box = new AABB(); AABB other = new AABB()) {
      Vector3 out = new Vector3(9, 9, 9);
      assertSame(out, box.getCenter(out));
      assertVector(0, 0, 0, out);
      assertNull(box.getCenter(null));

      box.addPoint(1, 2, 3);
      assertVector(1, 2, 3, box.getMin(new Vector3()));
      assertVector(1, 2, 3, box.getMax(new Vector3()));
      box.expand(other); // empty: nothing
      other.set(new Vector3(-1, 0, 0), new Vector3(0, 4, 1));
      box.addVolume(other);
      assertVector(-1, 0, 0, box.getMin(new Vector3()));
      assertVector(1, 4, 3, box.getMax(new Vector3()));
      assertEquals(2f, box.getWidthX());
      assertVector(1, 2, 1.5f, box.getHalfWidths(new Vector3()));

      box.set(null, new Vector3());
      box.set((AABB) null);
      box.expand(null);
      assertVector(1, 4, 3, box.getMax(new Vector3()));

      BoundingVolume copy = box.copy();
      assertTrue(copy instanceof AABB);
      box.clear();
      assertVector(1, 4, 3, ((AABB) copy).getMax(new Vector3()));
      copy.close();

      box.set(0, 0, 0, 1, 1, 1);
      assertEquals("AABB:(0.000000,0.000000,0.000000)-(1.000000,1.000000,1.000000)",
          box.toString());
      box.set(-1, -1, -1, 1, 1, 1);
      try (Transform t = new Transform()) {
        box.transform(t.rotate(45, 0, 0, 1));
      }
      assertEquals(2 * (float) Math.sqrt(2), box.getWidthX(), 1e-5f);
    }
  }

  @Test
  void frustumCullsAndKeepsItsPlanes() {
    Frustum frustum = new Frustum();
    try (AABB box = new AABB()) {
      frustum.calculatePerspective(projection(), Matrix4.identity());
      Vector3 corner = new Vector3();
      frustum.getNearTopLeft(corner);
      assertVector(-1, 1, -1, corner);
      frustum.getNearBottomRight(corner);
      assertVector(1, -1, -1, corner);

      box.set(-0.5f, -0.5f, -5.5f, 0.5f, 0.5f, -4.5f);
      assertEquals(BoundingVolume.INSIDE, frustum.intersectsWith(box));
      assertEquals(BoundingVolume.INSIDE, box.intersectsWith(frustum));
      assertEquals(BoundingVolume.INSIDE, frustum.intersectsWith((BoundingVolume) box));
      Matrix4 far = Matrix4.identity();
      far.v[14] = -5;
      assertEquals(BoundingVolume.INTERSECTING, frustum.intersectsWith(box, far));
      try (Transform t = new Transform()) {
        t.translate(0, 0, -20);
        assertEquals(BoundingVolume.OUTSIDE, frustum.intersectsWith(box, t));
        // Moving the frustum along with the box keeps the answer.
        frustum.transform(t);
        box.transform(t);
        assertEquals(BoundingVolume.INSIDE, frustum.intersectsWith(box));
      }
      assertEquals(0, frustum.intersectsWith((BoundingVolume) null));
      assertEquals(0, frustum.intersectsWith(box, (Matrix4) null));

      // The plane peers are views of the frustum's own planes.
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
      assertEquals(0f, invalid.getDistance());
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
  void planesMeetOrSayNo() {
    try (Plane x = new Plane(); Plane y = new Plane(); Plane z = new Plane()) {
      x.set(new Vector3(1, 0, 0), 1);
      y.calculate(new Vector3(0, 2, 0), new Vector3(0, 2, 1), new Vector3(1, 2, 0));
      z.set(0, 0, 1, 3);
      Vector3 out = new Vector3();
      assertTrue(x.getPlaneIntersection(y, z, out));
      assertVector(1, 2, 3, out);
      assertEquals(4f, z.getDistanceToPoint(new Vector3(0, 0, 7)), 1e-6f);

      z.set(x);
      out.set(9, 9, 9);
      assertFalse(x.getPlaneIntersection(y, z, out));
      assertVector(0, 0, 0, out);
      assertFalse(x.getPlaneIntersection(null, z, out));
      assertEquals(0f, x.getDistanceToPoint(null));
    }
  }

  @Test
  void rectangleFromCorners() {
    try (Rectangle r = new Rectangle()) {
      r.set(new Vector3(0, 2, -1), new Vector3(4, 2, -1), new Vector3(4, 0, -3),
          new Vector3(0, 0, -3));
      assertEquals(4f, r.getWidth(), 1e-6f);
      assertEquals(-2f, r.getCenterZ(), 1e-6f);
      Vector3 v = new Vector3();
      r.getDownDir(v);
      float s = (float) Math.sqrt(0.5);
      assertVector(0, -s, -s, v);
      r.set(null, v, v, v);
      assertEquals(4f, r.getWidth(), 1e-6f);
    }
  }
}
