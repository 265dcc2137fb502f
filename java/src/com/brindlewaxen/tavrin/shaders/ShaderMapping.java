package com.brindlewaxen.tavrin.shaders;

/**
 * Names shader variables by 32-bit mapping codes: bits 0-15 the value, 16-23 the
 * info byte, 24-31 the type (1 geometry, 2 light, 4 material, 5 custom).
 *
 * <p>Built-in variables, which the draw path loads itself, have fixed codes; any
 * other name gets a custom code from a process-wide registry, so that mesh
 * entries, textures, custom uniforms and shader variables of the same name meet
 * on equal codes. All methods may be called from any thread.
 */
public final class ShaderMapping {
  private ShaderMapping() {}

  /**
   * The code of a shader variable's name: a built-in variable's code, else the
   * custom code registered for the name, else 0. Called by native code
   * (ShaderMapping.cpp) when it reads a program's uniforms.
   */
  public static int getMapping(String name) {
    return name == null ? 0 : _getCustomMapping(name);
  }

  /**
   * The name of a code, or null for a code nobody handed out. Called by native
   * code (ShaderMapping.cpp).
   */
  public static String getMappingName(int code) {
    return _getCustomMappingName(code);
  }

  /** The custom code of a name, registered now if it has none; 0 for null. */
  public static native int _addCustomMapping(String name);

  /** The custom code registered for a name, or 0. */
  public static native int _getCustomMapping(String name);

  /** The name registered for a custom code, or null. */
  public static native String _getCustomMappingName(int code);
}
