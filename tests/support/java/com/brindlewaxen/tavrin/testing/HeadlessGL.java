package com.brindlewaxen.tavrin.testing;

/**
 * A headless OpenGL ES 2.0 context for JVM tests (EGL on Mesa, surfaceless, with
 * an RGBA8 pbuffer that has depth and stencil), from the test library
 * {@code libtavrintestgl}. The constructor makes it current on the calling
 * thread, which then acts as the GL thread; a test that needs GL should skip
 * itself when {@link #isAvailable()} is false.
 */
public final class HeadlessGL implements AutoCloseable {
  static {
    System.loadLibrary("tavrintestgl");
  }

  private long mHandle;
  private final int mWidth;
  private final int mHeight;

  /** Makes a width x height context current on this thread, when it can. */
  public HeadlessGL(int width, int height) {
    mWidth = width;
    mHeight = height;
    mHandle = create(width, height);
  }

  /** Whether a context was made. */
  public boolean isAvailable() {
    return isOk(mHandle);
  }

  /** Why no context could be made; empty when there is one. */
  public String getError() {
    return error(mHandle);
  }

  /** Makes the context current on the calling thread (one thread at a time). */
  public boolean makeCurrent() {
    return makeCurrent(mHandle);
  }

  /** Makes no context current on the calling thread. */
  public void release() {
    release(mHandle);
  }

  /**
   * The whole surface as 0xAARRGGBB ints, rows bottom up (GL's order), from the
   * context current on this thread.
   */
  public int[] readPixels() {
    int[] pixels = new int[mWidth * mHeight];
    readPixels(0, 0, mWidth, mHeight, pixels);
    return pixels;
  }

  /** The pixel at (x, y), counted from the bottom left, as 0xAARRGGBB. */
  public int readPixel(int x, int y) {
    int[] pixel = new int[1];
    readPixels(x, y, 1, 1, pixel);
    return pixel[0];
  }

  @Override
  public void close() {
    destroy(mHandle);
    mHandle = 0;
  }

  /** glGetError on the current context. */
  public static native int glGetError();

  /** glIsTexture on the current context. */
  public static native boolean glIsTexture(int name);

  /** glGetString on the current context. */
  public static native String glGetString(int name);

  /** Clears colour (to r, g, b, a), depth and stencil of the current context. */
  public static native void clear(float r, float g, float b, float a);

  private static native long create(int width, int height);

  private static native boolean isOk(long handle);

  private static native String error(long handle);

  private static native void destroy(long handle);

  private static native boolean makeCurrent(long handle);

  private static native void release(long handle);

  private static native boolean readPixels(int x, int y, int width, int height, int[] pixels);
}
