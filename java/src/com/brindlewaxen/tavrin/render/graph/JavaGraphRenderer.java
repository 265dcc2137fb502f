package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link GraphRenderer} written in Java: a renderer node makes
 * one around such a renderer, and {@code RendererNode.getRenderer()} answers it. Each
 * method calls the same method of the wrapped renderer with the same arguments; one
 * without a wrapped renderer (or closed) does nothing and answers 0 or null.
 */
public final class JavaGraphRenderer extends NativeClass implements GraphRenderer {
  /** Wraps a native renderer; called from runtime/NativeClass.cpp. */
  private JavaGraphRenderer(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native Camera getCamera();

  @Override
  public native void setCamera(Camera camera);

  @Override
  public native int getTypeField();

  @Override
  public native void preProcess(RenderContext context);

  @Override
  public native void render(RenderContext context);

  @Override
  public native void traverse(TraverseContext context);
}
