package android.graphics;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Host stand-in for Android's bitmap, for tests and the demo off-device (never
 * shipped). Pixels live in a direct buffer laid out as on Android: rows of
 * {@link #getRowBytes()} bytes, ARGB_8888 stored as R, G, B, A bytes, 16-bit
 * formats in the platform's order.
 *
 * <p>The native stand-ins of {@code AndroidBitmap_getInfo}, {@code _lockPixels}
 * and {@code _unlockPixels} (src/platform/host/AndroidBitmap.cpp) call the
 * host-only methods {@link #lockPixelBuffer()}, {@link #unlockPixelBuffer()} and
 * {@link #infoFormat()}; {@link #setPixelsLockable(boolean)} makes locking fail,
 * as it does on devices for some bitmaps.
 */
public final class Bitmap {
  /** Pixel formats, with the Android bitmap format code of each. */
  public enum Config {
    ALPHA_8(1, 8),
    RGB_565(2, 4),
    ARGB_4444(2, 7),
    ARGB_8888(4, 1);

    final int mBytes;
    final int mInfoFormat;

    Config(int bytes, int infoFormat) {
      mBytes = bytes;
      mInfoFormat = infoFormat;
    }
  }

  private final int mWidth;
  private final int mHeight;
  private final int mRowBytes;
  private final Config mConfig;
  private final boolean mMutable;
  private final ByteBuffer mPixels;
  private boolean mLockable = true;
  private int mLocks;

  private Bitmap(int width, int height, Config config, boolean mutable, int rowBytes) {
    if (width <= 0 || height <= 0 || config == null) {
      throw new IllegalArgumentException("width and height must be > 0 and config not null");
    }
    if (rowBytes < width * config.mBytes) {
      throw new IllegalArgumentException("rows must hold width pixels");
    }
    mWidth = width;
    mHeight = height;
    mRowBytes = rowBytes;
    mConfig = config;
    mMutable = mutable;
    mPixels = ByteBuffer.allocateDirect(rowBytes * height);
    mPixels.order(ByteOrder.nativeOrder());
  }

  /** A new mutable bitmap, all pixels 0. */
  public static Bitmap createBitmap(int width, int height, Config config) {
    return new Bitmap(width, height, config, true, packedRowBytes(width, config));
  }

  /**
   * Host only: a new mutable bitmap whose rows are padded to {@code rowBytes}
   * bytes, as devices pad some bitmaps; all pixels 0.
   *
   * @throws IllegalArgumentException when a row of rowBytes cannot hold width pixels
   */
  public static Bitmap createPaddedBitmap(int width, int height, Config config, int rowBytes) {
    return new Bitmap(width, height, config, true, rowBytes);
  }

  private static int packedRowBytes(int width, Config config) {
    return config == null ? 0 : width * config.mBytes;
  }

  public int getWidth() {
    return mWidth;
  }

  public int getHeight() {
    return mHeight;
  }

  public int getRowBytes() {
    return mRowBytes;
  }

  public int getByteCount() {
    return getRowBytes() * mHeight;
  }

  public Config getConfig() {
    return mConfig;
  }

  public boolean isMutable() {
    return mMutable;
  }

  /** The colour at (x, y) as ARGB. */
  public int getPixel(int x, int y) {
    int at = offset(x, y);
    switch (mConfig) {
      case ALPHA_8:
        return (mPixels.get(at) & 0xff) << 24;
      case RGB_565: {
        int v = mPixels.getShort(at) & 0xffff;
        int r = (v >> 11) & 31;
        int g = (v >> 5) & 63;
        int b = v & 31;
        return 0xff000000 | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
      }
      case ARGB_4444: {
        int v = mPixels.getShort(at) & 0xffff;
        int r = (v >> 12) & 15;
        int g = (v >> 8) & 15;
        int b = (v >> 4) & 15;
        int a = v & 15;
        return (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
      }
      default: {
        int r = mPixels.get(at) & 0xff;
        int g = mPixels.get(at + 1) & 0xff;
        int b = mPixels.get(at + 2) & 0xff;
        int a = mPixels.get(at + 3) & 0xff;
        return a << 24 | r << 16 | g << 8 | b;
      }
    }
  }

  /** Sets the colour at (x, y) from ARGB. */
  public void setPixel(int x, int y, int color) {
    if (!mMutable) {
      throw new IllegalStateException("immutable bitmap");
    }
    int at = offset(x, y);
    int a = color >>> 24;
    int r = (color >> 16) & 0xff;
    int g = (color >> 8) & 0xff;
    int b = color & 0xff;
    switch (mConfig) {
      case ALPHA_8:
        mPixels.put(at, (byte) a);
        break;
      case RGB_565:
        mPixels.putShort(at, (short) ((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
        break;
      case ARGB_4444:
        mPixels.putShort(at, (short) ((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4)));
        break;
      default:
        mPixels.put(at, (byte) r).put(at + 1, (byte) g).put(at + 2, (byte) b).put(at + 3, (byte) a);
        break;
    }
  }

  /** A copy in the given format, converted pixel by pixel; null for a null config. */
  public Bitmap copy(Config config, boolean isMutable) {
    if (config == null) {
      return null;
    }
    Bitmap result = new Bitmap(mWidth, mHeight, config, true, packedRowBytes(mWidth, config));
    for (int y = 0; y < mHeight; ++y) {
      for (int x = 0; x < mWidth; ++x) {
        result.setPixel(x, y, getPixel(x, y));
      }
    }
    return isMutable ? result : result.asImmutable();
  }

  private Bitmap asImmutable() {
    Bitmap result = new Bitmap(mWidth, mHeight, mConfig, false, mRowBytes);
    result.mPixels.put(mPixels.duplicate());
    return result;
  }

  /** Copies the pixels to dst at its position, advancing it; dst must have room for them all. */
  public void copyPixelsToBuffer(Buffer dst) {
    if (!(dst instanceof ByteBuffer)) {
      throw new RuntimeException("unsupported buffer type");
    }
    ByteBuffer target = (ByteBuffer) dst;
    if (target.remaining() < getByteCount()) {
      throw new RuntimeException("Buffer not large enough for pixels");
    }
    ByteBuffer source = mPixels.duplicate();
    source.clear();
    target.put(source);
  }

  /** Replaces the pixels with the bytes of src at its position, advancing it. */
  public void copyPixelsFromBuffer(Buffer src) {
    if (!mMutable) {
      throw new IllegalStateException("immutable bitmap");
    }
    if (!(src instanceof ByteBuffer)) {
      throw new RuntimeException("unsupported buffer type");
    }
    ByteBuffer source = (ByteBuffer) src;
    if (source.remaining() < getByteCount()) {
      throw new RuntimeException("Buffer not large enough for pixels");
    }
    ByteBuffer slice = source.slice();
    slice.limit(getByteCount());
    ByteBuffer target = mPixels.duplicate();
    target.clear();
    target.put(slice);
    source.position(source.position() + getByteCount());
  }

  /** Host only: with false, native pixel locking fails and callers must copy. */
  public void setPixelsLockable(boolean lockable) {
    mLockable = lockable;
  }

  /** Host only: the number of native pixel locks now held. */
  public int getPixelLockCount() {
    return mLocks;
  }

  /** Host only, called from AndroidBitmap.cpp: the pixels, or null when locking fails. */
  ByteBuffer lockPixelBuffer() {
    if (!mLockable) {
      return null;
    }
    ++mLocks;
    return mPixels;
  }

  /** Host only, called from AndroidBitmap.cpp: false when no lock is held. */
  boolean unlockPixelBuffer() {
    if (mLocks == 0) {
      return false;
    }
    --mLocks;
    return true;
  }

  /** Host only, called from AndroidBitmap.cpp: the Android bitmap format code. */
  int infoFormat() {
    return mConfig.mInfoFormat;
  }

  private int offset(int x, int y) {
    if (x < 0 || x >= mWidth || y < 0 || y >= mHeight) {
      throw new IllegalArgumentException("x and y must be inside the bitmap");
    }
    return y * getRowBytes() + x * mConfig.mBytes;
  }
}
