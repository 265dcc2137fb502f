package com.brindlewaxen.tavrin.system;

/**
 * The native library's version, a processor query, and diagnostic switches and
 * counters. The library must be loaded first.
 *
 * <p>Log levels, warnings, profiling and the object listing are accepted and do
 * nothing in this version; the log-task switches and the frame-rate log interval
 * are kept and reported back. The switches may be set from any thread.
 */
public final class CoreInfo {
  /** {@link #isCompileFlagSet} flag that every build has. */
  public static final int FLAG_ALWAYS_SET = 5;
  /** {@link #isCompileFlagSet} flag: the processor is 32-bit ARM with NEON. */
  public static final int FLAG_NEON = 6;

  /** Log task: items rendered per frame. */
  public static final int LOG_RENDERED_ITEMS = 1;
  /** Log task: frames per second. */
  public static final int LOG_FPS = 2;
  /** Log task: shader programs. */
  public static final int LOG_SHADER = 3;
  /** Log task: client handles of GL objects. */
  public static final int LOG_CLIENT_GRAPHICS_HANDLES = 4;

  private CoreInfo() {}

  /**
   * True for {@link #FLAG_ALWAYS_SET}, and for {@link #FLAG_NEON} on a 32-bit ARM
   * processor with NEON; false for other flags.
   */
  public static native boolean isCompileFlagSet(int flag);

  /** The major version of the native library (4). */
  public static native int getLibraryVersionMajor();

  /** The minor version of the native library (0). */
  public static native int getLibraryVersionMinor();

  /** Accepted; has no effect in this version. */
  public static native void setLogLevelEnabled(int level, boolean enabled);

  /** Always false in this version. */
  public static native boolean getLogLevelEnabled(int level);

  /** Has no effect in this version. */
  public static native void printMemoryUsage();

  /** Accepted; has no effect in this version. */
  public static native void enableWarning(int warning, boolean enabled);

  /** Always false in this version. */
  public static native boolean isWarningEnabled(int warning);

  /** Always 0 in this version. */
  public static native int getMemoryUsageBytes();

  /**
   * Switches a log task ({@link #LOG_RENDERED_ITEMS} to
   * {@link #LOG_CLIENT_GRAPHICS_HANDLES}); other tasks are ignored.
   */
  public static native void setLogTaskEnabled(int task, boolean enabled);

  /** The switch of a log task; false for unknown tasks. */
  public static native boolean getLogTaskEnabled(int task);

  /** Sets the frame-rate log interval (0.2 until set). */
  public static native void setFpsLogFrequency(float frequency);

  /** The frame-rate log interval. */
  public static native float getFpsLogFrequency();

  /** GL buffer memory in bytes, as counted by the library (0 in this version). */
  public static native int getGLBufferMemoryUsage();

  /** GL texture memory in bytes, as counted by the library (0 in this version). */
  public static native int getGLTextureMemoryUsage();

  /** Has no effect in this version. */
  public static native void startProfiling();

  /** Has no effect in this version. */
  public static native void stopProfiling();

  /** Has no effect in this version. */
  public static native void listNativeObjects();
}
