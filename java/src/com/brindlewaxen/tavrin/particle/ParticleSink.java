package com.brindlewaxen.tavrin.particle;

/**
 * A stage that removes particles from a mesh once per frame. Implement it in Java to write
 * an own sink; {@code sink.TimeSink} is the library's. A Java sink handed to native code is
 * called through {@code sink.JavaParticleSink} on the calling thread.
 */
public interface ParticleSink {
  /**
   * Removes the particles that are done. Called by native code (particle/JavaParticleSink.cpp).
   *
   * @return false when the mesh lacks the data the sink reads
   */
  boolean sinkParticles(ParticleMesh mesh);
}
