package com.brindlewaxen.tavrin.particle;

/**
 * A stage that moves or ages the particles of a mesh once per frame. Implement it in Java
 * to write an own driver; the library's drivers ({@code driver.GravityParticleDriver},
 * {@code driver.TimeDriver}) are native. A Java driver handed to native code is called
 * through the native stand-in {@code driver.JavaParticleDriver} on the calling thread (the
 * application thread that runs the particle system), with the mesh's own peer.
 */
public interface ParticleDriver {
  /**
   * Adds the per-particle data this driver needs to {@code mesh}; run once per mesh before
   * the first {@link #updateParticles}. Called by native code (particle/JavaParticleDriver.cpp).
   */
  void initParticles(ParticleMesh mesh);

  /** Told that particles {@code first} to {@code first + count - 1} were added. */
  void onNewParticles(ParticleMesh mesh, int first, int count);

  /**
   * Advances the live particles of {@code mesh} by {@code dt} (the unit of the lifetimes)
   * and marks what it changed dirty. Called by native code (particle/JavaParticleDriver.cpp).
   *
   * @return true when the particles were updated
   */
  boolean updateParticles(float dt, ParticleMesh mesh);

  /** Told that {@code count} particles from {@code first} on were removed. */
  void onRemovedParticles(ParticleMesh mesh, int first, int count);
}
