package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.LightSource;
import com.brindlewaxen.tavrin.RendererNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.render.RenderBackend;
import com.brindlewaxen.tavrin.render.graph.DefaultRenderer;
import com.brindlewaxen.tavrin.render.graph.RenderManager;

/**
 * Builds, changes and renders a scene frame after frame, dropping the peers of its nodes
 * and lights without closing them, so that the collector takes them while it runs.
 */
public final class SceneChurn {
  private SceneChurn() {}

  public static void run(RenderBackend backend, int frames) {
    RenderManager manager = new RenderManager();
    SceneNode root = new SceneNode();
    root.getRenderState().setDefaults();
    RendererNode host = new RendererNode();
    DefaultRenderer renderer = new DefaultRenderer();
    Camera camera = new Camera();
    camera.setOrthoProjection(0, 10, -1, 1, -1, 1);
    renderer.setCamera(camera);
    host.setRenderer(renderer);
    root.addChild(host);
    for (int frame = 0; frame < frames; ++frame) {
      SceneNode group = new SceneNode();
      LightSource light = new LightSource();
      group.addChild(light);
      for (int i = 0; i < 8; ++i) {
        SceneNode leaf = new SceneNode();
        leaf.setLight(light, true);
        leaf.getTransform().translate(i, 0, -1);
        group.addChild(leaf);
      }
      // A light outside the scene: only the nodes' registrations know it.
      LightSource loose = new LightSource();
      group.setLight(loose, true);
      host.addChild(group);
      new ThreadProbe();
      if (host.getChildCount() > 6) {
        host.removeChild(0);
      }
      host.getTransform().translate(0.01f, 0, 0);
      manager.traverse(root);
      manager.render(backend, null);
      if (frame % 25 == 0) {
        System.gc();
      }
    }
    manager.traverse(null);
  }
}
