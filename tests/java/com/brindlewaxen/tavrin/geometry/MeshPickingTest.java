package com.brindlewaxen.tavrin.geometry;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Ray;
import com.brindlewaxen.tavrin.math.Vector3;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Picking a mesh's triangles from Java: arguments in, hit point and texture out. */
class MeshPickingTest {
  private static final int GL_FLOAT = 0x1406;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void hitsComeBackThroughTheArguments() {
    Mesh mesh = new Mesh();
    try (VertexBuffer vertices =
            new VertexBuffer(new float[] {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 2});
        VertexBuffer indices = new VertexBuffer(new short[] {0, 1, 2});
        Ray ray = new Ray()) {
      mesh.addEntry(0, "a_Position", GL_FLOAT, 3, 0).addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 12);
      mesh.setVertexData(0, vertices).setIndices(indices).setType(Mesh.TRIANGLES);
      ray.setOrigin(0.4f, 0.6f, 0);
      ray.setDirection(0, 0, -1);
      assertEquals(-1, mesh.hitTest(ray, null, null, null));
      mesh.buildMetadata(0, 1);
      assertTrue(mesh.hasMetadata());

      Matrix4 model = Matrix4.identity();
      model.set(0, 0, 2).set(1, 1, 2).set(2, 2, 2).set(2, 3, -5);
      Vector3 point = new Vector3(9, 9, 9);
      float[] tex = new float[2];
      assertEquals(0, mesh.hitTest(ray, model, point, tex));
      assertEquals(0.4f, point.x, 1e-5f);
      assertEquals(-5f, point.z, 1e-5f);
      assertEquals(0.8f, tex[0], 1e-5f);
      assertEquals(0.6f, tex[1], 1e-5f);

      // A short array answers "no face" and leaves the point alone.
      point.set(9, 9, 9);
      assertEquals(-1, mesh.hitTest(ray, null, point, new float[1]));
      assertEquals(9f, point.x);
      mesh.setIgnoreFace(Mesh.TEST_FACES_ALONG);
      assertEquals(-1, mesh.hitTest(ray, model, null, null));
      mesh.setIgnoreFace(Mesh.TEST_ALL_FACES);

      ray.setOrigin(2, 2, 1);
      assertTrue(mesh.getFaceHit(ray, null, 0, point, tex));
      assertEquals(-1f, tex[0], 1e-5f);
      assertEquals(4f, tex[1], 1e-5f);
      assertFalse(mesh.getFaceHit(ray, null, 1, point, tex));
      assertFalse(mesh.getFaceHit(ray, null, 0, point, new float[1]));
    }
    mesh.close();
    assertFalse(mesh.hasMetadata());
  }
}
