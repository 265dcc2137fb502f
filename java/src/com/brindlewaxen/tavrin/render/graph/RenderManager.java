package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.render.RenderBackend;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.render.RenderTarget;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.util.CustomUniform;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * Turns a scene into frames. Each frame is two calls on the thread that owns the scene:
 * {@link #traverse} finds the {@link com.brindlewaxen.tavrin.RendererNode}s and lets each
 * renderer collect its visible geometry; {@link #render} then records the frame into a
 * backend. When nothing changed since the last frame, traverse does nothing, and render
 * draws two more frames and then skips (it begins the frame in the backend but records
 * nothing), until something changes or {@link #setFrameDirty()} is called.
 *
 * <p>The first thread that calls {@code traverse} becomes the scene thread: from then on,
 * peers collected without {@code close()} are released on it (see {@link NativeClass}).
 *
 * <p>A Java renderer or effect that throws stops every Java call for the rest of the frame;
 * native renderers and the backend's end of frame still run, and the exception reaches the
 * caller. On a closed manager every method does nothing.
 */
public class RenderManager extends NativeClass {
  /** A new manager without root or listener. */
  public RenderManager() {
    super(alloc());
    init();
  }

  /** Wraps a native manager; called from runtime/NativeClass.cpp. */
  protected RenderManager(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Phase one of a frame: resets the scene's pending changes, rebuilds the renderer tree
   * when nodes were added, removed, shown or hidden or a renderer was set, and lets each
   * renderer collect its geometry. A null root empties the renderer tree. The manager keeps
   * a reference to the root.
   */
  public native void traverse(SceneNode root);

  /** Phase two: records the frame into {@code backend}, drawing into {@code target}. */
  public native void render(RenderBackend backend, RenderTarget target);

  /** Makes the next traverse rebuild the renderer tree and the next frame render. */
  public native void setFrameDirty();

  /**
   * Sets the listener that hears the first change after each rendered frame; null removes
   * it. Held weakly: keep your own reference.
   */
  public native void setFrameDirtyListener(FrameDirtyListener listener);

  /**
   * The context a renderer renders with; made by the manager for the length of one
   * renderer call. One kept beyond it, or made otherwise, does nothing.
   */
  public static class RenderContextImpl extends NativeClass implements RenderContext {
    /** Wraps a native context; called from runtime/NativeClass.cpp. */
    protected RenderContextImpl(long address) {
      super(address);
    }

    private static native long alloc();

    @Override
    public native RenderBackend getBackend();

    @Override
    public native Camera getCamera();

    @Override
    public native Camera getParentCamera();

    @Override
    public native int getNumRenderItems();

    @Override
    public native GeometryNode getRenderItem(int index);

    @Override
    public native RenderTarget getRenderTarget();

    @Override
    public native void render(int first, int count);

    @Override
    public native void render(int first, int count, Camera camera);

    @Override
    public native void render(int first, int count, Camera camera, RenderTarget target);

    @Override
    public native void render(
        int first, int count, Camera camera, RenderTarget target, Material material);

    @Override
    public native void render(int first, int count, Camera camera, RenderTarget target,
        Material material, RenderState state);

    @Override
    public native void render(int first, int count, Camera camera, RenderTarget target,
        Material material, RenderState state, ShaderProgram program);

    @Override
    public native void render(GeometryNode node);

    @Override
    public native void render(GeometryNode node, Camera camera);

    @Override
    public native void render(GeometryNode node, Camera camera, RenderTarget target);

    @Override
    public native void render(
        GeometryNode node, Camera camera, RenderTarget target, Material material);

    @Override
    public native void render(GeometryNode node, Camera camera, RenderTarget target,
        Material material, RenderState state);

    @Override
    public native void render(GeometryNode node, Camera camera, RenderTarget target,
        Material material, RenderState state, ShaderProgram program);

    @Override
    public native void renderDependencies(Camera camera, RenderTarget target);

    @Override
    public native void clearTarget(RenderTarget target, int flags, int stencil, float depth,
        float red, float green, float blue, float alpha);

    @Override
    public native void setCustomUniform(CustomUniform uniform);
  }

  /**
   * The context a renderer collects its geometry with; made by the manager for the length
   * of one traverse call. One kept beyond it, or made otherwise, does nothing.
   */
  public static class TraverseContextImpl extends NativeClass implements TraverseContext {
    /** Wraps a native context; called from runtime/NativeClass.cpp. */
    protected TraverseContextImpl(long address) {
      super(address);
    }

    private static native long alloc();

    @Override
    public native Camera getCamera();

    @Override
    public native Camera getParentCamera();

    @Override
    public native SceneNode getRoot();

    @Override
    public native void traverse();

    @Override
    public native void traverse(Camera camera);

    @Override
    public native void traverse(Traverser traverser, Camera camera);
  }
}
