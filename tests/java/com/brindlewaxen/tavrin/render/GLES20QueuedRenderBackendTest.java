package com.brindlewaxen.tavrin.render;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.brindlewaxen.tavrin.graphicsdata.texture.TextureData;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.testing.ArrayTextureData;
import com.brindlewaxen.tavrin.testing.HeadlessGL;
import com.brindlewaxen.tavrin.testing.HostGLThread;
import com.brindlewaxen.tavrin.texture.Texture;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The backend driven by the host GL thread, as an app's render loop drives it. */
class GLES20QueuedRenderBackendTest {
  private static final int COLOR = 0x4000;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static HostGLThread start(GLES20QueuedRenderBackend backend) {
    HostGLThread gl = new HostGLThread(backend, 64, 64);
    assumeTrue(gl.isAvailable(), gl.getError());
    return gl;
  }

  private static void assertPixel(int argb, int r, int g, int b, int a) {
    int[] got = {(argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, argb >>> 24};
    int[] want = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
      assertTrue(Math.abs(got[i] - want[i]) <= 1, String.format("pixel %08x", argb));
    }
  }

  private static boolean endsSoon(Future<?> frame) throws Exception {
    try {
      frame.get(100, TimeUnit.MILLISECONDS);
      return true;
    } catch (TimeoutException e) {
      return false;
    }
  }

  @Test
  void framesReplayOneByOneAndClear() throws Exception {
    try (GLES20QueuedRenderBackend backend = new GLES20QueuedRenderBackend();
        HostGLThread gl = start(backend)) {
      RenderTarget screen = backend.getDefaultRenderTarget();
      assertSame(screen, backend.getDefaultRenderTarget());
      assertEquals(0, screen.getId());

      Future<Void> frame = gl.runFrameAsync();
      screen.setDirty(true);
      backend.clearRenderTarget(screen, COLOR, 0, 1.0f, 0.2f, 0.4f, 0.6f, 1.0f);
      assertFalse(screen.isDirty());
      assertFalse(endsSoon(frame), "runFrame returned before the frame ended");
      backend.frameCompleted();
      HostGLThread.await(frame);
      assertEquals(0, gl.getLastFrameError());
      assertPixel(gl.readPixel(5, 5), 51, 102, 153, 255);

      // The frame loop marks the window dirty before each frame; two frames
      // queued back to back take two replays.
      gl.recordFrame(() -> {
        assertTrue(screen.isDirty());
        backend.clearRenderTarget(screen, COLOR, 0, 1.0f, 1, 0, 0, 1);
      });
      gl.recordFrame(() -> backend.clearRenderTarget(screen, COLOR, 0, 1.0f, 0, 1, 0, 1));
      gl.runFrame();
      assertPixel(gl.readPixel(5, 5), 255, 0, 0, 255);
      gl.runFrame();
      assertPixel(gl.readPixel(5, 5), 0, 255, 0, 255);
      assertEquals(0, gl.getLastFrameError());

      // A wait handle ends once the GL thread got to it, on any thread, once.
      Future<Void> next = gl.runFrameAsync();
      long handle = backend.beginWaitCompletion();
      assertTrue(handle != 0);
      backend.endWaitCompletion(handle);
      backend.endWaitCompletion(handle);
      backend.frameCompleted();
      HostGLThread.await(next);
    }
  }

