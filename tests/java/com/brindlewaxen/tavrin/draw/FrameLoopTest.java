package com.brindlewaxen.tavrin.draw;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.RendererNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.geometry.VertexBuffer;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.render.GLES20QueuedRenderBackend;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.render.graph.DefaultRenderer;
import com.brindlewaxen.tavrin.render.graph.RenderManager;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.testing.ArrayTextureData;
import com.brindlewaxen.tavrin.testing.HostGLThread;
import com.brindlewaxen.tavrin.texture.Texture;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The Java frame loop drawing a textured scene, and the same picture after a lost context. */
class FrameLoopTest {
  private static final int GL_NEAREST = 0x2600;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void aLostContextGivesTheSamePictureAndReloadsTextureDataOnce() {
    try (GLES20QueuedRenderBackend backend = new GLES20QueuedRenderBackend();
        HostGLThread gl = new HostGLThread(backend, 64, 64)) {
      assumeTrue(gl.isAvailable(), gl.getError());
      SceneNode root = new SceneNode();
      RenderState state = root.getRenderState();
      state.setDefaults();
      state.setDepthTestEnabled(true);
      state.setClearColor(0, 0, 1, 1);
      Camera camera = new Camera();
      camera.setOrthoProjection(0, 10, -1, 1, -1, 1);
      camera.setViewPort(64, 64);
      DefaultRenderer renderer = new DefaultRenderer();
      renderer.setCamera(camera);
      RendererNode top = new RendererNode();
      top.setRenderer(renderer);
      root.addChild(top);

      Mesh quad = new Mesh();
      quad.setVertexData(0, new VertexBuffer(new float[] {
          -1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1}));
      quad.addEntry(0, "a_Position", 0x1406, 3, 0).addEntry(0, "a_TexCoord0", 0x1406, 2, 12);
      quad.setIndices(new VertexBuffer(new short[] {0, 1, 2, 0, 2, 3}));
      quad.setMeshType(4);
      quad.calculateAABB();
      // Rows bottom up: red, green; blue, white.
      ArrayTextureData texels = new ArrayTextureData(new byte[] {
          (byte) 255, 0, 0, (byte) 255, 0, (byte) 255, 0, (byte) 255,
          0, 0, (byte) 255, (byte) 255, (byte) 255, (byte) 255, (byte) 255, (byte) 255}, false);
      Texture texture = new Texture();
      texture.setDimens(2, 2, true);
      texture.setMinFilter(GL_NEAREST);
      texture.setMagFilter(GL_NEAREST);
      texture.setData(texels);
      ShaderProgram program = new ShaderProgram();
      program.setVertexSource("attribute vec3 a_Position;\n"
          + "attribute vec2 a_TexCoord0;\n"
          + "uniform mat4 u_MVPMatrix;\n"
          + "varying vec2 v_uv;\n"
          + "void main() { v_uv = a_TexCoord0; gl_Position = u_MVPMatrix * vec4(a_Position, 1.0); }\n");
      program.setFragmentSource("precision mediump float;\n"
          + "uniform sampler2D u_Texture;\n"
          + "varying vec2 v_uv;\n"
          + "void main() { gl_FragColor = texture2D(u_Texture, v_uv); }\n");
      Material material = new Material().setShader(program).addTexture("u_Texture", texture);
      material.setTransparent(false);
      GeometryNode node = new GeometryNode().setMesh(quad).setMaterial(material);
      node.getTransform().translate(0, 0, -5);
      top.addChild(node);

      RenderManager manager = new RenderManager();
      Runnable frame = () -> {
        gl.recordFrame(() -> {
          manager.traverse(root);
          manager.render(backend, backend.getDefaultRenderTarget());
        });
        gl.runFrame();
        assertEquals(0, gl.getLastFrameError());
      };
      frame.run();
      assertEquals(0xffff0000, gl.readPixel(16, 16));
      assertEquals(0xff00ff00, gl.readPixel(48, 16));
      assertEquals(0xff0000ff, gl.readPixel(16, 48));
      assertEquals(0xffffffff, gl.readPixel(48, 48));
      assertEquals(1, backend.getNumDrawCallsLastFrame());
      int[] before = gl.readPixels();
      assertEquals(1, texels.calls());

      gl.loseContext();
      manager.setFrameDirty();  // else the static frame would be skipped
      frame.run();
      assertArrayEquals(before, gl.readPixels());
      assertEquals(2, texels.calls());
    }
  }
}
