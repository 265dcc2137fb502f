package com.brindlewaxen.tavrin.particle.emitter;

import com.brindlewaxen.tavrin.particle.ParticleEmitter;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.particle.domain.VectorDomain;
import com.brindlewaxen.tavrin.particle.frequency.ParticleFrequency;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * Creates as many particles per step as its frequency says, with positions and velocities
 * drawn from two vector domains and a fixed lifetime. The domains and the frequency may be
 * library objects or written in Java; the emitter keeps them. Without a frequency it emits
 * nothing; a mesh block that has no domain gets zeros for the new particles. When a Java
 * stage throws, the step takes back the particles it added, answers false and the exception
 * reaches the caller. Not thread-safe.
 */
public final class VectorDomainEmitter extends NativeClass implements ParticleEmitter {
  /** No domains, no frequency, lifetime 0. */
  public VectorDomainEmitter() {
    super(alloc());
    init();
  }

  /** See {@link #init(float, VectorDomain, VectorDomain, ParticleFrequency)}. */
  public VectorDomainEmitter(float lifetime, VectorDomain positions, VectorDomain velocities,
      ParticleFrequency frequency) {
    this();
    init(lifetime, positions, velocities, frequency);
  }

  /** Wraps a native emitter; called from runtime/NativeClass.cpp. */
  private VectorDomainEmitter(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Sets the lifetime of new particles (the time unit of the drivers) and the domains and
   * frequency; null (or a closed peer) leaves that stage unset.
   */
  public native void init(float lifetime, VectorDomain positions, VectorDomain velocities,
      ParticleFrequency frequency);

  /** Adds velocity data (when there is a velocity domain) and time-left data to {@code mesh}. */
  @Override
  public native void initParticles(ParticleMesh mesh);

  /** Emits the particles of a step of {@code dt}; false when the step failed. */
  @Override
  public native boolean emitParticles(float dt, ParticleMesh mesh);
}
