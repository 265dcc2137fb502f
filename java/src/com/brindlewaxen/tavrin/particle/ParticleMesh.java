package com.brindlewaxen.tavrin.particle;

import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.util.NativeBuffer;
import java.nio.ByteBuffer;

/**
 * A mesh of points holding a growable set of particles, drawn with one point per live particle
 * and never culled.
 *
 * <p>Every particle has a position: three floats in vertex buffer slot 0, attribute
 * "a_Position". Further per-particle data is added on demand, either as a vertex attribute in a
 * slot of its own (seen by the shader) or as CPU-only data for the particle stages: velocity
 * ("a_ParticleVelocity", 3 floats), colour ("a_Color", 4), texture coordinate ("a_TexCoord0",
 * 2), time left ("a_ParticleTimeLeft", 1), width and height ("a_ParticleWidthHeight", 2) and
 * acceleration ("a_ParticleAcceleration", 3), plus any number of custom attributes and blocks.
 * Every block is a tightly packed array indexed by particle, sized for the allocated capacity;
 * blocks the mesh makes are direct byte buffers in native byte order, and {@code
 * getVelocityData().getFloatBuffer()} reads their floats in place (see {@link
 * NativeBuffer#getFloatBuffer()}: fetched each frame, it allocates only after the mesh grew).
 *
 * <p>Particles live at indices 0 to {@link #getNumParticles()} - 1. The capacity grows by half
 * when an add needs room (never less than the add needs) and never shrinks on removal; removing
 * a particle swaps the last one into its place. Growing marks every resized vertex buffer for
 * upload; other changes of the data are uploaded only after the matching {@code set...Dirty}
 * call. The mesh shares the blocks with their Java peers: resizing one from Java is safe (an
 * operation skips a block too small for the particles), but the data of the lost records is
 * the caller's concern.
 *
 * <p>Use it on the application thread. On a closed mesh the methods do nothing and answer 0,
 * -1, false or null.
 */
public class ParticleMesh extends Mesh {
  /** A new, empty mesh with capacity 0 and the position slot. */
  public ParticleMesh() {
    super(alloc());
    init();
    init(0);
  }

  /** A new, empty mesh with room for {@code capacity} particles. */
  public ParticleMesh(int capacity) {
    this();
    init(capacity);
  }

