package com.brindlewaxen.tavrin.render;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.material.Material;

import com.brindlewaxen.tavrin.geometry.VertexBuffer;
import com.brindlewaxen.tavrin.graphicsdata.texture.TextureData;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.texture.Texture;
import com.brindlewaxen.tavrin.util.CustomUniform;
import com.brindlewaxen.tavrin.util.NativeClass;
import java.nio.ByteBuffer;
import java.util.IdentityHashMap;
import java.util.Map;

/**
 * The OpenGL ES 2.0 backend. Work is recorded on the application thread (the one
 * that builds and renders the scene) and replayed later on the GL thread, the
 * thread that owns the GL context.
 *
 * <p>GL thread: call {@link #onSurfaceCreated()} whenever a new context is current
 * (at start and after every loss; that thread becomes the GL thread), then
 * {@link #runFrame()} once per frame, and {@link #destroy()} before the context
 * goes. Application thread: record a frame (clears, resource work, draws), then
 * {@link #frameCompleted()}. Deletes may come from any thread.
 *
 * <p>Waits ({@link #beginWaitCompletion()}, {@link #mapVertexBuffer}) block until
 * the GL thread caught up; on the GL thread itself, before the first
 * {@code onSurfaceCreated} and after {@code destroy} they do not wait. After
 * {@code destroy} nothing is recorded until the next {@code onSurfaceCreated}.
 * On a closed backend every method does nothing and answers 0, false or null.
 */
public class GLES20QueuedRenderBackend extends RenderBackend {
  /** Java texture data of uploads still queued, with how often each is queued. */
  private final Map<Object, int[]> mTextureDataRefs = new IdentityHashMap<Object, int[]>();

  /** A new backend with its default render target. */
  public GLES20QueuedRenderBackend() {
    super(alloc());
    init();
  }

  /** Wraps a native backend; called from runtime/NativeClass.cpp. */
  protected GLES20QueuedRenderBackend(long address) {
    super(address);
  }

  private static native long alloc();

  /** GL thread: a new context is current; every GPU object comes back on its next use. */
  public native void onSurfaceCreated();

  /** GL thread: the surface changed size (nothing to do here: viewports come with draws). */
  public native void onSurfaceChanged(int width, int height);

  /**
   * GL thread: replays one recorded frame, blocking until its end is recorded. Returns
   * at once before {@link #onSurfaceCreated()} and after {@link #destroy()}. A Java
   * exception thrown by a callback during the replay (texture data, say) is rethrown
   * here once the frame has finished.
   */
  public native void runFrame();

  /** Application thread: ends the recorded frame; the GL thread's next runFrame replays it. */
  public native void frameCompleted();

  /** GL thread: runs what is queued and forgets every GPU object; the context is going. */
  public native void destroy();

  /** Application thread: drops the queued draws; they are skipped unread. */
  public native void purgeDraws();

  /** Draws recorded in the last frame that was ended. */
  public native int getNumDrawCallsLastFrame();

  /** The window's target (id 0); it starts dirty. */
  public native RenderTarget getDefaultRenderTarget();

  /**
   * Application thread: clears the buffers mask names ({@code GL_COLOR_BUFFER_BIT},
   * {@code GL_DEPTH_BUFFER_BIT}, {@code GL_STENCIL_BUFFER_BIT}) of the target, each
   * whole, with the given values, and marks the target clean. Null does nothing.
   */
  public native void clearRenderTarget(RenderTarget target, int mask, int stencil, float depth,
      float red, float green, float blue, float alpha);

  /**
   * Application thread: records one draw of a node's mesh with its accumulated render
   * state, seen through camera, into target (null: the window). The program may be null
   * (the material's shader is used). Only the parts of the node's draw record whose
   * sources changed are copied again. Nothing is recorded when an argument but the
   * program is missing, without a program, or for a mesh that cannot be drawn safely
   * (an entry without its buffer, indices past the vertices). Normally called by the
   * render manager.
   */
  public native void draw(RenderTarget target, RenderState state, Camera camera,
      GeometryNode node, Mesh mesh, Material material, ShaderProgram program);

  /** Application thread: uploads a copy of the buffer's bytes as they are now. */
  public native void createVertexBuffer(VertexBuffer buffer);

  /** Any thread: deletes the buffer's GPU copy. */
  public native void deleteVertexBuffer(VertexBuffer buffer);

