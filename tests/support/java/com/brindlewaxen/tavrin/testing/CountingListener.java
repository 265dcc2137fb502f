package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.render.graph.FrameDirtyListener;

/** Counts frame-dirty calls and keeps their masks. */
public class CountingListener implements FrameDirtyListener {
  public int calls;
  public int firstMask;
  public int lastMask;

  @Override
  public void onFrameDirty(int mask) {
    if (calls++ == 0) {
      firstMask = mask;
    }
    lastMask = mask;
  }
}
