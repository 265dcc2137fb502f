package com.brindlewaxen.tavrin.graphicsdata.texture;

import android.graphics.Bitmap;
import com.brindlewaxen.tavrin.util.NativeClass;
import java.nio.ByteBuffer;

/**
 * Uploads the pixels of one texture, handed to
 * {@link TextureData#loadTextureData(TextureLoaderContext)} on the GL thread.
 * Each load goes to GL at once.
 *
 * <p>The context is active only during that callback and only on the thread that
 * runs it: kept and called later, or from another thread, every method does
 * nothing and answers 0 or false.
 *
 * <p>{@code face} is the cube map face, 0 to 5 (+X, -X, +Y, -Y, +Z, -Z), and 0 for
 * other textures; {@code level} the mip level, 0 to 30, whose size is the
 * texture's size halved {@code level} times (at least 1). Sizes and positions are
 * in texels; the pixel data is laid out as the texture's format and texel type
 * say, rows one after another, each padded to the alignment.
 * Requests that do not fit (negative values, a face or level out of range, too few
 * bytes, a rectangle outside the level or the bitmap) upload nothing.
 */
public final class TextureLoaderContext extends NativeClass {
  /** An inactive context, which does nothing; the backend makes the working ones. */
  TextureLoaderContext() {
    super(alloc());
    init();
  }

  /** Wraps a native context; called from runtime/NativeClass.cpp. */
  TextureLoaderContext(long address) {
    super(address);
  }

  private static native long alloc();

  /** The row alignment of the uploads that follow: 1 (the default), 2, 4 or 8. */
  public native void setAlignment(int alignment);

  /** The whole level from the buffer's bytes between its position and limit (direct buffers only). */
  public native void loadData(int face, int level, ByteBuffer data);

  /** The whole level from {@code length} bytes of the array from {@code offset}. */
  public native void loadData(int face, int level, byte[] data, int offset, int length);

  /**
   * The whole level from the bitmap rectangle of the level's size whose top left is
   * ({@code bitmapX}, {@code bitmapY}). Not for compressed textures.
   */
  public native void loadData(int face, int level, Bitmap bitmap, int bitmapX, int bitmapY);

  /** A {@code width} x {@code height} rectangle at (x, y) of the level from the array. */
  public native void loadSubData(int face, int level, int x, int y, int width, int height,
      byte[] data, int offset, int length);

  /** A rectangle of the level from a direct buffer's bytes between position and limit. */
  public native void loadSubData(int face, int level, int x, int y, int width, int height,
      ByteBuffer data);

  /** A rectangle of the level from the bitmap rectangle of the same size at (bitmapX, bitmapY). */
  public native void loadSubData(int face, int level, int x, int y, int width, int height,
      Bitmap bitmap, int bitmapX, int bitmapY);

  /** Storage for the level without pixels, to be filled later (a render target, say). */
  public native void allocateData(int face, int level);

  /** Counts a load that uploads nothing. */
  public native void loadNoData();

  /** The texture target ({@code GL_TEXTURE_2D}, {@code GL_TEXTURE_CUBE_MAP}, ...). */
  public native int getTarget();

  /** The GL pixel format, also the internal format. */
  public native int getFormat();

  /** The width of level 0, in texels. */
  public native int getWidth();

  /** The height of level 0, in texels. */
  public native int getHeight();

  /** The GL texel type ({@code GL_UNSIGNED_BYTE}, ...). */
  public native int getTexelType();

  /** The GL name of the texture being loaded. */
  public native int getTextureId();

  /** Whether the texture's data is compressed. */
  public native boolean getCompressed();

  /** Whether storage for that face and level of the texture exists. */
  public native boolean isAllocated(int face, int level);
}
