package com.brindlewaxen.tavrin.bench;

import com.brindlewaxen.tavrin.math.SMath;

/**
 * The cost of one {@code SMath.multiply4x4} call from Java (array access,
 * bounds checks and the kernel), beside the same product written in Java.
 */
public final class SMathBench {
  private SMathBench() {}

  private static void javaMultiply(float[] out, float[] a, float[] b) {
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
        out[j * 4 + i] = a[i] * b[j * 4] + a[4 + i] * b[j * 4 + 1] + a[8 + i] * b[j * 4 + 2]
            + a[12 + i] * b[j * 4 + 3];
      }
    }
  }

  public static void main(String[] args) {
    System.loadLibrary("tavrincore");
    float[] a = new float[16];
    float[] b = new float[16];
    float[] out = new float[16];
    for (int i = 0; i < 16; ++i) {
      a[i] = i * 0.25f - 1;
      b[i] = 2 - i * 0.125f;
    }
    int calls = 10_000_000;
    float sink = 0;
    for (int round = 0; round < 5; ++round) {
      long start = System.nanoTime();
      for (int i = 0; i < calls; ++i) {
        SMath.multiply4x4(out, 0, a, 0, b, 0);
        sink += out[i & 15];
      }
      long inNative = System.nanoTime() - start;
      start = System.nanoTime();
      for (int i = 0; i < calls; ++i) {
        javaMultiply(out, a, b);
        sink += out[i & 15];
      }
      long inJava = System.nanoTime() - start;
      System.out.printf("SMath.multiply4x4: %.1f ns/call; the same product in Java: %.1f ns%n",
          (double) inNative / calls, (double) inJava / calls);
    }
    if (sink == 42) {
      System.out.println();
    }
  }
}
