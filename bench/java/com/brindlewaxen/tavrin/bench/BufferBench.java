package com.brindlewaxen.tavrin.bench;

import com.brindlewaxen.tavrin.util.BufferUtil;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Arrays;

/**
 * BufferUtil's float copies against the plain Java path
 * ({@code ByteBuffer.asFloatBuffer().put/get}) on 1 MiB, in the platform's byte
 * order and in the other one (bytes swapped), all in one run. Prints MB/s
 * (1 MB = 2^20 bytes) of each, the median of several rounds, and the ratio.
 */
public final class BufferBench {
  private static final int BYTES = 1 << 20;
  private static final int FLOATS = BYTES / 4;
  private static final int COPIES = 400;
  private static final int ROUNDS = 15;

  private BufferBench() {}

  private interface Copy {
    void run();
  }

  /** MB/s of one round of COPIES copies. */
  private static double round(Copy copy) {
    long start = System.nanoTime();
    for (int i = 0; i < COPIES; ++i) {
      copy.run();
    }
    long elapsed = System.nanoTime() - start;
    return (double) COPIES * BYTES / (1 << 20) / (elapsed / 1e9);
  }

  /** Medians of both, measured in alternating rounds so that drift hits both alike. */
  private static void compare(String what, Copy ours, Copy java) {
    for (int i = 0; i < 3; ++i) {
      round(ours);
      round(java);
    }
    double[] a = new double[ROUNDS];
    double[] b = new double[ROUNDS];
    for (int i = 0; i < ROUNDS; ++i) {
      a[i] = round(ours);
      b[i] = round(java);
    }
    Arrays.sort(a);
    Arrays.sort(b);
    double mineMedian = a[ROUNDS / 2];
    double javaMedian = b[ROUNDS / 2];
    System.out.printf("%-34s BufferUtil %8.0f MB/s   Java %8.0f MB/s   ratio %.2f%n", what,
        mineMedian, javaMedian, mineMedian / javaMedian);
  }

  public static void main(String[] args) {
    System.loadLibrary("tavrincore");
    final float[] floats = new float[FLOATS];
    for (int i = 0; i < FLOATS; ++i) {
      floats[i] = i * 0.5f;
    }
    ByteOrder other = ByteOrder.nativeOrder() == ByteOrder.LITTLE_ENDIAN
        ? ByteOrder.BIG_ENDIAN
        : ByteOrder.LITTLE_ENDIAN;
    final ByteBuffer same = ByteBuffer.allocateDirect(BYTES).order(ByteOrder.nativeOrder());
    final ByteBuffer swapped = ByteBuffer.allocateDirect(BYTES).order(other);

    compare("_writeFloatArray, same order",
        () -> BufferUtil._writeFloatArray(same, 0, floats, 0, FLOATS, true),
        () -> same.asFloatBuffer().put(floats));
    compare("_writeFloatArray, bytes swapped",
        () -> BufferUtil._writeFloatArray(swapped, 0, floats, 0, FLOATS, false),
        () -> swapped.asFloatBuffer().put(floats));
    compare("_readFloatArray, same order",
        () -> BufferUtil._readFloatArray(same, 0, floats, 0, FLOATS, true),
        () -> same.asFloatBuffer().get(floats));
    compare("_readFloatArray, bytes swapped",
        () -> BufferUtil._readFloatArray(swapped, 0, floats, 0, FLOATS, false),
        () -> swapped.asFloatBuffer().get(floats));

    // Both paths must have produced the same bytes.
    ByteBuffer check = ByteBuffer.allocateDirect(BYTES).order(other);
    check.asFloatBuffer().put(floats);
    BufferUtil._writeFloatArray(swapped, 0, floats, 0, FLOATS, false);
    if (!check.equals(swapped)) {
      throw new AssertionError("swapped copies differ");
    }
  }
}
