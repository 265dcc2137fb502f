package com.brindlewaxen.tavrin.particle.noise;

import com.brindlewaxen.tavrin.util.NativeBuffer;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * Procedural noise for particle effects and textures: classic gradient noise, periodic gradient
 * noise, simplex noise with analytic derivatives, flow noise (simplex noise with rotating
 * gradients) and cellular noise. The noise has no seed: every result is a fixed function of its
 * input.
 *
 * <p>The single evaluations ({@code perlinNoise3(x, y, z)} and the like) compute one octave and do
 * not depend on this object's settings. The batch methods ({@code ...v}) evaluate {@code count}
 * points held in a {@link NativeBuffer} of floats (N floats per point for N-dimensional noise)
 * and write one float per point to another buffer: the octave sum
 *
 * <pre>  out = Σ_{i &lt; octaves} amplitude · 0.5^i · noise(p · frequency · 2^i)</pre>
 *
 * <p>with this object's octave count, base frequency and base amplitude (1, 1 and 1 by default,
 * which makes a batch give exactly the single evaluations). A batch whose count does not fit its
 * buffers (fewer than {@code count × N} input floats, {@code count} output floats or, with a
 * derivative buffer, {@code count × N} derivative floats), or whose count is negative, does
 * nothing. Points with a NaN or infinite coordinate give 0.
 *
 * <p>Value ranges: each noise lies in [-1, 1]; an octave sum within ±amplitude · (2 − 2^(1 −
 * octaves)). Input whose magnitude passes about 2·10^9 gives 0. Not thread-safe.
 */
public class Noise extends NativeClass {
  /** Noise with one octave, frequency 1 and amplitude 1. */
  public Noise() {
    super(alloc());
    init();
  }

  /** Noise with the given octave count, base frequency and base amplitude. */
  public Noise(int octaves, float frequency, float amplitude) {
    this();
    init(octaves, frequency, amplitude);
  }

