package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;

/**
 * Decides how the subtree below a {@link com.brindlewaxen.tavrin.RendererNode} is drawn.
 * The render manager calls it in three phases per frame, on the thread that drives it:
 * {@link #traverse}, {@link #preProcess}, {@link #render}.
 *
 * <p>Implement it in Java to write a renderer of your own: the renderer node wraps it, and
 * native code calls every method below (render/graph/JavaGraphRenderer.cpp). An exception
 * thrown by one of them stops every Java renderer and effect for the rest of the frame and
 * reaches the caller of {@code RenderManager.traverse} or {@code render}.
 */
public interface GraphRenderer {
  /** Bit of {@link #getTypeField()}: enclosing renderers' traversers skip this subtree. */
  int OWNS_SUBTREE = 0x1;
  /** Bit of {@link #getTypeField()}: rendered by its parent's {@code renderDependencies}. */
  int DEPENDENCY = 0x4;
  /** Bit of {@link #getTypeField()}: rendered in the main pass. */
  int MAIN = 0x8;

  /** The renderer's camera, or null to use the enclosing renderer's. */
  Camera getCamera();

  /** The renderer type bits ({@link #OWNS_SUBTREE}, {@link #DEPENDENCY}, {@link #MAIN}). */
  int getTypeField();

  /** Once per frame, before any renderer renders (no target yet). */
  void preProcess(RenderContext context);

  /** Draws; called in the main pass, or by the parent renderer for a dependency. */
  void render(RenderContext context);

  /** Replaces the camera. */
  void setCamera(Camera camera);

  /** Collects the geometry to draw, usually with {@code context.traverse()}. */
  void traverse(TraverseContext context);
}
