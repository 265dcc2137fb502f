package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.util.NativeClass;

/** A peer whose native object notes the thread it is freed on (graph tests). */
public class ThreadProbe extends NativeClass {
  public ThreadProbe() {
    super(alloc());
    init();
  }

  protected ThreadProbe(long address) {
    super(address);
  }

  private static native long alloc();
}