  @Test
  void texturesUploadThroughFrameBuffersAndComeBack() {
    byte[] bytes = {(byte) 255, 0, 0, (byte) 255, 0, (byte) 255, 0, (byte) 255, 0, 0, (byte) 255,
        (byte) 255, 9, 8, 7, 6};
    try (GLES20QueuedRenderBackend backend = new GLES20QueuedRenderBackend();
        HostGLThread gl = start(backend);
        Texture texture = new Texture();
        FrameBuffer frameBuffer = new FrameBuffer(2, 2)) {
      ArrayTextureData data = new ArrayTextureData(bytes, false);
      texture.setDimens(2, 2, false);
      texture.setData(data);
      frameBuffer.addColorBuffer(texture).create(backend);
      assertEquals(1, backend.getTextureDataRefCount(data));
      int[] id = {-1, -1};
      backend.getTextureId(texture, id);
      backend.clearRenderTarget(frameBuffer, 0, 0, 1.0f, 0, 0, 0, 0);
      backend.frameCompleted();
      gl.runFrame();
      assertEquals(0, gl.getLastFrameError());
      assertEquals(1, data.calls());
      assertEquals(0, backend.getTextureDataRefCount(data), "the upload kept its data");
      assertEquals(0, id[1]);
      assertTrue(gl.call(() -> HeadlessGL.glIsTexture(id[0])));
      // The clear of nothing left the framebuffer bound: reads come from the texture.
      int[] texels = new int[4];
      for (int i = 0; i < 4; ++i) {
        texels[i] = gl.readPixel(i % 2, i / 2);
      }
      for (int i = 0; i < 4; ++i) {
        int argb = texels[i];
        assertEquals(bytes[i * 4] & 0xff, (argb >> 16) & 0xff);
        assertEquals(bytes[i * 4 + 1] & 0xff, (argb >> 8) & 0xff);
        assertEquals(bytes[i * 4 + 2] & 0xff, argb & 0xff);
        assertEquals(bytes[i * 4 + 3] & 0xff, argb >>> 24);
      }

      // A lost context: the framebuffer's next use makes it and its texture again.
      gl.loseContext();
      backend.clearRenderTarget(frameBuffer, 0, 0, 1.0f, 0, 0, 0, 0);
      backend.frameCompleted();
      gl.runFrame();
      assertEquals(2, data.calls());
      assertEquals(texels[3], gl.readPixel(1, 1));
      assertEquals(0, gl.getLastFrameError());
    }
  }

  @Test
  void aThrowingCallbackFinishesTheFrame() {
    try (GLES20QueuedRenderBackend backend = new GLES20QueuedRenderBackend();
        HostGLThread gl = start(backend);
        Texture texture = new Texture()) {
      TextureData throwing = context -> {
        throw new IllegalStateException("no pixels");
      };
      texture.setDimens(2, 2, false);
      texture.setData(throwing);
      texture.load(backend);
      RenderTarget screen = backend.getDefaultRenderTarget();
      backend.clearRenderTarget(screen, COLOR, 0, 1.0f, 0, 0, 1, 1);
      backend.frameCompleted();
      IllegalStateException thrown = assertThrows(IllegalStateException.class, gl::runFrame);
      assertEquals("no pixels", thrown.getMessage());
      assertPixel(gl.readPixel(5, 5), 0, 0, 255, 255);
      assertEquals(0, backend.getTextureDataRefCount(throwing));
    }
  }

  private static final String VERTEX =
      "attribute vec2 a_Position; void main() { gl_Position = vec4(a_Position, 0.0, 1.0); }";
  private static final String FRAGMENT =
      "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";

  @Test
  void programBinariesFillWhatFits() {
    try (GLES20QueuedRenderBackend backend = new GLES20QueuedRenderBackend();
        HostGLThread gl = start(backend);
        ShaderProgram program = new ShaderProgram()) {
      program.setVertexSource(VERTEX);
      program.setFragmentSource(FRAGMENT);
      int[] length = {-1, -1};
      byte[] shortBytes = new byte[8];
      int[] formatAndError = {-1, -1};
      int[] oneInt = {-1};
      backend.getShaderProgramBinaryLength(program, length);
      backend.getShaderProgramBinary(program, shortBytes, formatAndError);
      backend.getShaderProgramBinaryLength(program, oneInt);
      backend.frameCompleted();
      gl.runFrame();
      assertTrue(length[0] > 0, "binary length " + length[0]);
      assertEquals(0, length[1]);
      assertEquals(0, formatAndError[1]);
      assertEquals(length[0], oneInt[0]);

      byte[] whole = new byte[length[0]];
      int[] format = {-1, -1};
      backend.getShaderProgramBinary(program, whole, format);
      backend.frameCompleted();
      gl.runFrame();
      byte[] head = new byte[8];
      System.arraycopy(whole, 0, head, 0, 8);
      assertArrayEquals(head, shortBytes);
      assertEquals(format[0], formatAndError[0]);
    }
  }
}
