package com.brindlewaxen.tavrin.particle.sink;

import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.particle.ParticleSink;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link ParticleSink} implemented in Java, made by the library when
 * such a sink is handed to native code. One made here wraps nothing and answers false.
 */
public final class JavaParticleSink extends NativeClass implements ParticleSink {
  /** An empty stand-in. */
  public JavaParticleSink() {
    super(alloc());
    init();
  }

  /** Wraps a native stand-in; called from runtime/NativeClass.cpp. */
  private JavaParticleSink(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native boolean sinkParticles(ParticleMesh mesh);
}
