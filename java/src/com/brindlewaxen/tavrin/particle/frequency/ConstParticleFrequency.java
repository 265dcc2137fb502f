package com.brindlewaxen.tavrin.particle.frequency;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A steady stream: {@code rate} particles per thousandth of the time unit (rate 1 with dt in
 * seconds gives 1,000 particles a second). The fraction of a particle left over in one step
 * carries to the next, so the count over many steps is exact. A NaN or infinite dt gives 0
 * and keeps the carry; a count past the int range is clamped to it. Not thread-safe.
 */
public final class ConstParticleFrequency extends NativeClass implements ParticleFrequency {
  /** Rate 1. */
  public ConstParticleFrequency() {
    super(alloc());
    init();
  }

  /** The given rate, in particles per thousandth of the time unit. */
  public ConstParticleFrequency(float rate) {
    this();
    init(rate);
  }

  /** Wraps a native frequency; called from runtime/NativeClass.cpp. */
  private ConstParticleFrequency(long address) {
    super(address);
  }

  private static native long alloc();

  /** Sets the rate, in particles per thousandth of the time unit. */
  public native void init(float rate);

  /** The count for a step of {@code dt}; 0 when closed. */
  @Override
  public native int getNumParticles(float dt);
}
