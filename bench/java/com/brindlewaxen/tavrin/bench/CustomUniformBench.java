package com.brindlewaxen.tavrin.bench;

import com.brindlewaxen.tavrin.math.AABB;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.util.CustomUniform;

/**
 * The cost of one {@code CustomUniform.setMatrix4(Matrix4)} call from Java (reading the
 * matrix's array, storing it and reporting the change), beside the bare call into a
 * registered native on a live peer ({@code AABB.getWidthX}).
 */
public final class CustomUniformBench {
  private CustomUniformBench() {}

  public static void main(String[] args) {
    System.loadLibrary("tavrincore");
    Matrix4[] matrices = new Matrix4[16];
    for (int k = 0; k < matrices.length; ++k) {
      matrices[k] = new Matrix4();
      for (int i = 0; i < 16; ++i) {
        matrices[k].v[i] = k + i * 0.5f;
      }
    }
    CustomUniform uniform = new CustomUniform();
    AABB box = new AABB();
    box.addPoint(1, 2, 3);
    box.addPoint(4, 5, 6);
    int calls = 10_000_000;
    float sink = 0;
    for (int round = 0; round < 5; ++round) {
      long start = System.nanoTime();
      for (int i = 0; i < calls; ++i) {
        uniform.setMatrix4(matrices[i & 15]);
      }
      long set = System.nanoTime() - start;
      start = System.nanoTime();
      for (int i = 0; i < calls; ++i) {
        sink += box.getWidthX();
      }
      long bare = System.nanoTime() - start;
      System.out.printf("CustomUniform.setMatrix4(Matrix4): %.1f ns/call; bare native call"
          + " (AABB.getWidthX): %.1f ns/call%n", (double) set / calls, (double) bare / calls);
    }
    uniform.close();
    box.close();
    if (sink == 42) {
      System.out.println();
    }
  }
}
