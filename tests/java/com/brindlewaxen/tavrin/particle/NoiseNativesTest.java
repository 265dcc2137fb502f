package com.brindlewaxen.tavrin.particle;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.particle.noise.Noise;
import com.brindlewaxen.tavrin.util.NativeBuffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class NoiseNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static float[] randomPoints(int floats, long seed) {
    Random random = new Random(seed);
    float[] values = new float[floats];
    for (int i = 0; i < floats; ++i) {
      values[i] = (random.nextFloat() - 0.5f) * 40;
    }
    return values;
  }

  @Test
  void batchesOverArraysAndDirectBuffersMatchSingleEvaluations() {
    final int count = 50;
    float[] in = randomPoints(3 * count, 1);
    ByteBuffer direct = ByteBuffer.allocateDirect(4 * count).order(ByteOrder.nativeOrder());
    try (Noise noise = new Noise();
        NativeBuffer input = new NativeBuffer(in);
        NativeBuffer output = new NativeBuffer(direct);
        NativeBuffer derivatives = new NativeBuffer(new float[3 * count])) {
      noise.perlinNoise3v(input, output, count);
      for (int i = 0; i < count; ++i) {
        assertEquals(noise.perlinNoise3(in[3 * i], in[3 * i + 1], in[3 * i + 2]),
            direct.getFloat(4 * i), "point " + i);
      }
      NativeBuffer out = new NativeBuffer(new float[count]);
      noise.simplexFlowNoise3v(input, out, count, 0.4f, derivatives);
      float[] values = out.getFloatArray();
      float[] d = derivatives.getFloatArray();
      float[] single = new float[5];
      for (int i = 0; i < count; ++i) {
        assertEquals(noise.simplexFlowNoise3(in[3 * i], in[3 * i + 1], in[3 * i + 2], 0.4f,
            single, 2), values[i]);
        assertArrayEquals(Arrays.copyOfRange(single, 2, 5), Arrays.copyOfRange(d, 3 * i, 3 * i + 3));
      }
      out.close();
    }
  }

  @Test
  void batchesThatDoNotFitTheirBuffersDoNothing() {
    try (Noise noise = new Noise(2, 0.5f, 2.0f);
        NativeBuffer in = new NativeBuffer(randomPoints(8, 2));
        NativeBuffer out = new NativeBuffer(new float[4]);
        NativeBuffer shortDerivatives = new NativeBuffer(new float[7])) {
      float[] untouched = {9, 9, 9, 9};
      out.init(untouched.clone());
      noise.perlinNoise3v(in, out, 3);  // needs 9 input floats, has 8
      noise.perlinNoise1v(in, out, 5);  // needs 5 outputs, has 4
      noise.simplexNoise2v(in, out, 4, shortDerivatives);  // needs 8 derivative floats
      noise.simplexNoise2v(in, out, -1, null);
      noise.perlinPeriodicNoise2v(in, out, 4, 0, 4);
      assertArrayEquals(untouched, out.getFloatArray());
      noise.simplexNoise2v(in, out, 4, null);
      assertNotEquals(9.0f, out.getFloatArray()[3]);
    }
  }

  @Test
  void singleEvaluationsStoreDerivativesOnlyWhereTheyFit() {
    try (Noise noise = new Noise()) {
      float[] d = {7, 7, 7};
      float value = noise.simplexNoise2(0.3f, 0.7f, d, 1);
      assertEquals(value, noise.simplexNoise2(0.3f, 0.7f, null, 0));
      assertEquals(7.0f, d[0]);
      assertNotEquals(7.0f, d[1]);
      float[] e = {5, 5, 5};
      assertEquals(0.0f, noise.simplexNoise2(0.3f, 0.7f, e, 2), "no room at offset 2");
      assertEquals(0.0f, noise.simplexNoise3(0.3f, 0.7f, 0.1f, e, -1));
      assertArrayEquals(new float[] {5, 5, 5}, e);
      assertEquals(0.188f * 1.75f, noise.perlinNoise1(0.5f));
    }
  }

  @Test
  void worleyFillsWhatEachArrayHolds() {
    try (Noise noise = new Noise()) {
      float[] at = {3.25f, -7.5f, 11.0f};
      float[] f = new float[5];
      float[] delta = new float[15];
      long[] id = new long[5];
      noise.worley(at, 5, f, delta, id);
      for (int i = 0; i < 5; ++i) {
        assertTrue(id[i] >= 0 && id[i] <= 0xffffffffL);
        float length = (float) Math.sqrt(delta[3 * i] * delta[3 * i]
            + delta[3 * i + 1] * delta[3 * i + 1] + delta[3 * i + 2] * delta[3 * i + 2]);
        assertEquals(f[i], length, 1e-5f);
        if (i > 0) {
          assertTrue(f[i - 1] <= f[i]);
        }
      }
      // Short arrays get the first whole entries; nothing beyond.
      float[] f2 = {-1, -1};
      float[] delta2 = {-1, -1, -1, -1, -1};
      long[] id1 = {-1};
      noise.worley(at, 4, f2, delta2, id1);
      assertArrayEquals(new float[] {f[0], f[1]}, f2);
      assertArrayEquals(new float[] {delta[0], delta[1], delta[2], -1, -1}, delta2);
      assertEquals(id[0], id1[0]);
      // An order outside 1 to 5, or a point that is not a number, writes nothing.
      float[] g = {-1, -1, -1, -1, -1, -1};
      noise.worley(at, 6, g, null, null);
      noise.worley(at, 0, g, null, null);
      noise.worley(new float[] {Float.NaN, 0, 0}, 3, g, null, null);
      noise.worley(new float[] {1, 2}, 3, g, null, null);
      assertArrayEquals(new float[] {-1, -1, -1, -1, -1, -1}, g);
    }
  }
}
