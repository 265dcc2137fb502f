package com.brindlewaxen.tavrin.shaders;

import com.brindlewaxen.tavrin.fx.Effect;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A GPU program: GLSL ES 1.00 vertex and fragment sources, or a program binary
 * from an earlier run ({@code GL_OES_get_program_binary}). A program with a binary is
 * made from the binary and its sources are ignored.
 *
 * <p>The backend gives the program a client handle when it is first used or loaded;
 * the GPU program is made on the GL thread and made again after the GL context was
 * lost. Closing the last holder of the program deletes it. Set a program up on the
 * application thread.
 */
public class ShaderProgram extends NativeClass {
  private Effect mEffect;

  /** A new program without sources, binary or effect, not loaded. */
  public ShaderProgram() {
    super(alloc());
    init();
  }

  /** Wraps a native program; called from runtime/NativeClass.cpp. */
  protected ShaderProgram(long address) {
    super(address);
  }

  private static native long alloc();

  /** The vertex shader's GLSL source; null is ignored. */
  public native void setVertexSource(String source);

  /** The fragment shader's GLSL source; null is ignored. */
  public native void setFragmentSource(String source);

  /** The vertex shader's source, empty when none was set; null when closed. */
  public native String getVertexSource();

  /** The fragment shader's source, empty when none was set; null when closed. */
  public native String getFragmentSource();

  /** Whether a backend gave this program a handle. */
  public native boolean isLoaded();

  /** The backend's client handle of this program, 0 when not loaded. */
  public native int getId();

  /**
   * A program binary to make the program from, copied; {@code format} is the binary's
   * GL format as {@code glGetProgramBinaryOES} gave it. A null array is ignored.
   */
  public native void setBinary(byte[] binary, int format);

  /**
   * The effect to run before each draw with this program, or null for none. The
   * program's native side keeps an effect implemented in Java only weakly: this peer
   * holds it, so keep a reference yourself when the program outlives this peer.
   *
   * @return this program
   */
  public ShaderProgram setEffect(Effect effect) {
    mEffect = effect;
    _setEffect(effect);
    return this;
  }

  /** The effect last set through this peer, or null. */
  public Effect getEffect() {
    return mEffect;
  }

  private native void _setEffect(Effect effect);
}
