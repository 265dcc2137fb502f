package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.render.RenderBackend;

/** The Java peer of the native tests' recording backend. */
public class TestBackend extends RenderBackend {
  /** Wraps the native backend; called from runtime/NativeClass.cpp. */
  protected TestBackend(long address) {
    super(address);
  }
}