  /**
   * Application thread: the buffer's GPU memory for writing, blocking until the GL
   * thread mapped it; null when mapped already, on the GL thread, or when GL fails.
   * The buffer is valid until {@link #unmapVertexBuffer}.
   */
  public native ByteBuffer mapVertexBuffer(VertexBuffer buffer);

  /** Application thread: unmaps a mapped buffer, blocking; false when it was not mapped. */
  public native boolean unmapVertexBuffer(VertexBuffer buffer);

  /** Application thread: makes the GPU program (a new handle each time). */
  public native void createShaderProgram(ShaderProgram program);

  /** Any thread: deletes the program's GPU program. */
  public native void deleteShaderProgram(ShaderProgram program);

  /** Application thread: creates the GPU texture and uploads its data on the GL thread. */
  public native void createTexture(Texture texture);

  /** Any thread: deletes the GPU texture. */
  public native void deleteTexture(Texture texture);

  /**
   * Application thread: makes the framebuffer of its current attachments (a new
   * handle each time; attached textures not yet created are created first).
   */
  public native void createFrameBuffer(FrameBuffer frameBuffer);

  /** Any thread: deletes the framebuffer's GL framebuffer. */
  public native void deleteFrameBuffer(FrameBuffer frameBuffer);

  /** Application thread: makes the render buffer (a new handle each time). */
  public native void createRenderBuffer(RenderBuffer renderBuffer);

  /** Any thread: deletes the GPU render buffer. */
  public native void deleteRenderBuffer(RenderBuffer renderBuffer);

  /**
   * Application thread: queues a query of the texture's GL name; the GL thread writes
   * it into ids[0] and 0 into ids[1] (what fits). Wait for it with
   * {@link #beginWaitCompletion()} and {@link #endWaitCompletion(long)}.
   */
  public native void getTextureId(Texture texture, int[] ids);

  /** Application thread: a value every program with the uniform's mapping gets. */
  public native void setCustomUniform(CustomUniform uniform);

  /**
   * Queues a signal and returns a wait handle for {@link #endWaitCompletion(long)};
   * 0 when there is nothing to wait for. End each handle once, on any thread.
   */
  public native long beginWaitCompletion();

  /** Blocks until the GL thread ran everything queued before the handle was made. */
  public native void endWaitCompletion(long handle);

  /** Queues a query: length[0] the binary length, length[1] the GL error (what fits). */
  public native void getShaderProgramBinaryLength(ShaderProgram program, int[] length);

  /**
   * Queues a query: the binary into bytes (what fits), ints[0] its format and ints[1]
   * the GL error.
   */
  public native void getShaderProgramBinary(ShaderProgram program, byte[] bytes, int[] ints);

  /**
   * Keeps a Java texture data reachable while an upload of it is queued. Called by
   * native code (render/gles20/GLES20QueuedRenderBackend.cpp) on the recording thread.
   */
  private void _keepTextureDataRef(TextureData data) {
    if (data == null) {
      return;
    }
    synchronized (mTextureDataRefs) {
      int[] count = mTextureDataRefs.get(data);
      if (count == null) {
        mTextureDataRefs.put(data, new int[] {1});
      } else {
        ++count[0];
      }
    }
  }

  /**
   * Lets go of one queued upload's reference. Called by native code
   * (render/gles20/GLES20QueuedRenderBackend.cpp) on the GL thread.
   */
  private void _releaseTextureDataRef(TextureData data) {
    if (data == null) {
      return;
    }
    synchronized (mTextureDataRefs) {
      int[] count = mTextureDataRefs.get(data);
      if (count != null && --count[0] <= 0) {
        mTextureDataRefs.remove(data);
      }
    }
  }

  /** How many queued uploads hold this texture data (for tests and diagnostics). */
  public int getTextureDataRefCount(TextureData data) {
    synchronized (mTextureDataRefs) {
      int[] count = mTextureDataRefs.get(data);
      return count != null ? count[0] : 0;
    }
  }

  /**
   * The window's default framebuffer as a render target. Its dirty flag belongs to the
   * application thread: the frame loop sets it before recording each frame, and a
   * clear or a draw into it resets it.
   */
  public static class ScreenTarget extends NativeClass implements RenderTarget {
    /** Wraps the native target; called from runtime/NativeClass.cpp. */
    protected ScreenTarget(long address) {
      super(address);
    }

    /** 0, the window's framebuffer. */
    @Override
    public native int getId();

    @Override
    public native boolean isDirty();

    @Override
    public native void setDirty(boolean dirty);
  }
}
