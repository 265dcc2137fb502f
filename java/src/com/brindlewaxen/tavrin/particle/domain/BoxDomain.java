package com.brindlewaxen.tavrin.particle.domain;

import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * An axis-aligned box given by its centre and half size. Vectors are drawn from the
 * library's shared random source, each component uniformly over the box's extent on that
 * axis (a sample may pass a face by about 1e-5 of the half size). Not thread-safe.
 */
public final class BoxDomain extends NativeClass implements VectorDomain {
  /** A box of size 0 at the origin. */
  public BoxDomain() {
    super(alloc());
    init();
  }

  /** The box around {@code centre} reaching {@code halfSize} to either side on each axis. */
  public BoxDomain(Vector3 centre, Vector3 halfSize) {
    this();
    init(centre, halfSize);
  }

  /** Wraps a native box; called from runtime/NativeClass.cpp. */
  private BoxDomain(long address) {
    super(address);
  }

  private static native long alloc();

  /** Sets centre and half size; a null argument changes nothing. */
  public native void init(Vector3 centre, Vector3 halfSize);

  /**
   * Writes {@code count} vectors of {@code dims} floats from {@code offset} on (components past
   * the third are left as they are). Nothing when the vectors do not fit the array or an
   * argument is negative.
   */
  @Override
  public native void genVectors(float[] out, int offset, int dims, int count);

  /**
   * Strictly inside the box on every axis the vector has; a vector of 2 or 3 components whose
   * second is below -10 counts as inside too. False when it does not fit the array.
   */
  @Override
  public native boolean isInside(float[] v, int offset, int dims);
}