  /** Wraps a native particle mesh; called from runtime/NativeClass.cpp. */
  protected ParticleMesh(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Sizes the mesh for {@code capacity} particles and empties it. A negative capacity, or one
   * whose blocks would pass 2^31 - 1 bytes or cannot be allocated, changes nothing.
   */
  @Override
  public native void init(int capacity);

  /**
   * Like {@link #init(int)}, with the given block (shared, resized to the capacity) as the
   * position data in slot 0; a null block changes nothing.
   */
  public native void init(NativeBuffer positions, int capacity);

  /** Like {@link #init(NativeBuffer, int)} over a Java byte buffer (shared, not copied). */
  public native void init(ByteBuffer positions, int capacity);

  /**
   * Adds a float vertex attribute of 1 to 16 components in a new slot over the block (shared,
   * resized to the capacity), with the given semantics. Returns the slot; the slot of an
   * existing attribute of that name (changing nothing); or -1 for a null block or name,
   * components out of range, or no entry or slot left (20 each).
   */
  public native int addCustomAttribute(NativeBuffer block, String name, int semantics,
                                       int components);

  /** Like {@link #addCustomAttribute(NativeBuffer, String, int, int)} over a new block. */
  public native int addCustomAttribute(String name, int semantics, int components);

  /**
   * Adds one particle at the position (model space) and returns its index, or -1 when the mesh
   * cannot grow or the position is null.
   */
  public native int addParticle(Vector3 position);

  /**
   * Adds {@code n} particles whose records keep what their blocks held; returns the first new
   * index, or -1 for {@code n < 1} or when the mesh cannot grow.
   */
  public native int addParticles(int n);

  /**
   * Removes a particle by moving the last one into its place (the removed record ends past the
   * live range, still readable). True only when a particle was moved into {@code index}; false
   * for an index out of range and for the last particle, which is removed all the same.
   */
  public native boolean removeParticle(int index);

  /** The number of live particles. */
  public native int getNumParticles();

  /** The capacity, in particles. */
  public native int getNumAllocatedParticles();

  /** The CPU-only block at {@code index} (in the order added), or null out of range. */
  public native NativeBuffer getCustomData(int index);

  /**
   * Adds a CPU-only block of {@code bytesPerParticle} bytes a particle (shared, resized to the
   * capacity) and returns its index, or -1 for a null block or fewer than 1 byte.
   */
  public native int addCustomData(NativeBuffer block, int bytesPerParticle);

  /**
   * Adds velocity data over the block (shared), as a vertex attribute or as CPU-only data. Each
   * standard type is added once; later calls and null blocks change nothing.
   */
  public native void addVelocityData(NativeBuffer block, boolean asAttribute);

  /** Adds velocity data over a new block. */
  public native void addVelocityData(boolean asAttribute);

  /** Adds acceleration data over the block (shared); see {@link #addVelocityData}. */
  public native void addAccelerationData(NativeBuffer block, boolean asAttribute);

  /** Adds acceleration data over a new block. */
  public native void addAccelerationData(boolean asAttribute);

  /** Adds colour data (RGBA floats) over the block (shared); see {@link #addVelocityData}. */
  public native void addColorData(NativeBuffer block, boolean asAttribute);

  /** Adds colour data over a new block. */
  public native void addColorData(boolean asAttribute);

  /** Adds texture coordinates over the block (shared); see {@link #addVelocityData}. */
  public native void addUvData(NativeBuffer block, boolean asAttribute);

  /** Adds texture coordinates over a new block. */
  public native void addUvData(boolean asAttribute);

  /** Adds time left (seconds) over the block (shared); see {@link #addVelocityData}. */
  public native void addTimeLeftData(NativeBuffer block, boolean asAttribute);

  /** Adds time left over a new block. */
  public native void addTimeLeftData(boolean asAttribute);

  /** Adds width and height over the block (shared); see {@link #addVelocityData}. */
  public native void addWidthHeightData(NativeBuffer block, boolean asAttribute);

  /** Adds width and height over a new block. */
  public native void addWidthHeightData(boolean asAttribute);

  /** The position block (slot 0), or null. */
  public native NativeBuffer getPositionData();

  /** The velocity block, or null when not added. */
  public native NativeBuffer getVelocityData();

  /** The acceleration block, or null when not added. */
  public native NativeBuffer getAccelerationData();

  /** The colour block, or null when not added. */
  public native NativeBuffer getColorData();

  /** The texture coordinate block, or null when not added. */
  public native NativeBuffer getUvData();

  /** The time left block, or null when not added. */
  public native NativeBuffer getTimeLeftData();

  /** The width and height block, or null when not added. */
  public native NativeBuffer getWidthHeightData();

  /** Marks the positions for upload before the next draw. */
  public native void setPositionDataDirty();

  /** Marks the velocity attribute for upload; nothing for CPU-only data. */
  public native void setVelocityDataDirty();

  /** Marks the acceleration attribute for upload; nothing for CPU-only data. */
  public native void setAccelerationDataDirty();

  /** Marks the colour attribute for upload; nothing for CPU-only data. */
  public native void setColorDataDirty();

  /** Marks the texture coordinate attribute for upload; nothing for CPU-only data. */
  public native void setUvDataDirty();

  /** Marks the time left attribute for upload; nothing for CPU-only data. */
  public native void setTimeLeftDataDirty();

  /** Marks the width and height attribute for upload; nothing for CPU-only data. */
  public native void setWidthHeightDataDirty();

  /**
   * velocity += acceleration * dt for every live particle (dt in seconds). Needs velocity and
   * acceleration data; a dt that is not finite changes nothing. Marks nothing dirty.
   */
  public native void calculateVelocity(float dt);

  /**
   * position += velocity * dt for every live particle. Needs velocity data; a dt that is not
   * finite changes nothing. Marks nothing dirty.
   */
  public native void calculatePosition(float dt);

  /**
   * One semi-implicit Euler step: the velocity step, then the position step with the new
   * velocities. Needs velocity and acceleration data. Marks nothing dirty.
   */
  public native void calculateVelocityAndPosition(float dt);
}
