package com.brindlewaxen.tavrin.particle.driver;

import com.brindlewaxen.tavrin.particle.ParticleDriver;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link ParticleDriver} implemented in Java, made by the library
 * when such a driver is handed to native code. Each method forwards to the wrapped driver;
 * one made here wraps nothing, does nothing and answers false.
 */
public final class JavaParticleDriver extends NativeClass implements ParticleDriver {
  /** An empty stand-in. */
  public JavaParticleDriver() {
    super(alloc());
    init();
  }

  /** Wraps a native stand-in; called from runtime/NativeClass.cpp. */
  private JavaParticleDriver(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native void initParticles(ParticleMesh mesh);

  @Override
  public native void onNewParticles(ParticleMesh mesh, int first, int count);

  @Override
  public native boolean updateParticles(float dt, ParticleMesh mesh);

  @Override
  public native void onRemovedParticles(ParticleMesh mesh, int first, int count);
}
