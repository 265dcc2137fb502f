package com.brindlewaxen.tavrin.particle;

/**
 * A stage that creates particles in a mesh once per frame. Implement it in Java to write an
 * own emitter; {@code emitter.VectorDomainEmitter} is the library's. A Java emitter handed to
 * native code is called through {@code emitter.JavaParticleEmitter} on the calling thread.
 */
public interface ParticleEmitter {
  /**
   * Adds the per-particle data this emitter fills to {@code mesh}; run once per mesh first.
   * Called by native code (particle/JavaParticleEmitter.cpp).
   */
  void initParticles(ParticleMesh mesh);

  /**
   * Creates the particles of a step of {@code dt}. Called by native code
   * (particle/JavaParticleEmitter.cpp).
   *
   * @return false when the step failed and added nothing
   */
  boolean emitParticles(float dt, ParticleMesh mesh);
}
