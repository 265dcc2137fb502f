package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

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

  private static float[] product(float[] a, float[] b) {
    float[] out = new float[16];
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
          sum += a[k * 4 + i] * b[j * 4 + k];
        }
        out[j * 4 + i] = sum;
      }
    }
    return out;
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
  void multiplyAtOffsetsWritesOnlyTheResult() {
    float[] a = at(3, 2, A);
    float[] b = at(1, 5, B);
    float[] out = at(5, 3, new float[16]);
    SMath.multiply4x4(out, 5, a, 3, b, 1);
    assertArrayEquals(product(A, B), slice(out, 5, 16), 1e-6f);
    assertGuarded(out, 5, 16);

    // Two-matrix form: first = second * first.
    float[] first = at(2, 1, A);
    SMath.multiply4x4(first, 2, b, 1);
    assertArrayEquals(product(B, A), slice(first, 2, 16), 1e-6f);
    assertGuarded(first, 2, 16);

    // One array for every argument.
    float[] shared = at(0, 0, A);
    SMath.multiply4x4(shared, 0, shared, 0, shared, 0);
    assertArrayEquals(product(A, A), shared, 1e-6f);
    float[] both = new float[32];
    System.arraycopy(A, 0, both, 0, 16);
    System.arraycopy(B, 0, both, 16, 16);
    SMath.multiply4x4(both, 0, both, 16);
    assertArrayEquals(product(B, A), slice(both, 0, 16), 1e-6f);
    assertArrayEquals(B, slice(both, 16, 16));
  }

  @Test
  void inversionOfASingularMatrixAnswersFalseAndChangesNothing() {
    float[] singular = at(4, 4, 1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, -1, 2, 3);
    float[] before = singular.clone();
    assertFalse(SMath.invert4x4(singular, 4));
    assertArrayEquals(before, singular);
    float[] out = at(0, 0, new float[16]);
    Arrays.fill(out, 9f);
    assertFalse(SMath.invert4x4(out, 0, singular, 4));
    assertTrue(Arrays.equals(out, at(0, 0, filled(16, 9f))));
    float[] singular3 = at(1, 1, 1, 2, 3, 2, 4, 6, 7, -1, 0);
    float[] before3 = singular3.clone();
    assertFalse(SMath.invert3x3(singular3, 1));
    assertArrayEquals(before3, singular3);

    float[] m = at(2, 3, A);
    assertTrue(SMath.invert4x4(m, 2));
    assertGuarded(m, 2, 16);
    float[] identity = product(A, slice(m, 2, 16));
    for (int i = 0; i < 16; ++i) {
      assertEquals(i % 5 == 0 ? 1f : 0f, identity[i], 1e-5f, "element " + i);
    }
    float[] inverse = new float[16];
    assertTrue(SMath.invert4x4(inverse, 0, A, 0));
    assertArrayEquals(slice(m, 2, 16), inverse, 1e-6f);
    float[] m3 = at(1, 0, 2, 0, 0, 0, 4, 0, 0, 0, 8);
    assertTrue(SMath.invert3x3(m3, 1));
    assertArrayEquals(new float[] {GUARD, 0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f}, m3);
  }

  private static float[] filled(int count, float value) {
    float[] array = new float[count];
    Arrays.fill(array, value);
    return array;
  }

  @Test
  void transposesRotationsAndVectorProducts() {
    float[] t = at(1, 1, A);
    SMath.transpose4x4(t, 1);
    assertEquals(A[4], t[1 + 1]);
    assertGuarded(t, 1, 16);
    float[] t2 = new float[16];
    SMath.transpose4x4(t2, 0, t, 1);
    assertArrayEquals(A, t2);
    float[] t3 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SMath.transpose3x3(t3, 0);
    assertArrayEquals(new float[] {1, 4, 7, 2, 5, 8, 3, 6, 9}, t3);
    float[] t3b = new float[9];
    SMath.transpose3x3(t3b, 0, t3, 0);
    assertArrayEquals(new float[] {1, 2, 3, 4, 5, 6, 7, 8, 9}, t3b);

    // +90 degrees about X turns +Y into +Z, in every rotation form.
    float[] identity = Matrix4.identity().v;
    float[] r = identity.clone();
    SMath.rotate4x4(r, 0, 90, 1, 0, 0);
    assertArrayEquals(new float[] {0, 0, 1, 0}, slice(r, 4, 4), 1e-6f);
    float[] e = identity.clone();
    SMath.rotateEuler4x4(e, 0, 90, 0, 0);
    assertArrayEquals(r, e, 1e-6f);
    float[] from = at(3, 0, new float[16]);
    SMath.rotate4x4(from, 3, identity, 0, 90, 0, 0, 5);
    float[] z = identity.clone();
    SMath.rotate4x4(z, 0, 90, 0, 0, 1);
    assertArrayEquals(z, slice(from, 3, 16), 1e-6f);
    float half = (float) Math.sqrt(0.5);
    float[] q = new float[16];
    SMath.multiply4x4Quat(q, 0, identity, 0, new float[] {half, 0, 0, half}, 0);
    assertArrayEquals(r, q, 1e-6f);

    float[] r3 = Matrix3.identity().v;
    SMath.rotate3x3(r3, 0, 90, 1, 0, 0);
    float[] e3 = Matrix3.identity().v;
    SMath.rotateEuler3x3(e3, 0, 90, 0, 0);
    assertArrayEquals(r3, e3, 1e-6f);
    float[] r3b = new float[9];
    SMath.rotate3x3(r3b, 0, Matrix3.identity().v, 0, 90, 1, 0, 0);
    assertArrayEquals(r3, r3b, 1e-6f);
    float[] v = at(2, 1, 0, 1, 0);
    SMath.multiply3x3V3(v, 2, r3, 0);
    assertArrayEquals(new float[] {0, 0, 1}, slice(v, 2, 3), 1e-6f);
    assertGuarded(v, 2, 3);
    float[] m3 = {2, 0, 0, 0, 3, 0, 0, 0, 4};
    float[] p3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    SMath.multiply3x3(p3, 0, m3, 0, m3, 0);
    assertArrayEquals(new float[] {4, 0, 0, 0, 9, 0, 0, 0, 16}, p3);
    SMath.multiply3x3(p3, 0, m3, 0);
    assertArrayEquals(new float[] {8, 0, 0, 0, 27, 0, 0, 0, 64}, p3);
  }

  @Test
  void badArgumentsDoNothing() {
    float[] full = A.clone();
    float[] shortByOne = Arrays.copyOf(A, 15);
    float[] longer = at(0, 4, A);
    int[] badOffsets = {-1, 1, 16, Integer.MAX_VALUE, Integer.MIN_VALUE};
    for (int offset : badOffsets) {
      float[] target = longer.clone();
      float[] reference = target.clone();
      // offset 1 fits only in "longer" (20 floats); 16 and up never fit
      if (offset == 1) {
        continue;
      }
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
