package com.brindlewaxen.tavrin.particle;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.particle.domain.BoxDomain;
import com.brindlewaxen.tavrin.particle.domain.VectorDomain;
import com.brindlewaxen.tavrin.particle.emitter.VectorDomainEmitter;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Arrays;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class ParticleStagesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  /** Vector k is (k, 2k, 3k); throws once told to. */
  static final class Ramp implements VectorDomain {
    boolean fail;

    @Override
    public void genVectors(float[] out, int offset, int dims, int count) {
      if (fail) {
        throw new IllegalStateException("ramp failed");
      }
      for (int k = 0; k < count; ++k) {
        for (int c = 0; c < dims; ++c) {
          out[offset + k * dims + c] = k * (c + 1);
        }
      }
    }

    @Override
    public boolean isInside(float[] v, int offset, int dims) {
      return true;
    }
  }

  @Test
  void javaStagesFeedTheEmitterAndAThrowReachesTheCaller() {
    Ramp ramp = new Ramp();
    try (ParticleMesh mesh = new ParticleMesh(4);
        VectorDomainEmitter emitter = new VectorDomainEmitter(1, ramp, null, dt -> 3)) {
      emitter.initParticles(mesh);
      assertTrue(emitter.emitParticles(0.016f, mesh));
      assertEquals(3, mesh.getNumParticles());
      ByteBuffer bytes = mesh.getPositionData().getByteBuffer().order(ByteOrder.nativeOrder());
      float[] positions = new float[9];
      bytes.asFloatBuffer().get(positions);
      assertArrayEquals(new float[] {0, 0, 0, 1, 2, 3, 2, 4, 6}, positions);

      ramp.fail = true;
      IllegalStateException thrown =
          assertThrows(IllegalStateException.class, () -> emitter.emitParticles(0.016f, mesh));
      assertEquals("ramp failed", thrown.getMessage());
      assertEquals(3, mesh.getNumParticles());
    }
  }

  @Test
  void boxArraysOutOfBoundsAreLeftAlone() {
    try (BoxDomain box = new BoxDomain(new Vector3(0, 0, 0), new Vector3(1, 1, 1))) {
      float[] out = new float[6];
      Arrays.fill(out, 9);
      box.genVectors(out, 1, 3, 2); // one float past the end
      box.genVectors(out, 0, 65536, 65536); // 2^32 floats: 0 in 32 bits
      box.genVectors(out, -1, 3, 1);
      box.genVectors(out, 0, 0, 1);
      box.genVectors(out, 0, 3, -1);
      for (float f : out) {
        assertEquals(9, f);
      }
      box.genVectors(out, 3, 3, 1);
      assertEquals(9, out[2]);
      assertTrue(Math.abs(out[3]) <= 1.00002f && out[3] != 9);

      float[] v = {0.5f, 0.5f, 0.5f};
      assertTrue(box.isInside(v, 0, 3));
      assertFalse(box.isInside(v, 1, 3));
      assertFalse(box.isInside(v, 0, Integer.MAX_VALUE));
      assertTrue(box.isInside(new float[] {7, 0.5f}, 1, 1));
    }
  }
}
