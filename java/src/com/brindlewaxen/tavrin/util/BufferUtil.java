package com.brindlewaxen.tavrin.util;

import java.nio.ByteBuffer;

/**
 * Bulk copies between a direct {@link ByteBuffer} and a Java array, done in
 * native code.
 *
 * <p>Every method copies {@code count} elements between the buffer, starting at
 * byte {@code byteOffset} (the buffer's position and limit are neither used nor
 * changed), and the array, starting at element {@code offset}. With
 * {@code sameOrder} true the bytes are copied as they are, which is right when
 * the buffer's order is {@link java.nio.ByteOrder#nativeOrder()}; with false the
 * bytes of every element are reversed, which converts from or to the other
 * order.
 *
 * <p>A request that cannot be done is ignored: a null or non-direct buffer, a
 * null array, a negative offset or count, a range that passes the buffer's
 * capacity or the array's length, or a write into a read-only buffer.
 */
public final class BufferUtil {
  private BufferUtil() {}

  /** Copies bytes from the buffer into the array ({@code sameOrder} has no effect). */
  public static native void _readByteArray(
      ByteBuffer buffer, int byteOffset, byte[] array, int offset, int count, boolean sameOrder);

  /** Copies bytes from the array into the buffer ({@code sameOrder} has no effect). */
  public static native void _writeByteArray(
      ByteBuffer buffer, int byteOffset, byte[] array, int offset, int count, boolean sameOrder);

  /** Copies shorts from the buffer into the array. */
  public static native void _readShortArray(
      ByteBuffer buffer, int byteOffset, short[] array, int offset, int count, boolean sameOrder);

  /** Copies shorts from the array into the buffer. */
  public static native void _writeShortArray(
      ByteBuffer buffer, int byteOffset, short[] array, int offset, int count, boolean sameOrder);

  /** Copies ints from the buffer into the array. */
  public static native void _readIntArray(
      ByteBuffer buffer, int byteOffset, int[] array, int offset, int count, boolean sameOrder);

  /** Copies ints from the array into the buffer. */
  public static native void _writeIntArray(
      ByteBuffer buffer, int byteOffset, int[] array, int offset, int count, boolean sameOrder);

  /** Copies floats from the buffer into the array. */
  public static native void _readFloatArray(
      ByteBuffer buffer, int byteOffset, float[] array, int offset, int count, boolean sameOrder);

  /** Copies floats from the array into the buffer. */
  public static native void _writeFloatArray(
      ByteBuffer buffer, int byteOffset, float[] array, int offset, int count, boolean sameOrder);
}
