package com.brindlewaxen.tavrin;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.math.AABB;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.math.Vector4;
import com.brindlewaxen.tavrin.render.RenderState;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The SceneNode, Light and LightSource natives: peers, trees, lists and strings from Java. */
class SceneNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static Vector3 origin(SceneNode node) {
    Matrix4 m = new Matrix4();
    node.getWorldTransform().getMatrix(m);
    return new Vector3(m.v[12], m.v[13], m.v[14]);
  }

  @Test
  void theTreeLivesNativelyAndPeersComeBack() {
    SceneNode root = new SceneNode();
    SceneNode child = new SceneNode();
    child.setName("h\u00e9llo\u0000w\u00f6rld");
    root.addChild(child).addChild(0, new SceneNode());
    assertEquals(2, root.getChildCount());
    assertSame(child, root.getChild(1), "a live peer is handed back, not a new one");
    assertNull(root.getChild(2));
    assertNull(root.getChild(-1));
    assertEquals("h\u00e9llo\u0000w\u00f6rld", child.getName());
    assertSame(child, root.findChild("h\u00e9llo\u0000w\u00f6rld"));

    // A node lives on natively after its peer is closed while its parent holds
    // it; a new peer stands for it.
    SceneNode grandchild = new SceneNode();
    child.addChild(grandchild);
    root.getTransform().translate(0, 1, 0);
    child.getTransform().translate(2, 0, 0);
    child.close();
    SceneNode parent = grandchild.getParent();
    assertNotNull(parent);
    assertSame(root, parent.getParent());
    assertTrue(root.isAncestor(grandchild));
    assertFalse(grandchild.isAncestor(root));
    assertEquals(1f, origin(grandchild).y, 1e-6f);
    assertEquals(2f, origin(grandchild).x, 1e-6f);

    root.removeChild(parent).removeChild(5);
    assertNull(parent.getParent());
    assertEquals(1, root.getChildCount());

    // Closing a root's peer drops the tree; the children left become roots.
    root.close();
    assertEquals(0f, origin(parent).y, 1e-6f);
    parent.close();
    assertNull(grandchild.getParent(), "its parent died with the last reference");
    grandchild.close();
  }

  @Test
  void boundsAndRenderStatesFromJava() {
    try (SceneNode root = new SceneNode(); SceneNode child = new SceneNode();
        AABB box = new AABB()) {
      box.set(0, 0, 0, 1, 1, 1);
      child.setBoundingVolume(box);
      box.set(5, 5, 5, 6, 6, 6); // the node keeps its own copy
      child.getTransform().translate(1, 0, 0);
      root.addChild(child);
      root.getTransform().scale(2);
      AABB world = (AABB) root.getWorldBoundingVolume();
      Vector3 min = world.getMin(new Vector3());
      Vector3 max = world.getMax(new Vector3());
      assertEquals(2f, min.x, 1e-6f);
      assertEquals(4f, max.x, 1e-6f);
      assertEquals(2f, max.y, 1e-6f);
      assertTrue(root.toString().contains("WorldAABB: AABB:("), root.toString());

      RenderState own = root.getRenderState();
      own.setCullFace(0x404);
      assertEquals(0x404, child.getAccumulatedRenderState().getCullFace());
    }
  }

  @Test
  void lightsFromJava() {
    try (SceneNode node = new SceneNode(); SceneNode below = new SceneNode();
        LightSource source = new LightSource(); Light light = new Light()) {
      light.setType(Light.TYPE_POSITIONED);
      light.setPosition(new Vector3(1, 0, 0));
      light.setDiffuse(1, 0.5f, 0.25f, 1);
      light.setName("k\u00fcche");
      assertEquals("k\u00fcche", light.getName());
      Vector4 diffuse = new Vector4();
      light.getDiffuse(diffuse);
      assertEquals(0.5f, diffuse.y);
      assertSame(source, source.setLight(light));
      assertSame(light, source.getLight());
      source.getTransform().translate(0, 3, 0);
      node.addChild(source);
      node.getTransform().translate(0, 0, 4);
      Vector3 position = new Vector3();
      source.getWorldPosition(position);
      assertEquals(1f, position.x, 1e-6f);
      assertEquals(3f, position.y, 1e-6f);
      assertEquals(4f, position.z, 1e-6f);

      // A light set twice is listed twice, and the listing ends.
      node.addChild(below);
      node.setLight(source, true);
      node.setLight(source, false);
      List<LightSource> lights = new ArrayList<LightSource>();
      node.getLights(lights);
      assertEquals(2, lights.size());
      assertSame(source, lights.get(0));
      List<SceneNode> accumulated = new ArrayList<SceneNode>();
      below.getAccumulatedLightSources(accumulated);
      assertEquals(1, accumulated.size(), "the entry switched off adds nothing");
      assertTrue(node.hasLight(source));
      assertTrue(node.isLightOn(source), "the first entry decides");

      // A list that refuses additions throws in Java; nothing breaks natively.
      assertThrows(UnsupportedOperationException.class,
          () -> node.getLights(Collections.<LightSource>emptyList()));
      node.removeLight(source);
      node.removeLight(source);
      assertFalse(node.hasLight(source));
      lights.clear();
      node.getLights(lights);
      assertTrue(lights.isEmpty());
    }
  }
}
