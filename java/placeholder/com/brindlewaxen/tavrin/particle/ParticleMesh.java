package com.brindlewaxen.tavrin.particle;

import com.brindlewaxen.tavrin.util.NativeClass;

/** A particle mesh peer, until the mesh's own class is in the layer. */
public class ParticleMesh extends NativeClass {
  /** Wraps a native mesh; called from runtime/NativeClass.cpp. */
  protected ParticleMesh(long address) {
    super(address);
  }
}
