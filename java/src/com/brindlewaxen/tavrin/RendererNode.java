package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.render.graph.GraphRenderer;

/**
 * The scene node that hosts a {@link GraphRenderer}, and through it the camera, for the
 * subtree below it. The render manager finds renderer nodes in visible subtrees and lets
 * their renderers draw their subtrees.
 */
public class RendererNode extends SceneNode {
  /** A new renderer node without renderer. */
  public RendererNode() {
    super(alloc());
    init();
  }

  /** Wraps a native node; called from runtime/NativeClass.cpp. */
  protected RendererNode(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Sets the renderer: one of the library's renderers as it is, any other implementation
   * wrapped in a {@link com.brindlewaxen.tavrin.render.graph.JavaGraphRenderer} that holds it
   * strongly. Null removes the renderer. The next traverse rebuilds the renderer tree.
   */
  public native void setRenderer(GraphRenderer renderer);

  /**
   * The renderer, or null: a renderer written in Java is answered by its wrapper, a
   * {@link com.brindlewaxen.tavrin.render.graph.JavaGraphRenderer}.
   */
  public native GraphRenderer getRenderer();

  /** The renderer's camera, or null. */
  public native Camera getCamera();
}
