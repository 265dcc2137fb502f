package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.SceneNode;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Picking from Java: the tester's natives and the camera's screen hit test. */
class IntersectionTesterTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static SceneNode box(float minZ, float maxZ) {
    SceneNode node = new SceneNode();
    AABB box = new AABB();
    box.set(-1, -1, minZ, 1, 1, maxZ);
    node.setBoundingVolume(box);
    return node;
  }

  @Test
  void peersComeBackInOrderAndMissesWriteZero() {
    SceneNode root = new SceneNode();
    SceneNode far = box(-9, -8);
    SceneNode near = box(-4, -3);
    root.addChild(far).addChild(near);
    Ray ray = new Ray();
    ray.setDirection(0, 0, -2);
    IntersectionTester tester = new IntersectionTester();

    List<SceneNode> hits = new ArrayList<SceneNode>();
    tester.findAllLeafIntersections(ray, root, hits, IntersectionTester.SORT_NEAREST_FIRST, true);
    assertEquals(Arrays.asList(near, far), hits);
    hits.clear();
    tester.findAllLeafIntersections(ray, root, hits, IntersectionTester.SORT_NONE, true);
    assertEquals(Arrays.asList(far, near), hits);

    Vector3 point = new Vector3(7, 7, 7);
    assertSame(near, tester.findLeafIntersection(ray, root, point, true));
    assertEquals(-3f, point.z, 1e-6f);
    near.setVisible(false);
    assertSame(far, tester.findLeafIntersection(ray, root, point, true));
    assertSame(near, tester.findLeafIntersection(ray, root, point, false));

    ray.setOrigin(Float.NaN, 0, 0);
    assertNull(tester.findLeafIntersection(ray, root, point, false));
    assertEquals(0f, point.x + point.y + point.z);
  }

  @Test
  void theCameraPicksOnScreen() {
    Camera camera = new Camera();
    camera.setViewPort(0, 0, 100, 100);
    camera.setPerspectiveProjection(1, 100, 90);
    SceneNode root = new SceneNode();
    SceneNode node = box(-6, -5);
    root.addChild(node);
    Vector3 point = new Vector3(7, 7, 7);
    assertSame(node, camera.hitTestScreen(50, 50, root, point));
    assertEquals(-5f, point.z, 1e-5f);
    assertSame(node, camera.hitTestScreen(50, 50, root));
    // Beside the box, and outside the viewport: null, and the point is zeroed.
    assertNull(camera.hitTestScreen(5, 50, root, point));
    assertEquals(0f, point.z);
    point.z = 7;
    assertNull(camera.hitTestScreen(100, 50, root, point));
    assertEquals(0f, point.z);
    camera.close();
    assertNull(camera.hitTestScreen(50, 50, root, point));
  }
}
