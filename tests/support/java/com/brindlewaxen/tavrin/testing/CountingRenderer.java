package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.render.graph.GraphRenderer;
import com.brindlewaxen.tavrin.render.graph.RenderContext;
import com.brindlewaxen.tavrin.render.graph.TraverseContext;

/** A renderer in Java alone that counts the calls native code makes on it. */
public class CountingRenderer implements GraphRenderer {
  public int type;
  public Camera camera;
  public int traverseCalls;
  public int preProcessCalls;
  public int renderCalls;
  /** How often render calls renderDependencies with its camera and target. */
  public int dependencyPasses;
  /** Whether render draws all its items. */
  public boolean drawItems;
  /** The camera of the context of the last render call. */
  public Camera renderCamera;
  /** When set, render counts and then throws. */
  public boolean fail;

  public CountingRenderer(int type, Camera camera) {
    this.type = type;
    this.camera = camera;
  }

  @Override
  public Camera getCamera() {
    return camera;
  }

  @Override
  public int getTypeField() {
    return type;
  }

  @Override
  public void preProcess(RenderContext context) {
    ++preProcessCalls;
  }

  @Override
  public void render(RenderContext context) {
    ++renderCalls;
    renderCamera = context.getCamera();
    if (fail) {
      throw new IllegalStateException("renderer failed");
    }
    for (int i = 0; i < dependencyPasses; ++i) {
      context.renderDependencies(context.getCamera(), context.getRenderTarget());
    }
    if (drawItems) {
      context.render(0, context.getNumRenderItems());
    }
  }

  @Override
  public void setCamera(Camera camera) {
    this.camera = camera;
  }

  @Override
  public void traverse(TraverseContext context) {
    ++traverseCalls;
    context.traverse();
  }
}
