package com.brindlewaxen.tavrin.render;

/**
 * Where a draw or a clear goes: an offscreen frame buffer, the window, or an
 * object of your own. The backend asks a target three things only: its id, whether
 * it must be cleared before the next draw into it, and to reset that flag.
 *
 * <p>The library's own targets are native peers that implement this interface. An
 * implementation written in Java alone is used wherever a target is passed in: the
 * library wraps it for the length of the call and asks it through these methods, on
 * the thread that made the call (the application thread).
 */
public interface RenderTarget {
  /**
   * The client handle of the frame buffer to draw into, 0 for the window. Called by
   * native code (render/JavaRenderTarget.cpp).
   */
  int getId();

  /**
   * Whether the target must be cleared before the next draw into it. Called by native
   * code (render/JavaRenderTarget.cpp).
   */
  boolean isDirty();

  /**
   * Sets the dirty flag; a draw or a clear resets it. Called by native code
   * (render/JavaRenderTarget.cpp).
   */
  void setDirty(boolean dirty);
}
