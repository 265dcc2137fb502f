package com.brindlewaxen.tavrin.examples;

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
    // The ball's front is about its radius (0.6) nearer the camera than its centre.
    float[] ball = {run.pickPoint.x - Demo.BALL[0], run.pickPoint.y - Demo.BALL[1],
        run.pickPoint.z - Demo.BALL[2]};
    float radius = (float) Math.sqrt(ball[0] * ball[0] + ball[1] * ball[1] + ball[2] * ball[2]);
    check(run.pickedBall && Math.abs(radius - 0.6f) < 0.02f,
        "pick: " + (run.pickedBall ? "the ball" : "not the ball") + " at radius " + radius);
    BufferedImage image = ImageIO.read(new File(args[0]));
    check(image.getWidth() == width && image.getHeight() == height,
        "size " + image.getWidth() + " x " + image.getHeight());
    // The top left corner is background: the clear colour (0.07, 0.09, 0.13).
    near(image.getRGB(0, 0), 18, 23, 33, "background");
    // Near its corner the screen shows the framebuffer's green-grey clear colour, lit
    // (the second camera's cube fills the middle).
    float[] corner = {Demo.PANEL[0] - 1.0f, Demo.PANEL[1] + 1.0f, Demo.PANEL[2] + 0.03f};
    int[] xy = Demo.screenPixel(Demo.mainCamera(width, height), width, height, corner);
    int x = xy[0];
    int y = xy[1];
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
