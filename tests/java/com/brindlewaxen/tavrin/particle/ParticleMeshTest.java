package com.brindlewaxen.tavrin.particle;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import com.brindlewaxen.tavrin.math.Vector3;
import java.nio.FloatBuffer;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Particle data written and read from Java through the blocks' byte buffers. */
class ParticleMeshTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void javaWrittenVelocityMovesTheParticle() {
    try (ParticleMesh mesh = new ParticleMesh()) {
      assertEquals(0, mesh.getNumAllocatedParticles());
      assertEquals(1, mesh.getNumVertexBuffers());
      mesh.addVelocityData(false);
      assertEquals(0, mesh.addParticle(new Vector3(0, 0, 0)));
      assertEquals(1, mesh.getNumAllocatedParticles());
      assertNull(mesh.getCustomData(1));

      // Blocks the mesh makes are in native byte order: no order() call needed.
      FloatBuffer velocity = mesh.getVelocityData().getByteBuffer().asFloatBuffer();
      velocity.put(new float[] {1, 2, 3});
      mesh.calculatePosition(0.5f);
      FloatBuffer position = mesh.getPositionData().getByteBuffer().asFloatBuffer();
      assertEquals(0.5f, position.get(0));
      assertEquals(1f, position.get(1));
      assertEquals(1.5f, position.get(2));
    }
  }
}
