package com.brindlewaxen.tavrin.testing;

/** Makes and drops many peers, for the native leak test. */
public final class PeerChurn {
  private PeerChurn() {}

  /** Makes count peers; closes every other one and leaves the rest to the reaper. */
  public static void churn(int count) {
    for (int i = 0; i < count; ++i) {
      TestPeer peer = new TestPeer();
      if ((i & 1) == 0) {
        peer.close();
      }
      if (i % 50000 == 49999) {
        System.gc();
      }
    }
  }
}
