package com.brindlewaxen.tavrin.render;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A native render backend: what resources ask to create and delete their GPU
 * objects, and what frames are drawn with. Resources are created through it on
 * the application thread; the GPU work runs later on the thread that owns the
 * GL context. Concrete backends are subclasses with natives of their own.
 */
public abstract class RenderBackend extends NativeClass {
  /** Wraps a native backend; called from runtime/NativeClass.cpp for subclasses. */
  protected RenderBackend(long address) {
    super(address);
  }
}
