package com.brindlewaxen.tavrin.geometry;

import com.brindlewaxen.tavrin.util.NativeBuffer;
import com.brindlewaxen.tavrin.util.NativeClass;
import java.nio.ByteBuffer;

/**
 * One block of vertex or index data in native memory, together with the handle
 * of its copy on the GPU.
 *
 * <p>Giving a buffer new data only marks it: the data is uploaded when the
 * renderer next draws a mesh that holds the buffer. Data written into a buffer's
 * storage afterwards reaches the GPU only after {@link #setDataDirty()}. The GPU
 * copy is deleted when the buffer is freed.
 *
 * <p>Sizes are in bytes; precisions and types are OpenGL ES enumerants
 * ({@code GL_FLOAT}, {@code GL_UNSIGNED_SHORT}, ...). A buffer is built and changed
 * on the application thread. On a closed buffer the methods do nothing and answer
 * 0, false or null.
 */
public class VertexBuffer extends NativeClass {
  /** {@link #getType()} of vertex data. */
  public static final int TYPE_VERTEX = 0;
  /** {@link #getType()} of index data. */
  public static final int TYPE_INDEX = 1;

  /** A new, empty vertex buffer (float precision, no data). */
  public VertexBuffer() {
    super(alloc());
    init();
  }

  /** A new buffer holding a copy of the floats. */
  public VertexBuffer(float[] data) {
    this();
    init(data);
  }

  /** A new buffer holding a copy of the shorts (unsigned short precision). */
  public VertexBuffer(short[] data) {
    this();
    init(data);
  }

  /** Wraps a native vertex buffer; called from runtime/NativeClass.cpp. */
  protected VertexBuffer(long address) {
    super(address);
  }

  private static native long alloc();

  /** True once the renderer has given the buffer a GPU handle. */
  public native boolean isLoaded();

  /**
   * Drops the data and asks for {@code size} bytes of GPU memory of the given type
   * ({@link #TYPE_VERTEX} or {@link #TYPE_INDEX}) and precision, to be filled by
   * mapping. A negative size changes nothing. Returns this buffer.
   */
  public VertexBuffer allocate(int type, int precision, int size) {
    _allocate(type, precision, size);
    return this;
  }

  private native void _allocate(int type, int precision, int size);

  /**
   * Uses the direct buffer's bytes as float data, in place (not copied: keep
   * writing into it and call {@link #setDataDirty()}). A null or non-direct buffer
   * changes nothing. Returns this buffer.
   */
  public VertexBuffer setFloatData(ByteBuffer data) {
    _setFloatData(data);
    return this;
  }

  /** As {@link #setFloatData(ByteBuffer)}, for unsigned short data. Returns this buffer. */
  public VertexBuffer setShortData(ByteBuffer data) {
    _setShortData(data);
    return this;
  }

  private native void _setFloatData(ByteBuffer data);

  private native void _setShortData(ByteBuffer data);

  /** Copies the floats into new native memory; null changes nothing. */
  public native void init(float[] data);

  /** Copies the shorts into new native memory (unsigned short precision); null changes nothing. */
  public native void init(short[] data);

  /** Copies the bytes into new native memory with the given precision; null changes nothing. */
  public native void init(int precision, byte[] data);

  /** The data as a byte buffer (the same one on every call), or null when it is held otherwise. */
  public native ByteBuffer getBuffer();

  /** The data block, or null without data. */
  public native NativeBuffer getNativeBuffer();

  /** Uses the block as float data (shared, not copied); null changes nothing. */
  public native void setNativeBufferFloatData(NativeBuffer data);

  /** The element type of the data, e.g. {@code GL_FLOAT}. */
  public int getPrecision() {
    return _getPrecision();
  }

  private native int _getPrecision();

  /** The data's size in bytes, or the allocated size without data. */
  public native int getSize();

  /** {@link #TYPE_VERTEX} or {@link #TYPE_INDEX}; a mesh sets it when it takes the buffer. */
  public int getType() {
    return _getType();
  }

  /**
   * Sets the type; ignored for another type once the buffer has a GPU handle.
   * Returns this buffer.
   */
  public VertexBuffer setType(int type) {
    _setType(type);
    return this;
  }

  private native int _getType();

  private native void _setType(int type);

  /** Marks the data as changed, so that it is uploaded again. */
  public native void setDataDirty();
}
