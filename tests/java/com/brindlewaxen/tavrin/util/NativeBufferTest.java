package com.brindlewaxen.tavrin.util;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class NativeBufferTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static byte[] bytesOf(float[] values) {
    ByteBuffer bytes = ByteBuffer.allocate(values.length * 4).order(ByteOrder.nativeOrder());
    bytes.asFloatBuffer().put(values);
    return bytes.array();
  }

  @Test
  void reallocOfAnArrayKeepsTheBytesAskedForAndZeroesTheRest() {
    float[] four = {1.5f, -2.25f, 3.125f, 1e10f};
    try (NativeBuffer buffer = new NativeBuffer(four)) {
      assertEquals(16, buffer.getSize());
      buffer.realloc(10);
      float[] three = buffer.getFloatArray();
      assertEquals(3, three.length, "10 bytes round up to whole floats");
      assertEquals(12, buffer.getSize());
      byte[] before = bytesOf(four);
      byte[] after = bytesOf(three);
      for (int i = 0; i < 10; ++i) {
        assertEquals(before[i], after[i], "byte " + i);
      }
      assertEquals(0, after[10]);
      assertEquals(0, after[11]);

      buffer.realloc(20);
      assertEquals(5, buffer.getFloatArray().length);
      assertEquals(three[1], buffer.getFloatArray()[1]);
      buffer.realloc(-1);
      assertEquals(20, buffer.getSize(), "a negative size changes nothing");
    }
    try (NativeBuffer shorts = new NativeBuffer(new short[] {7, 0x0101, 9})) {
      shorts.realloc(3);
      short kept = (short) (ByteOrder.nativeOrder() == ByteOrder.LITTLE_ENDIAN ? 0x0001 : 0x0100);
      assertArrayEquals(new short[] {7, kept}, shorts.getShortArray(), "one byte of the second");
    }
  }

  @Test
  void arraysComeBackOnlyAsTheirOwnTypeAndNotAfterClose() {
    float[] floats = {1, 2};
    try (NativeBuffer buffer = new NativeBuffer(floats)) {
      assertSame(floats, buffer.getFloatArray());
      assertNull(buffer.getShortArray(), "a float[] is never handed out as short[]");
      assertNull(buffer.getByteBuffer());
      buffer.init(new short[] {1, 2, 3});
      assertNull(buffer.getFloatArray());
      assertEquals(6, buffer.getSize());
      buffer.init(NativeBuffer.KIND_FLOAT_ARRAY);
      assertEquals(0, buffer.getSize());
      assertNull(buffer.getFloatArray());
      buffer.realloc(8);
      assertArrayEquals(new float[] {0, 0}, buffer.getFloatArray(), "realloc makes the array");
    }
    // A closed buffer answers nothing.
    NativeBuffer closed = new NativeBuffer(new float[4]);
    closed.close();
    assertEquals(0, closed.getSize());
    assertNull(closed.getFloatArray());
    closed.realloc(100);
    closed.close();
  }

  @Test
  void byteBufferKindsResizeAndKeepTheirOrder() {
    try (NativeBuffer buffer = new NativeBuffer()) {
      assertEquals(0, buffer.getSize());
      buffer.init(NativeBuffer.KIND_BYTE_BUFFER);
      buffer.realloc(12);
      ByteBuffer made = buffer.getByteBuffer();
      assertNotNull(made);
      assertTrue(made.isDirect(), "a byte-buffer kind without storage gets a direct buffer");
      assertEquals(12, made.capacity());

      ByteBuffer heap = ByteBuffer.allocate(8).order(ByteOrder.LITTLE_ENDIAN);
      heap.putInt(0, 0x01020304);
      buffer.init(heap);
      assertEquals(8, buffer.getSize(), "a heap buffer has a size too");
      buffer.realloc(6);
      ByteBuffer grown = buffer.getByteBuffer();
      assertTrue(grown.hasArray() && !grown.isDirect());
      assertEquals(6, grown.capacity());
      assertEquals(ByteOrder.LITTLE_ENDIAN, grown.order());
      assertEquals(0x01020304, grown.getInt(0));

      ByteBuffer slice = ((ByteBuffer) ByteBuffer.allocate(16).position(4)).slice();
      buffer.init(slice);
      assertEquals(12, buffer.getSize(), "a slice is as large as the slice");

      buffer.init((ByteBuffer) null);
      assertEquals(0, buffer.getSize());
    }
  }

  @Test
  void floatViewIsKeptPerStorageInNativeOrder() {
    try (NativeBuffer buffer = new NativeBuffer()) {
      assertNull(buffer.getFloatBuffer(), "no storage, no view");
      ByteBuffer big = ByteBuffer.allocateDirect(12).order(ByteOrder.BIG_ENDIAN);
      buffer.init(big);
      FloatBuffer view = buffer.getFloatBuffer();
      assertEquals(3, view.capacity());
      assertEquals(ByteOrder.nativeOrder(), view.order(), "floats as native code reads them");
      assertEquals(ByteOrder.BIG_ENDIAN, big.order(), "the held buffer keeps its order");
      view.put(1.5f).put(-2f);
      assertSame(view, buffer.getFloatBuffer(), "no new view while the storage stays");
      assertEquals(0, view.position(), "answered rewound");

      buffer.realloc(24);
      FloatBuffer grown = buffer.getFloatBuffer();
      assertNotSame(view, grown, "a new storage, a new view");
      assertEquals(6, grown.capacity());
      assertEquals(-2f, grown.get(1), "the kept floats");

      buffer.init(new float[4]);
      assertNull(buffer.getFloatBuffer(), "a float[] has no view");
    }
    NativeBuffer closed = new NativeBuffer(ByteBuffer.allocateDirect(8));
    closed.close();
    assertNull(closed.getFloatBuffer());
  }
}
