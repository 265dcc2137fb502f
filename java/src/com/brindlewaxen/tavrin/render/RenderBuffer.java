package com.brindlewaxen.tavrin.render;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * An offscreen image that a {@link FrameBuffer} draws into without it being sampled
 * later, such as a depth or stencil buffer: its size in pixels and a GL renderbuffer
 * format ({@code GL_DEPTH_COMPONENT16}, {@code GL_RGB565}, {@code GL_STENCIL_INDEX8}
 * ...). A render buffer used by a framebuffer gets its client handle from the
 * backend when the framebuffer is created; its GPU storage is allocated on the GL
 * thread when first used.
 *
 * <p>The framebuffers that use it hold it natively, so it may be closed once it is
 * attached. Closing the last holder deletes the GPU render buffer. Set up on the
 * application thread; on a closed render buffer every method does nothing and
 * answers 0.
 */
public class RenderBuffer extends NativeClass {
  /** A new render buffer of size 0 x 0 and format 0, without a handle. */
  public RenderBuffer() {
    super(alloc());
    init();
  }

  /** A new render buffer of the given size in pixels and GL renderbuffer format. */
  public RenderBuffer(int width, int height, int format) {
    this();
    set(width, height, format);
  }

  /** Wraps a native render buffer; called from runtime/NativeClass.cpp. */
  protected RenderBuffer(long address) {
    super(address);
  }

  private static native long alloc();

  /** Sets the size in pixels and the GL renderbuffer format, used at the next creation. */
  public native void set(int width, int height, int format);

  /**
   * Stores a client handle and the backend that owns it, as a backend does when it
   * creates the render buffer; a null backend stores the handle alone, a closed one
   * changes nothing.
   */
  public native void setId(int id, RenderBackend backend);

  /** The backend's client handle, 0 before creation. */
  public native int getId();

  /** The width in pixels. */
  public native int getWidth();

  /** The height in pixels. */
  public native int getHeight();

  /** The GL renderbuffer format. */
  public native int getFormat();
}
