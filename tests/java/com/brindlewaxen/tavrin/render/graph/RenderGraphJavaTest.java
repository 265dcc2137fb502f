package com.brindlewaxen.tavrin.render.graph;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.RendererNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.testing.CountingListener;
import com.brindlewaxen.tavrin.testing.CountingRenderer;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Renderers and the frame-dirty listener as Java code meets them. */
class RenderGraphJavaTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void javaRenderersAreWrappedAndLibraryRenderersAreNot() {
    RendererNode node = new RendererNode();
    Camera camera = new Camera();
    CountingRenderer mine = new CountingRenderer(GraphRenderer.MAIN, camera);
    node.setRenderer(mine);
    GraphRenderer wrapper = node.getRenderer();
    assertTrue(wrapper instanceof JavaGraphRenderer);
    assertEquals(GraphRenderer.MAIN, wrapper.getTypeField(), "forwards to the Java renderer");
    assertSame(camera, node.getCamera());
    wrapper.setCamera(null);
    assertNull(mine.camera);

    DefaultRenderer library = new DefaultRenderer();
    node.setRenderer(library);
    assertSame(library, node.getRenderer());
    assertEquals(5, library.getTypeField());
    node.setRenderer(null);
    assertNull(node.getRenderer());
  }

  @Test
  void theListenerHearsTheFirstChangeOnly() {
    RenderManager manager = new RenderManager();
    CountingListener listener = new CountingListener();
    manager.setFrameDirtyListener(listener);
    SceneNode root = new SceneNode();
    manager.traverse(root);
    int calls = listener.calls;
    root.setVisible(false);
    root.setVisible(true);
    assertEquals(calls + 1, listener.calls, "once for a burst, nothing rendered in between");
    assertEquals(0x200, listener.lastMask);
    manager.close();
    root.setVisible(false);
    assertEquals(calls + 1, listener.calls);
  }
}
