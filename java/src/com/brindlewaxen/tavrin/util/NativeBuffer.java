package com.brindlewaxen.tavrin.util;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;

/**
 * A block of data shared with the native library: a {@code float[]}, a
 * {@code short[]} or a {@link ByteBuffer}, whichever it was last given. Meshes,
 * particles and other bulk data read their contents from it.
 *
 * <p>The library reads and writes the Java array or buffer itself, so changes
 * made on either side are seen by the other. A buffer is meant for one thread
 * at a time.
 */
public class NativeBuffer extends NativeClass {
  /** Holds nothing (the kind of a new buffer). */
  public static final int KIND_NONE = -1;
  /** Holds a {@code float[]}. */
  public static final int KIND_FLOAT_ARRAY = 0;
  /** Holds a {@code short[]}. */
  public static final int KIND_SHORT_ARRAY = 1;
  /** Holds a {@link ByteBuffer}. */
  public static final int KIND_BYTE_BUFFER = 2;

  // The float view of getFloatBuffer and the byte buffer it was made over.
  private ByteBuffer mViewed;
  private FloatBuffer mFloatView;

  /** A new, empty buffer of kind {@link #KIND_NONE}. */
  public NativeBuffer() {
    super(alloc());
    init();
  }

  /** A buffer over the given floats (not copied). */
  public NativeBuffer(float[] data) {
    this();
    init(data);
  }

  /** A buffer over the given shorts (not copied). */
  public NativeBuffer(short[] data) {
    this();
    init(data);
  }

  /** A buffer over the given byte buffer (not copied). */
  public NativeBuffer(ByteBuffer data) {
    this();
    init(data);
  }

  /** Wraps a native buffer; called from runtime/NativeClass.cpp. */
  protected NativeBuffer(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Resizes the storage to {@code bytes} bytes, keeping the first bytes. An array
   * is replaced by a new one of whole elements (so its tail past {@code bytes} is
   * 0); a byte buffer by a new one of the same kind and byte order; a byte-buffer
   * kind without a buffer gets a direct one. Negative sizes are ignored.
   */
  public native void realloc(int bytes);

  /** Holds the given byte buffer (kind {@link #KIND_BYTE_BUFFER}); null holds none. */
  public native void init(ByteBuffer buffer);

  /** Holds the given floats (kind {@link #KIND_FLOAT_ARRAY}). */
  public native void init(float[] data);

  /** Holds the given shorts (kind {@link #KIND_SHORT_ARRAY}). */
  public native void init(short[] data);

  /** Drops the storage and sets the kind, for a later {@link #realloc}. */
  public native void init(int kind);

  /** The held shorts, or null when the buffer holds no {@code short[]}. */
  public native short[] getShortArray();

  /** The held floats, or null when the buffer holds no {@code float[]}. */
  public native float[] getFloatArray();

  /**
   * The held byte buffer, or null. Bytes made natively become a direct buffer
   * with the first call, which later calls return again.
   */
  public native ByteBuffer getByteBuffer();

  /**
   * The held byte buffer seen as floats in native byte order, the order native code reads and
   * writes them in (whatever the order of the byte buffer itself, which stays as it is), over
   * its whole capacity; null when the buffer holds no byte buffer.
   *
   * <p>The view is made once for a storage and answered again, with position 0 and limit at its
   * capacity, while the storage stays: a particle stage can fetch it every frame without
   * allocating. Once the storage is replaced (a particle mesh grew, {@link #realloc}, {@link
   * #init(ByteBuffer)}) the next call answers a view of the new one; an older view must not be
   * used after that. The view is shared by all callers of this buffer, on its thread.
   */
  public FloatBuffer getFloatBuffer() {
    ByteBuffer bytes = getByteBuffer();
    if (bytes != mViewed) {
      mViewed = bytes;
      if (bytes == null) {
        mFloatView = null;
      } else {
        ByteBuffer whole = bytes.duplicate();
        whole.clear();
        mFloatView = whole.order(ByteOrder.nativeOrder()).asFloatBuffer();
      }
    }
    if (mFloatView != null) {
      mFloatView.clear();
    }
    return mFloatView;
  }

  /** The size of the storage in bytes; 0 without storage. */
  public native int getSize();
}
