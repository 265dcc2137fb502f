package com.brindlewaxen.tavrin.geometry;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Mesh data made and read from Java: copies, buffers used in place, peers. */
class MeshJavaTest {
  private static final int GL_FLOAT = 0x1406;
  private static final int GL_UNSIGNED_SHORT = 0x1403;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void dataFromArraysAndDirectBuffersReachesTheCalculations() {
    try (Mesh mesh = new Mesh();
        VertexBuffer positions = new VertexBuffer(new float[] {0, 0, 0, 1, 0, 0, 0, 1, 0});
        VertexBuffer normals = new VertexBuffer();
        VertexBuffer indices = new VertexBuffer(new short[] {0, 1, 2})) {
      // A copy lands in a direct buffer of native byte order.
      ByteBuffer copy = positions.getBuffer();
      assertTrue(copy.isDirect());
      assertEquals(ByteOrder.nativeOrder(), copy.order());
      assertEquals(1f, copy.order(ByteOrder.nativeOrder()).getFloat(12));
      assertEquals(GL_UNSIGNED_SHORT, indices.getPrecision());

      // A heap buffer is refused; a direct one is used in place.
      normals.setFloatData(ByteBuffer.allocate(36));
      assertEquals(0, normals.getSize());
      ByteBuffer direct = ByteBuffer.allocateDirect(36).order(ByteOrder.nativeOrder());
      normals.setFloatData(direct);
      assertEquals(36, normals.getSize());

      mesh.addEntry(0, "a_Position", GL_FLOAT, 3, 0).addEntry(1, "a_Normal", GL_FLOAT, 3, 0);
      mesh.setVertexData(0, positions).setVertexData(1, normals).setIndices(indices);
      mesh.setType(Mesh.TRIANGLES);
      assertEquals(1, mesh.getEntryIndex("a_Normal"));
      assertEquals(VertexBuffer.TYPE_INDEX, mesh.getIndices().getType());
      assertEquals(3, mesh.getNumVertices());
      assertNull(mesh.getVertexData(-1));
      assertEquals(36, mesh.getVertexData(1).getSize());

      mesh.calculateNormals(null, null);
      FloatBuffer result = direct.asFloatBuffer();
      for (int k = 0; k < 3; ++k) {
        assertEquals(0f, result.get(k * 3));
        assertEquals(1f, result.get(k * 3 + 2), 1e-6f);
      }
    }
  }
}
