package com.brindlewaxen.tavrin.particle.domain;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link VectorDomain} implemented in Java, made by the library when
 * such a domain is handed to native code (an emitter's {@code init}). One made here wraps
 * nothing: it writes nothing and answers false.
 */
public final class JavaVectorDomain extends NativeClass implements VectorDomain {
  /** An empty stand-in. */
  public JavaVectorDomain() {
    super(alloc());
    init();
  }

  /** Wraps a native stand-in; called from runtime/NativeClass.cpp. */
  private JavaVectorDomain(long address) {
    super(address);
  }

  private static native long alloc();

  /** The wrapped domain's vectors; nothing without one, when closed or when they do not fit. */
  @Override
  public native void genVectors(float[] out, int offset, int dims, int count);

  /** The wrapped domain's answer; false without one, when closed or when it does not fit. */
  @Override
  public native boolean isInside(float[] v, int offset, int dims);
}
