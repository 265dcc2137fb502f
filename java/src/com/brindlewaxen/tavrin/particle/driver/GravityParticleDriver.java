package com.brindlewaxen.tavrin.particle.driver;

import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.particle.ParticleDriver;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * Accelerates every live particle by a constant gravity and moves it by its new velocity
 * (semi-implicit Euler), marking positions and velocities dirty. {@link #initParticles} adds
 * the velocity data; without it, or with a NaN or infinite dt, a step does nothing and
 * answers false. Not thread-safe.
 */
public final class GravityParticleDriver extends NativeClass implements ParticleDriver {
  /** No gravity. */
  public GravityParticleDriver() {
    super(alloc());
    init();
  }

  /** The given gravity, in length units per time unit squared. */
  public GravityParticleDriver(Vector3 gravity) {
    this();
    init(gravity);
  }

  /** Wraps a native driver; called from runtime/NativeClass.cpp. */
  private GravityParticleDriver(long address) {
    super(address);
  }

  private static native long alloc();

  /** Sets the gravity; null changes nothing. */
  public native void init(Vector3 gravity);

  /** Adds velocity data to {@code mesh} (CPU-only) unless it has it. */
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
