package com.brindlewaxen.tavrin.util;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Arrays;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class BufferUtilTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void everyTypeMatchesJavaInBothOrders() {
    for (ByteOrder order : new ByteOrder[] {ByteOrder.BIG_ENDIAN, ByteOrder.LITTLE_ENDIAN}) {
      boolean same = order == ByteOrder.nativeOrder();
      ByteBuffer buffer = ByteBuffer.allocateDirect(64).order(order);
      float[] floats = {1.5f, -0f, Float.NaN, 3e-40f, 7};
      BufferUtil._writeFloatArray(buffer, 4, floats, 1, 3, same);
      assertEquals(-0f, buffer.getFloat(4));
      assertEquals(Float.floatToRawIntBits(Float.NaN), Float.floatToRawIntBits(buffer.getFloat(8)));
      assertEquals(3e-40f, buffer.getFloat(12));
      float[] back = new float[3];
      BufferUtil._readFloatArray(buffer, 4, back, 0, 3, same);
      assertArrayEquals(Arrays.copyOfRange(floats, 1, 4), back);

      int[] ints = {0x01020304, -2};
      BufferUtil._writeIntArray(buffer, 1, ints, 0, 2, same);
      assertEquals(0x01020304, buffer.getInt(1), "an unaligned offset is fine");
      int[] intsBack = new int[3];
      BufferUtil._readIntArray(buffer, 1, intsBack, 1, 2, same);
      assertArrayEquals(new int[] {0, 0x01020304, -2}, intsBack);

      short[] shorts = {(short) 0xabcd, 5};
      BufferUtil._writeShortArray(buffer, 20, shorts, 0, 2, same);
      assertEquals((short) 0xabcd, buffer.getShort(20));
      assertEquals(5, buffer.getShort(22));
      short[] shortsBack = new short[2];
      BufferUtil._readShortArray(buffer, 20, shortsBack, 0, 2, same);
      assertArrayEquals(shorts, shortsBack);

      byte[] bytes = {9, 8, 7};
      BufferUtil._writeByteArray(buffer, 61, bytes, 0, 3, !same);
      assertEquals(9, buffer.get(61), "bytes are never swapped");
      byte[] bytesBack = new byte[3];
      BufferUtil._readByteArray(buffer, 61, bytesBack, 0, 3, !same);
      assertArrayEquals(bytes, bytesBack);
    }
  }

  @Test
  void requestsThatDoNotFitDoNothing() {
    ByteBuffer direct = ByteBuffer.allocateDirect(16);
    float[] floats = {1, 2, 3, 4, 5};
    // Past the buffer's capacity: 3 floats at byte 8 need 20 bytes.
    BufferUtil._writeFloatArray(direct, 8, floats, 0, 3, true);
    BufferUtil._writeFloatArray(direct, 0, floats, 3, 3, true);
    BufferUtil._writeFloatArray(direct, -4, floats, 0, 1, true);
    BufferUtil._writeFloatArray(direct, 0, floats, -1, 1, true);
    BufferUtil._writeFloatArray(direct, 0, floats, 0, -1, true);
    BufferUtil._writeFloatArray(direct, Integer.MAX_VALUE, floats, 0, 1, true);
    BufferUtil._writeFloatArray(direct, 0, floats, Integer.MAX_VALUE, 2, true);
    BufferUtil._writeFloatArray(direct, 4, floats, 0, Integer.MAX_VALUE / 2, true);
    BufferUtil._writeFloatArray(direct, 0, null, 0, 1, true);
    BufferUtil._writeFloatArray(null, 0, floats, 0, 1, true);
    BufferUtil._writeFloatArray(direct.asReadOnlyBuffer(), 0, floats, 0, 1, true);
    for (int i = 0; i < 16; ++i) {
      assertEquals(0, direct.get(i), "byte " + i);
    }
    ByteBuffer heap = ByteBuffer.allocate(16);
    BufferUtil._writeFloatArray(heap, 0, floats, 0, 1, true);
    assertEquals(0, heap.getInt(0), "a heap buffer is not written");

    direct.putInt(0, 0x11111111);
    float[] target = new float[2];
    BufferUtil._readFloatArray(direct, 12, target, 0, 2, true);
    BufferUtil._readFloatArray(direct, 0, target, 1, 2, true);
    BufferUtil._readFloatArray(heap, 0, target, 0, 1, true);
    assertArrayEquals(new float[2], target);
    BufferUtil._readFloatArray(direct.asReadOnlyBuffer(), 0, target, 0, 1, true);
    assertEquals(Float.intBitsToFloat(0x11111111), target[0], "a read-only buffer can be read");
  }
}
