package com.brindlewaxen.tavrin.particle.driver;

import com.brindlewaxen.tavrin.particle.ParticleDriver;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * Ages every live particle: its time left drops by dt and is marked dirty. {@link
 * #initParticles} adds the time-left data; without it, or with a NaN or infinite dt, a step
 * does nothing and answers false. Not thread-safe.
 */
public final class TimeDriver extends NativeClass implements ParticleDriver {
  /** A new time driver. */
  public TimeDriver() {
    super(alloc());
    init();
  }

  /** Wraps a native driver; called from runtime/NativeClass.cpp. */
  private TimeDriver(long address) {
    super(address);
  }

  private static native long alloc();

  /** Adds time-left data to {@code mesh} (CPU-only) unless it has it. */
  @Override
  public native void initParticles(ParticleMesh mesh);

  /** Does nothing. */
  @Override
  public native void onNewParticles(ParticleMesh mesh, int first, int count);

  /** One step of {@code dt}; false when nothing was done. */
  @Override
  public native boolean updateParticles(float dt, ParticleMesh mesh);

  /** Does nothing. */
  @Override
  public native void onRemovedParticles(ParticleMesh mesh, int first, int count);
}
