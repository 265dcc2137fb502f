package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The standard renderer: collects its subtree, renders its dependencies into its target,
 * then draws its items; a target nothing was drawn into is cleared with the clear values
 * of its renderer node's accumulated render state. It owns its subtree and is a dependency
 * renderer (type 0x5). On a closed renderer every method does nothing and answers 0 or
 * null.
 */
public class DefaultRenderer extends NativeClass implements GraphRenderer {
  /** A new renderer without a camera. */
  public DefaultRenderer() {
    super(alloc());
    init();
  }

  /** Wraps a native renderer; called from runtime/NativeClass.cpp. */
  protected DefaultRenderer(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native int getTypeField();

  /** Does nothing; a context made in Java alone is ignored by every phase. */
  @Override
  public native void preProcess(RenderContext context);

  @Override
  public native void render(RenderContext context);

  @Override
  public native void traverse(TraverseContext context);

  @Override
  public native Camera getCamera();

  @Override
  public native void setCamera(Camera camera);
}
