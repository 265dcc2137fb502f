package com.brindlewaxen.tavrin.render;

import com.brindlewaxen.tavrin.texture.Texture;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * An offscreen render target made of colour attachments (index i is
 * {@code GL_COLOR_ATTACHMENT0 + i}), an optional depth attachment and an optional
 * stencil attachment, each backed by a {@link Texture} or a {@link RenderBuffer}.
 *
 * <p>Build it first (attachments, size), then {@link #create(RenderBackend)} it.
 * Every creation gives the framebuffer a new client handle and gives the old one
 * back; attachments changed afterwards reach the GPU only with the next creation.
 * A texture or render buffer without a handle gets one when its framebuffer is
 * created. The GL framebuffer is made on the GL thread and made again after the GL
 * context was lost; its completeness is not checked.
 *
 * <p>The framebuffer holds its attachments natively, so their Java objects may be
 * closed once attached. Closing the last holder deletes the GL framebuffer. The size
 * is kept for the application; draws take their viewport from the camera. A new
 * framebuffer is not dirty: set {@link #setDirty(boolean)} to have the next draw into
 * it clear it first. Set up on the application thread; on a closed framebuffer every
 * method does nothing and answers 0, false or null.
 */
public class FrameBuffer extends NativeClass implements RenderTarget {
  /**
   * One attachment of a framebuffer: a texture (drawn into at a mip level) or a
   * render buffer. A texture wins when both are set. Setting one backing leaves the
   * other as it is. On a closed attachment every method does nothing and answers 0
   * or null.
   */
  public static class FrameBufferObject extends NativeClass {
    /** Attachment type of one backed by a texture. */
    public static final int TYPE_TEXTURE = 1;
    /** Attachment type of one backed by a render buffer alone. */
    public static final int TYPE_RENDER_BUFFER = 2;

    /** A new attachment without a backing, at mip level 0. */
    public FrameBufferObject() {
      super(alloc());
      init();
    }

    /** Wraps a native attachment; called from runtime/NativeClass.cpp. */
    protected FrameBufferObject(long address) {
      super(address);
    }

    private static native long alloc();

    /** The texture to draw into, or null for none; a closed texture changes nothing. */
    public native void setTexture(Texture texture);

    /** The texture, or null. */
    public native Texture getTexture();

    /** The render buffer to draw into, or null for none; a closed one changes nothing. */
    public native void setRenderBuffer(RenderBuffer renderBuffer);

    /** The render buffer, or null. */
    public native RenderBuffer getRenderBuffer();

    /** The texture level drawn into. */
    public native void setMipLevel(int level);

    /** The texture level drawn into, 0 by default. */
    public native int getMipLevel();

    /** {@link #TYPE_TEXTURE} when a texture is set, else {@link #TYPE_RENDER_BUFFER}. */
    public native int getFboType();
  }

  /** A new framebuffer without attachments, of size 0 x 0, not created, not dirty. */
  public FrameBuffer() {
    super(alloc());
    init();
  }

  /** A new framebuffer of the given size in pixels. */
  public FrameBuffer(int width, int height) {
    this();
    setWidth(width);
    setHeight(height);
  }

  /** Wraps a native framebuffer; called from runtime/NativeClass.cpp. */
  protected FrameBuffer(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Creates the GL framebuffer of the current attachments through the backend, under
   * a new handle; a framebuffer created before gives its old handle back first. Null
   * or a closed backend does nothing.
   */
  public native void create(RenderBackend backend);

  /** Whether a backend created this framebuffer. */
  public native boolean isCreated();

  /** The backend's client handle of this framebuffer, 0 before creation. */
  @Override
  public native int getId();

  /** Stores the width in pixels. */
  public native void setWidth(int width);

  /** The width in pixels. */
  public native int getWidth();

  /** Stores the height in pixels. */
  public native void setHeight(int height);

  /** The height in pixels. */
  public native int getHeight();

  /** Whether the next draw into this framebuffer clears it first. */
  @Override
  public native boolean isDirty();

  /** Sets the dirty flag; a draw or a clear into this framebuffer resets it. */
  @Override
  public native void setDirty(boolean dirty);

  /**
   * Appends a colour attachment drawing into level 0 of the texture; null or a
   * closed texture adds nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer addColorBuffer(Texture texture) {
    _addColorBuffer(texture);
    return this;
  }

  /**
   * Appends a colour attachment drawing into the given level of the texture; null or
   * a closed texture adds nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer addColorBuffer(Texture texture, int mipLevel) {
    _addColorBuffer(texture, mipLevel);
    return this;
  }

  /**
   * Appends a colour attachment backed by the render buffer; null or a closed one
   * adds nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer addColorBuffer(RenderBuffer renderBuffer) {
    _addColorBuffer(renderBuffer);
    return this;
  }

  /**
   * Appends a colour attachment backed by the render buffer, storing mipLevel as the
   * attachment's level; null or a closed one adds nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer addColorBuffer(RenderBuffer renderBuffer, int mipLevel) {
    _addColorBuffer(renderBuffer, mipLevel);
    return this;
  }

  /**
   * A new depth attachment backed by the texture; null removes the depth attachment,
   * a closed texture changes nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer setDepthBuffer(Texture texture) {
    _setDepthBuffer(texture);
    return this;
  }

  /**
   * A new depth attachment backed by the render buffer; null removes the depth
   * attachment, a closed render buffer changes nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer setDepthBuffer(RenderBuffer renderBuffer) {
    _setDepthBuffer(renderBuffer);
    return this;
  }

  /**
   * A new stencil attachment backed by the render buffer; null removes the stencil
   * attachment, a closed render buffer changes nothing.
   *
   * @return this framebuffer
   */
  public FrameBuffer setStencilBuffer(RenderBuffer renderBuffer) {
    _setStencilBuffer(renderBuffer);
    return this;
  }

  private native void _addColorBuffer(Texture texture);

  private native void _addColorBuffer(Texture texture, int mipLevel);

  private native void _addColorBuffer(RenderBuffer renderBuffer);

  private native void _addColorBuffer(RenderBuffer renderBuffer, int mipLevel);

  private native void _setDepthBuffer(Texture texture);

  private native void _setDepthBuffer(RenderBuffer renderBuffer);

  private native void _setStencilBuffer(RenderBuffer renderBuffer);

  /** The number of colour attachments. */
  public native int getNbrColorBuffers();

  /**
   * The colour attachment at index, or null for an index outside the list. Changes
   * to it reach the GPU with the next {@link #create(RenderBackend)}.
   */
  public native FrameBufferObject getColorBuffer(int index);

  /** The depth attachment, or null. */
  public native FrameBufferObject getDepthBuffer();

  /** The stencil attachment, or null. */
  public native FrameBufferObject getStencilBuffer();
}
