package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.particle.ParticleDriver;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.particle.domain.VectorDomain;
import com.brindlewaxen.tavrin.particle.frequency.ParticleFrequency;

/** Particle stages written in Java, for tests of the native stand-ins that call them. */
public final class ParticleProbes {
  private ParticleProbes() {}

  /** Answers {@code count} for every step; counts its calls. */
  public static final class FixedFrequency implements ParticleFrequency {
    public int count;
    public int calls;

    public FixedFrequency(int count) {
      this.count = count;
    }

    @Override
    public int getNumParticles(float dt) {
      ++calls;
      return count;
    }
  }

  /** Vector k of a call is (k, 2k, 3k), cut to its dims; inside when its first is 0. */
  public static final class RampDomain implements VectorDomain {
    public int calls;

    @Override
    public void genVectors(float[] out, int offset, int dims, int count) {
      ++calls;
      for (int k = 0; k < count; ++k) {
        for (int c = 0; c < dims; ++c) {
          out[offset + k * dims + c] = k * (c + 1);
        }
      }
    }

    @Override
    public boolean isInside(float[] v, int offset, int dims) {
      ++calls;
      return v[offset] == 0;
    }
  }

  /** Throws from both methods; counts its calls. */
  public static final class ThrowingDomain implements VectorDomain {
    public int calls;

    @Override
    public void genVectors(float[] out, int offset, int dims, int count) {
      ++calls;
      throw new IllegalStateException("domain failed");
    }

    @Override
    public boolean isInside(float[] v, int offset, int dims) {
      ++calls;
      throw new IllegalStateException("domain failed");
    }
  }

  /** Keeps the mesh and the range of its last call; updates answer true. */
  public static final class RecordingDriver implements ParticleDriver {
    public ParticleMesh mesh;
    public int first = -1;
    public int count = -1;
    public int calls;

    @Override
    public void initParticles(ParticleMesh mesh) {
      ++calls;
      this.mesh = mesh;
    }

    @Override
    public void onNewParticles(ParticleMesh mesh, int first, int count) {
      ++calls;
      this.mesh = mesh;
      this.first = first;
      this.count = count;
    }

    @Override
    public boolean updateParticles(float dt, ParticleMesh mesh) {
      ++calls;
      this.mesh = mesh;
      return true;
    }

    @Override
    public void onRemovedParticles(ParticleMesh mesh, int first, int count) {
      onNewParticles(mesh, first, count);
    }
  }
}
