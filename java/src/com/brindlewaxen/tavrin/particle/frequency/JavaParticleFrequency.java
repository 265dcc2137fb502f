package com.brindlewaxen.tavrin.particle.frequency;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link ParticleFrequency} implemented in Java, made by the library
 * when such a frequency is handed to native code (an emitter's {@code init}). One made here
 * wraps nothing and answers 0.
 */
public final class JavaParticleFrequency extends NativeClass implements ParticleFrequency {
  /** An empty stand-in. */
  public JavaParticleFrequency() {
    super(alloc());
    init();
  }

  /** Wraps a native stand-in; called from runtime/NativeClass.cpp. */
  private JavaParticleFrequency(long address) {
    super(address);
  }

  private static native long alloc();

  /** The wrapped frequency's count; 0 without one or when closed. */
  @Override
  public native int getNumParticles(float dt);
}
