package com.brindlewaxen.tavrin.particle.emitter;

import com.brindlewaxen.tavrin.particle.ParticleEmitter;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link ParticleEmitter} implemented in Java, made by the library
 * when such an emitter is handed to native code. One made here wraps nothing, does nothing
 * and answers false.
 */
public final class JavaParticleEmitter extends NativeClass implements ParticleEmitter {
  /** An empty stand-in. */
  public JavaParticleEmitter() {
    super(alloc());
    init();
  }

  /** Wraps a native stand-in; called from runtime/NativeClass.cpp. */
  private JavaParticleEmitter(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native void initParticles(ParticleMesh mesh);

  @Override
  public native boolean emitParticles(float dt, ParticleMesh mesh);
}
