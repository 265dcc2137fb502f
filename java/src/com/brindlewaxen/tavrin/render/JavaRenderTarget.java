package com.brindlewaxen.tavrin.render;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of a {@link RenderTarget} implemented in Java: each method
 * asks the Java target it wraps. The library makes these itself for the length of
 * a call that receives a Java target; one without a wrapped target answers 0 and
 * false and ignores {@link #setDirty}.
 */
public class JavaRenderTarget extends NativeClass implements RenderTarget {
  /** Wraps a native target; called from runtime/NativeClass.cpp. */
  protected JavaRenderTarget(long address) {
    super(address);
  }

  private static native long alloc();

  /** The wrapped target's id; 0 without one or when closed. */
  @Override
  public native int getId();

  /** The wrapped target's dirty flag; false without one or when closed. */
  @Override
  public native boolean isDirty();

  /** Sets the wrapped target's dirty flag; nothing without one or when closed. */
  @Override
  public native void setDirty(boolean dirty);
}
