package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.util.NativeClass;

/** Peer of the native tests' TestObject (bound by tests/native/runtime). */
public class TestPeer extends NativeClass {
  public TestPeer() {
    super(alloc());
    init();
  }

  /** Made by native code for a natively created object. */
  protected TestPeer(long address) {
    super(address);
  }

  private static native long alloc();

  /** Bound twice by the native bootstrap test, to show which registration wins. */
  static native int which();
}