  /** Wraps a native noise object; called from runtime/NativeClass.cpp. */
  protected Noise(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Sets the octave count (below 1 makes every batch write 0), the frequency of the first octave
   * and its amplitude; each further octave doubles the frequency and halves the amplitude.
   */
  public native void init(int octaves, float frequency, float amplitude);

  /** Classic gradient noise over {@code count} points of 1 float. */
  public native void perlinNoise1v(NativeBuffer in, NativeBuffer out, int count);

  /** Classic gradient noise over {@code count} points of 2 floats. */
  public native void perlinNoise2v(NativeBuffer in, NativeBuffer out, int count);

  /** Classic gradient noise over {@code count} points of 3 floats. */
  public native void perlinNoise3v(NativeBuffer in, NativeBuffer out, int count);

  /** Classic gradient noise over {@code count} points of 4 floats. */
  public native void perlinNoise4v(NativeBuffer in, NativeBuffer out, int count);

  /**
   * Periodic classic noise: repeats every {@code px} units along x (also for negative
   * coordinates). The period is the same in every octave; a period below 1 writes nothing.
   */
  public native void perlinPeriodicNoise1v(NativeBuffer in, NativeBuffer out, int count, int px);

  /** Periodic classic noise in 2D; see {@link #perlinPeriodicNoise1v}. */
  public native void perlinPeriodicNoise2v(
      NativeBuffer in, NativeBuffer out, int count, int px, int py);

  /** Periodic classic noise in 3D; see {@link #perlinPeriodicNoise1v}. */
  public native void perlinPeriodicNoise3v(
      NativeBuffer in, NativeBuffer out, int count, int px, int py, int pz);

  /** Periodic classic noise in 4D; see {@link #perlinPeriodicNoise1v}. */
  public native void perlinPeriodicNoise4v(
      NativeBuffer in, NativeBuffer out, int count, int px, int py, int pz, int pw);

  /**
   * Simplex noise over {@code count} points of 1 float. A non-null {@code derivatives} buffer
   * receives 1 float per point: the plain sum over the octaves of each octave's derivative (not
   * weighted by amplitude or frequency).
   */
  public native void simplexNoise1v(
      NativeBuffer in, NativeBuffer out, int count, NativeBuffer derivatives);

  /** Simplex noise in 2D; derivatives (2 floats per point) as for {@link #simplexNoise1v}. */
  public native void simplexNoise2v(
      NativeBuffer in, NativeBuffer out, int count, NativeBuffer derivatives);

  /** Simplex noise in 3D; derivatives (3 floats per point) as for {@link #simplexNoise1v}. */
  public native void simplexNoise3v(
      NativeBuffer in, NativeBuffer out, int count, NativeBuffer derivatives);

  /** Simplex noise in 4D; derivatives (4 floats per point) as for {@link #simplexNoise1v}. */
  public native void simplexNoise4v(
      NativeBuffer in, NativeBuffer out, int count, NativeBuffer derivatives);

  /**
   * Flow noise in 2D with its gradients turned by {@code angle} (radians) in every octave;
   * derivatives (2 floats per point) as for {@link #simplexNoise1v}.
   */
  public native void simplexFlowNoise2v(
      NativeBuffer in, NativeBuffer out, int count, float angle, NativeBuffer derivatives);

  /** Flow noise in 3D; see {@link #simplexFlowNoise2v}. */
  public native void simplexFlowNoise3v(
      NativeBuffer in, NativeBuffer out, int count, float angle, NativeBuffer derivatives);

  /** Classic gradient noise at x; 0 at every integer. */
  public native float perlinNoise1(float x);

  /** Classic gradient noise at (x, y); 0 at every lattice point. */
  public native float perlinNoise2(float x, float y);

  /** Classic gradient noise at (x, y, z); 0 at every lattice point. */
  public native float perlinNoise3(float x, float y, float z);

  /** Classic gradient noise at (x, y, z, w); 0 at every lattice point. */
  public native float perlinNoise4(float x, float y, float z, float w);

  /** Classic noise repeating every {@code px} units; 0 for a period below 1. */
  public native float perlinPeriodicNoise1(float x, int px);

  /** Periodic classic noise in 2D; 0 for a period below 1. */
  public native float perlinPeriodicNoise2(float x, float y, int px, int py);

  /** Periodic classic noise in 3D; 0 for a period below 1. */
  public native float perlinPeriodicNoise3(float x, float y, float z, int px, int py, int pz);

  /** Periodic classic noise in 4D; 0 for a period below 1. */
  public native float perlinPeriodicNoise4(
      float x, float y, float z, float w, int px, int py, int pz, int pw);

  /**
   * Simplex noise at x. With a non-null {@code derivative} array its derivative is stored at
   * {@code derivative[offset]}; an array without room there makes the answer 0.
   */
  public native float simplexNoise1(float x, float[] derivative, int offset);

  /** Simplex noise at (x, y); the 2 partial derivatives go to {@code derivatives[offset..]}. */
  public native float simplexNoise2(float x, float y, float[] derivatives, int offset);

  /** Simplex noise at (x, y, z); the 3 partial derivatives go to {@code derivatives[offset..]}. */
  public native float simplexNoise3(float x, float y, float z, float[] derivatives, int offset);

  /** Simplex noise in 4D; the 4 partial derivatives go to {@code derivatives[offset..]}. */
  public native float simplexNoise4(
      float x, float y, float z, float w, float[] derivatives, int offset);

  /**
   * Flow noise at (x, y) with gradients turned by {@code angle} (radians); the 2 partial
   * derivatives with respect to x and y go to {@code derivatives[offset..]}.
   */
  public native float simplexFlowNoise2(
      float x, float y, float angle, float[] derivatives, int offset);

  /** Flow noise in 3D; the 3 partial derivatives go to {@code derivatives[offset..]}. */
  public native float simplexFlowNoise3(
      float x, float y, float z, float angle, float[] derivatives, int offset);

  /**
   * Cellular noise at the point {@code at[0..2]}: for each of the {@code maxOrder} (1 to 5)
   * nearest feature points, nearest first, its distance goes to {@code F[i]}, its offset from the
   * point (feature point minus point) to {@code delta[3i..3i+2]} and its identifier (a
   * non-negative 32-bit value) to {@code ID[i]}. Each array receives as many whole entries as it
   * holds (null holds none). Another order, or a point with a NaN or infinite coordinate, writes
   * nothing.
   */
  public native void worley(float[] at, long maxOrder, float[] F, float[] delta, long[] ID);
}
