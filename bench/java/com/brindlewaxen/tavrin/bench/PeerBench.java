package com.brindlewaxen.tavrin.bench;

import com.brindlewaxen.tavrin.math.AABB;

/**
 * Costs of the Java binding on this machine: loading the library, one call
 * into a registered native on a live peer, and making and closing one peer.
 * Run in a fresh VM (the load is timed once, first thing).
 */
public final class PeerBench {
  private PeerBench() {}

  public static void main(String[] args) {
    long start = System.nanoTime();
    System.loadLibrary("tavrincore");
    long load = System.nanoTime() - start;
    System.out.printf("System.loadLibrary(tavrincore): %.2f ms%n", load / 1e6);

    AABB box = new AABB();
    box.addPoint(1, 2, 3);
    box.addPoint(4, 5, 6);
    int calls = 20_000_000;
    float sink = 0;
    for (int round = 0; round < 5; ++round) {
      start = System.nanoTime();
      for (int i = 0; i < calls; ++i) {
        sink += box.getWidthX();
      }
      long elapsed = System.nanoTime() - start;
      System.out.printf("native call on a live peer (AABB.getWidthX): %.1f ns/call%n",
          (double) elapsed / calls);
    }
    box.close();

    int peers = 2_000_000;
    for (int round = 0; round < 5; ++round) {
      start = System.nanoTime();
      for (int i = 0; i < peers; ++i) {
        AABB made = new AABB();
        made.close();
      }
      long elapsed = System.nanoTime() - start;
      System.out.printf("make and close one peer (new AABB(); close()): %.1f ns%n",
          (double) elapsed / peers);
    }
    if (sink == 42) {
      System.out.println();
    }
  }
}
