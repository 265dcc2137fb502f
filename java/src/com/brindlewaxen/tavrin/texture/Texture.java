package com.brindlewaxen.tavrin.texture;

import com.brindlewaxen.tavrin.graphicsdata.texture.TextureData;
import com.brindlewaxen.tavrin.render.RenderBackend;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A GPU texture: its target, format, texel type, size, sampling parameters and
 * flags, and the {@link TextureData} that produces its pixels.
 *
 * <p>Pixels never go up from the application thread. {@link #load(RenderBackend)}
 * asks the backend to create the texture; the backend then calls the data's
 * {@code loadTextureData} on the GL thread, which uploads through a loader
 * context. A new texture is {@code GL_TEXTURE_2D}, {@code GL_RGBA} with
 * {@code GL_UNSIGNED_BYTE} texels, {@code GL_LINEAR} filters, clamped to the edge
 * on both axes, 0 x 0 texels, and not loaded.
 *
 * <p>Enumerants are the OpenGL ES ones ({@code android.opengl.GLES20}), passed to
 * GL unchecked. The parameter setters take effect at the next creation or
 * binding; changes of pixels or data ({@link #setPixelsDirty(boolean)},
 * {@link #setDimens(int, int, boolean)}, {@link #setData(TextureData)},
 * {@link #reload()}) are reported to the materials that use the texture. A
 * texture is set up on the application thread. On a closed texture every method
 * does nothing and answers 0 or false.
 */
public class Texture extends NativeClass {
  /** A new 2D RGBA texture of size 0 x 0, not loaded. */
  public Texture() {
    super(alloc());
    init();
  }

  /** Wraps a native texture; called from runtime/NativeClass.cpp. */
  protected Texture(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Sets the pixel source; null clears it. The native side links a Java
   * implementation only weakly, so this texture keeps it reachable. On a created
   * texture the backend uploads the new data when it next re-creates the texture
   * (after a lost GL context); call {@link #reload()} to upload it now.
   *
   * @return this texture
   */
  public Texture setData(TextureData data) {
    mData = data;
    _setData(data);
    return this;
  }

  /** Keeps a Java pixel source reachable while the texture uses it. */
  private TextureData mData;

  private native void _setData(TextureData data);

  /**
   * Creates the GPU texture through the backend unless it is loaded (created, with
   * clean pixels). Null does nothing.
   */
  public native void load(RenderBackend backend);

  /** Deletes the GPU texture and drops the data; nothing if it was never created. */
  public void release() {
    mData = null;
    _release();
  }

  private native void _release();

  /**
   * Creates the texture again under the same handle, uploading its data anew;
   * without a backend it only marks the pixels dirty.
   */
  public native void reload();

  /** Releases the GPU texture and sets every field back to its default. */
  public native void reset();

  /**
   * Sets the size of level 0 in texels, and whether the pixels must be loaded
   * again.
   */
  public native void setDimens(int width, int height, boolean pixelsDirty);

  /** The wrap modes along s and t ({@code GL_CLAMP_TO_EDGE}, {@code GL_REPEAT}, ...). */
  public native void setWrapMode(int wrapS, int wrapT);

  public native int getWrapModeS();

  public native int getWrapModeT();

  /** {@code GL_TEXTURE_2D}, {@code GL_TEXTURE_CUBE_MAP} or the external image target. */
  public native int getTarget();

  public native void setTarget(int target);

  /** The GL pixel format, used as the internal format too. */
  public native int getFormat();

  public native void setFormat(int format);

  public native int getMinFilter();

  public native void setMinFilter(int filter);

  public native int getMagFilter();

  public native void setMagFilter(int filter);

  /** The GL texel type ({@code GL_UNSIGNED_BYTE}, {@code GL_UNSIGNED_SHORT_5_6_5}, ...). */
  public native int getTexelType();

  public native void setTexelType(int type);

  /** The width of level 0, in texels. */
  public native int getWidth();

  public native void setWidth(int width);

  /** The height of level 0, in texels. */
  public native int getHeight();

  public native void setHeight(int height);

  /** 6 for a cube map, else 1. */
  public native int getNbrLayers();

  /** Bytes per texel of the format and texel type; 0 when unknown. */
  public native int getDepth();

  /** Whether the backend generates the mip levels after each upload. */
  public native boolean isGenerateMipmap();

  public native void setGenerateMipmap(boolean generate);

  /** Whether the data is in a compressed format. */
  public native boolean isCompressed();

  public native void setCompressed(boolean compressed);

  /**
   * Whether the GPU texture was created. Stays true while the pixels are dirty;
   * materials also require clean pixels.
   */
  public native boolean isLoaded();

  /** Whether the pixels must be loaded again. */
  public native boolean isPixelsDirty();

  /** Marks the pixels as needing a load (the next {@code load} creates the texture again). */
  public native void setPixelsDirty(boolean dirty);
}
