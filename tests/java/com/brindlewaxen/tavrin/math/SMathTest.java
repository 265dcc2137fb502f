package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.util.Arrays;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The SMath natives on Java arrays: offsets, aliasing and ignored input (the kernels have
 * their own suite).
 */
class SMathTest {
  private static final float GUARD = -77f;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  /** An array holding {@code values} at {@code offset}, guard values around it. */
  private static float[] at(int offset, int extra, float... values) {
    float[] array = new float[offset + values.length + extra];
    Arrays.fill(array, GUARD);
    System.arraycopy(values, 0, array, offset, values.length);
    return array;
  }

  private static float[] slice(float[] array, int offset, int count) {
    return Arrays.copyOfRange(array, offset, offset + count);
  }

  private static void assertGuarded(float[] array, int offset, int count) {
    for (int i = 0; i < array.length; ++i) {
      if (i < offset || i >= offset + count) {
        assertEquals(GUARD, array[i], "element " + i + " outside the matrix was written");
      }
    }
  }

  private static final float[] A = {2, 0, 1, 0, 0, 3, 0, 1, 1, 0, 2, 0, 4, 5, 6, 1};
  private static final float[] B = {1, 2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0, 7, 0, 1, 1};

  @Test
  void offsetsAndSharedArraysReachTheRightElements() {
    float[] expected = new float[16];
    SMath.multiply4x4(expected, 0, A, 0, B, 0);
    float[] out = at(5, 3, new float[16]);
    SMath.multiply4x4(out, 5, at(3, 2, A), 3, at(1, 5, B), 1);
    assertArrayEquals(expected, slice(out, 5, 16));
    assertGuarded(out, 5, 16);

    // Two-matrix form: first = second * first, both in one array.
    float[] both = new float[32];
    System.arraycopy(A, 0, both, 0, 16);
    System.arraycopy(B, 0, both, 16, 16);
    SMath.multiply4x4(both, 0, both, 16);
    float[] ba = new float[16];
    SMath.multiply4x4(ba, 0, B, 0, A, 0);
    assertArrayEquals(ba, slice(both, 0, 16));
    assertArrayEquals(B, slice(both, 16, 16));

    // A singular matrix answers false and leaves both arrays as they were.
    float[] singular = at(4, 4, 1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, -1, 2, 3);
    float[] before = singular.clone();
    float[] untouched = at(0, 0, new float[16]);
    assertFalse(SMath.invert4x4(singular, 4));
    assertFalse(SMath.invert4x4(untouched, 0, singular, 4));
    assertArrayEquals(before, singular);
    assertArrayEquals(new float[16], untouched);
  }

  @Test
  void badArgumentsDoNothing() {
    float[] full = A.clone();
    float[] shortByOne = Arrays.copyOf(A, 15);
    float[] longer = at(0, 4, A);
    // 1 fits only in "longer" (20 floats); 16 and up never fit
    int[] badOffsets = {-1, 16, Integer.MAX_VALUE, Integer.MIN_VALUE};
    for (int offset : badOffsets) {
      float[] target = longer.clone();
      float[] reference = target.clone();
      assertFalse(SMath.invert4x4(target, offset));
      assertFalse(SMath.invert4x4(target, offset, full, 0));
      assertFalse(SMath.invert4x4(target, 0, full, offset));
      SMath.transpose4x4(target, offset);
      SMath.multiply4x4(target, offset, full, 0, full, 0);
      SMath.multiply4x4(target, 0, full, offset, full, 0);
      SMath.multiply4x4(target, 0, full, 0, full, offset);
      SMath.multiply4x4(target, offset, full, 0);
      SMath.multiply4x4(target, 0, full, offset);
      SMath.rotate4x4(target, offset, 30, 1, 2, 3);
      SMath.rotateEuler4x4(target, offset, 30, 1, 2);
      SMath.multiply4x4Quat(target, 0, full, 0, new float[] {0, 0, 0, 1}, offset);
      assertArrayEquals(reference, target, "offset " + offset);
    }
    float[] target = longer.clone();
    float[] reference = target.clone();
    assertFalse(SMath.invert4x4(null, 0));
    assertFalse(SMath.invert4x4(shortByOne, 0));
    assertFalse(SMath.invert4x4(target, 0, shortByOne, 0));
    assertFalse(SMath.invert4x4(target, 0, null, 0));
    assertFalse(SMath.invert3x3(new float[8], 0));
    SMath.multiply4x4(target, 0, shortByOne, 0, full, 0);
    SMath.multiply4x4(target, 0, full, 0, null, 0);
    SMath.multiply4x4(target, 5, full, 0, full, 0);
    SMath.multiply4x4(target, 0, shortByOne, 0);
    SMath.multiply4x4Quat(target, 0, full, 0, new float[3], 0);
    SMath.rotate4x4(target, 0, shortByOne, 0, 30, 1, 2, 3);
    SMath.transpose4x4(target, 0, shortByOne, 0);
    assertArrayEquals(reference, target);
    float[] nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    float[] nineBefore = nine.clone();
    SMath.multiply3x3V3(new float[2], 0, nine, 0);
    SMath.multiply3x3V3(nine, 7, nine, 0);
    SMath.multiply3x3(nine, 1, nine, 0, nine, 0);
    SMath.multiply3x3(nine, 0, new float[8], 0);
    SMath.transpose3x3(nine, 1);
    SMath.transpose3x3(nine, 0, new float[8], 0);
    SMath.rotate3x3(nine, 1, 30, 1, 0, 0);
    SMath.rotate3x3(nine, 0, nine, 1, 30, 1, 0, 0);
    SMath.rotateEuler3x3(nine, -1, 30, 1, 0);
    assertArrayEquals(nineBefore, nine);
  }
}
