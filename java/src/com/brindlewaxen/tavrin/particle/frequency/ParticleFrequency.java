package com.brindlewaxen.tavrin.particle.frequency;

/**
 * How many particles an emitter creates in a time step. Implement it in Java for an own
 * rule; {@link ConstParticleFrequency} is the library's. A Java frequency handed to native
 * code is called through {@link JavaParticleFrequency} on the emitting thread.
 */
public interface ParticleFrequency {
  /**
   * The number of particles to create in a step of {@code dt}; 0 or less creates none.
   * Called by native code (particle/JavaParticleFrequency.cpp).
   */
  int getNumParticles(float dt);
}
