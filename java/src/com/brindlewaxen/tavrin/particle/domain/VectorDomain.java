package com.brindlewaxen.tavrin.particle.domain;

/**
 * A region of 1-, 2- or 3-component vectors that an emitter draws positions and velocities
 * from. Vectors are packed floats: vector k of {@code dims} floats starts at {@code offset +
 * k * dims}. Implement it in Java for an own region; {@link BoxDomain} is the library's. A
 * Java domain handed to native code is called through {@link JavaVectorDomain}, on the
 * emitting thread, with an array it reuses (do not keep it).
 */
public interface VectorDomain {
  /**
   * Writes {@code count} vectors of {@code dims} floats into {@code out} from {@code offset}
   * on. Called by native code (particle/JavaVectorDomain.cpp).
   */
  void genVectors(float[] out, int offset, int dims, int count);

  /**
   * Whether the vector of {@code dims} floats at {@code offset} lies in the domain. Called by
   * native code (particle/JavaVectorDomain.cpp).
   */
  boolean isInside(float[] v, int offset, int dims);
}
