package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A rectangle in space given by four corners: its unit right and down
 * directions, width, height and the mean depth of its corners. A new rectangle
 * is all zeros.
 */
public class Rectangle extends NativeClass {
  /** A new all-zero rectangle. */
  public Rectangle() {
    super(alloc());
    init();
  }

  /** Wraps a native rectangle; called from runtime/NativeClass.cpp. */
  protected Rectangle(long address) {
    super(address);
  }

  private static native long alloc();

  /** Sets the corners; a null corner changes nothing. */
  public native void set(Vector3 topLeft, Vector3 topRight, Vector3 bottomRight,
      Vector3 bottomLeft);

  /** Writes the top left corner into out. */
  public native void getTopLeft(Vector3 out);

  /** Writes the top right corner into out. */
  public native void getTopRight(Vector3 out);

  /** Writes the bottom right corner into out. */
  public native void getBottomRight(Vector3 out);

  /** Writes the bottom left corner into out. */
  public native void getBottomLeft(Vector3 out);

  /** Writes the unit direction from top left to top right into out. */
  public native void getRightDir(Vector3 out);

  /** Writes the unit direction from top left to bottom left into out. */
  public native void getDownDir(Vector3 out);

  /** Distance from top left to top right. */
  public native float getWidth();

  /** Distance from top left to bottom left. */
  public native float getHeight();

  /** Mean z of the four corners. */
  public native float getCenterZ();
}
