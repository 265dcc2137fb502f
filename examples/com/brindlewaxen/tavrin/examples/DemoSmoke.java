package com.brindlewaxen.tavrin.examples;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.math.Matrix4;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * The demo's smoke test: renders a small picture into the given file and checks its
 * size and a few pixels (the background, and the screen that shows the framebuffer), and
 * that the fountain held exactly 1,000 points from step 128 on. The fountain's start
 * positions are random, so no pixel checked lies near it. Exits with status 1 on a mismatch.
 */
public final class DemoSmoke {
  private DemoSmoke() {}

  public static void main(String[] args) throws IOException {
    int width = 160;
    int height = 100;
    Demo.Run run = Demo.run(new String[] {"--width", "" + width, "--height", "" + height,
        "--frames", "3", "--out", args[0]});
    check(run.fountainSteady && run.fountainLive == 1000,
        "fountain: " + run.fountainLive + " points after " + run.fountainSteps + " steps");
    BufferedImage image = ImageIO.read(new File(args[0]));
    check(image.getWidth() == width && image.getHeight() == height,
        "size " + image.getWidth() + " x " + image.getHeight());
    // The top left corner is background: the clear colour (0.07, 0.09, 0.13).
    near(image.getRGB(0, 0), 18, 23, 33, "background");
    // Near its corner the screen shows the framebuffer's green-grey clear colour, lit
    // (the second camera's cube fills the middle).
    Camera camera = Demo.mainCamera(width, height);
    Matrix4 pv = new Matrix4();
    camera.getProjectionViewMatrix(pv);
    float[] p = {Demo.PANEL[0] - 1.0f, Demo.PANEL[1] + 1.0f, Demo.PANEL[2] + 0.03f};
    float cx = pv.get(0, 0) * p[0] + pv.get(0, 1) * p[1] + pv.get(0, 2) * p[2] + pv.get(0, 3);
    float cy = pv.get(1, 0) * p[0] + pv.get(1, 1) * p[1] + pv.get(1, 2) * p[2] + pv.get(1, 3);
    float cw = pv.get(3, 0) * p[0] + pv.get(3, 1) * p[1] + pv.get(3, 2) * p[2] + pv.get(3, 3);
    int x = Math.round((cx / cw * 0.5f + 0.5f) * width);
    int y = height - 1 - Math.round((cy / cw * 0.5f + 0.5f) * height);
    int screen = image.getRGB(x, y);
    int r = (screen >> 16) & 0xFF;
    int g = (screen >> 8) & 0xFF;
    int b = screen & 0xFF;
    check(g > r + 10 && g > b && g > 30, "screen pixel (" + r + ", " + g + ", " + b + ")");
    System.out.println("demo smoke test passed");
  }

  private static void near(int argb, int r, int g, int b, String what) {
    int gr = (argb >> 16) & 0xFF;
    int gg = (argb >> 8) & 0xFF;
    int gb = argb & 0xFF;
    check(Math.abs(gr - r) <= 2 && Math.abs(gg - g) <= 2 && Math.abs(gb - b) <= 2,
        what + " (" + gr + ", " + gg + ", " + gb + ")");
  }

  private static void check(boolean ok, String what) {
    if (!ok) {
      System.err.println("demo smoke test failed: " + what);
      System.exit(1);
    }
  }
}
