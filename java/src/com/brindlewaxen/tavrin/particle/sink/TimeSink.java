package com.brindlewaxen.tavrin.particle.sink;

import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.particle.ParticleSink;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * Removes every particle whose time left is below 0 (or NaN); one with exactly 0 stays for
 * this step. The last particle moves into a removed one's place. Answers false, removing
 * nothing, when the mesh has no time-left data. Not thread-safe.
 */
public final class TimeSink extends NativeClass implements ParticleSink {
  /** A new time sink. */
  public TimeSink() {
    super(alloc());
    init();
  }

  /** Wraps a native sink; called from runtime/NativeClass.cpp. */
  private TimeSink(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native boolean sinkParticles(ParticleMesh mesh);
}
