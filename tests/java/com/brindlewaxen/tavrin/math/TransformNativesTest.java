package com.brindlewaxen.tavrin.math;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.Transform;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The Transform natives: chaining, Java matrices, ignored input (the math has its own suite). */
class TransformNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static float[] matrixOf(Transform t) {
    Matrix4 m = new Matrix4();
    t.getMatrix(m);
    return m.v;
  }

  @Test
  void settersChainAndReturnTheReceiver() {
    try (Transform t = new Transform(); Transform a = new Transform()) {
      assertSame(t, t.translate(1, 0, 0).scale(2));
      assertEquals(3f, matrixOf(t)[0] + matrixOf(t)[12], 1e-6f);
      assertSame(t, t.setIdentity().translate(new Vector3(0, 5, 0)).rotate(new Vector3(0, 0, 90)));
      assertSame(t, t.combine(a, t));
      assertSame(t, t.set(a));
      assertArrayEquals(Matrix4.identity().v, matrixOf(t));
    }
  }

  @Test
  void badInputChangesNothing() {
    try (Transform t = new Transform()) {
      float[] start = new float[16];
      for (int i = 0; i < 16; ++i) {
        start[i] = i + 1;
      }
      t.set(start);
      assertArrayEquals(start, matrixOf(t));

      t.set(new float[15]);
      t.set((float[]) null);
      t.set((Matrix4) null);
      Matrix4 broken = new Matrix4();
      broken.v = new float[3];
      t.set(broken);
      broken.v = null;
      t.set(broken);
      assertSame(t, t.translate((Vector3) null));
      assertSame(t, t.rotate((Vector3) null));
      assertSame(t, t.combine(null));
      assertSame(t, t.combine(null, t));
      assertSame(t, t.set((Transform) null));
      t.getMatrix(null);
      t.getMatrix(broken);
      assertArrayEquals(start, matrixOf(t));

      // A longer array gives its first sixteen values.
      float[] longer = new float[20];
      longer[0] = 7;
      t.set(longer);
      assertEquals(7f, matrixOf(t)[0]);
    }
  }

  @Test
  void textAndClosedReceivers() {
    Transform t = new Transform();
    assertTrue(t.toString().startsWith("Transform \n[1.000000, 0.000000, 0.000000, 0.000000]"),
        t.toString());
    t.close();
    assertNull(t.translate(1, 2, 3));
    assertNull(t.toString());
    Matrix4 untouched = Matrix4.identity();
    t.getMatrix(untouched);
    assertArrayEquals(Matrix4.identity().v, untouched.v);
  }
}
