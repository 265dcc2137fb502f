package com.brindlewaxen.tavrin.testing;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;

/** The JVM tests' headless GL context: current where it is made, movable between threads. */
class HeadlessGLTest {
  private static final int GL_VERSION = 0x1F02;

  @Test
  void rendersOnTheThreadThatHoldsIt() throws Exception {
    try (HeadlessGL gl = new HeadlessGL(8, 4)) {
      assumeTrue(gl.isAvailable(), gl.getError());
      assertTrue(HeadlessGL.glGetString(GL_VERSION).startsWith("OpenGL ES"));
      HeadlessGL.clear(1, 0, 0, 1);
      assertEquals(0xFFFF0000, gl.readPixel(7, 3));
      assertEquals(32, gl.readPixels().length);

      // Handed to another thread, it keeps its pixels and takes new ones.
      gl.release();
      final AtomicInteger seen = new AtomicInteger();
      Thread other = new Thread(() -> {
        if (gl.makeCurrent()) {
          seen.set(gl.readPixel(0, 0));
          HeadlessGL.clear(0, 0, 1, 1);
          gl.release();
        }
      });
      other.start();
      other.join();
      assertEquals(0xFFFF0000, seen.get());
      assertTrue(gl.makeCurrent());
      assertEquals(0xFF0000FF, gl.readPixel(0, 0));
      assertEquals(0, HeadlessGL.glGetError());
    }
  }
}
