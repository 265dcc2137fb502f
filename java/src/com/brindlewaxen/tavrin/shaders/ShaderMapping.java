package com.brindlewaxen.tavrin.shaders;

import java.util.HashMap;

/**
 * Names shader variables by 32-bit mapping codes: bits 0-15 the value, 16-23 the
 * info byte, 24-31 the type (1 geometry, 2 light, 4 material, 5 custom).
 *
 * <p>Built-in variables, which the draw path loads itself, have fixed names and
 * codes:
 *
 * <ul>
 *   <li>matrices and the eye position: {@code u_ViewMatrix}, {@code u_MVPMatrix},
 *       {@code u_MVMatrix}, {@code u_ITMVMatrix} (inverse transpose of model-view),
 *       {@code u_IMVMatrix} (inverse model-view), {@code u_EyePosition} (vec3),
 *       {@code u_NormalMatrix} (mat3), {@code u_ProjectionMatrix},
 *       {@code u_ModelMatrix}, {@code u_PVMatrix} (projection times view);
 *   <li>lights, as members of a struct array whose index is the light's place in
 *       the draw's list of lights: {@code u_Lights[i].ambient}, {@code .attenuation}
 *       (constant, linear, quadratic), {@code .computeDistanceAttenuation},
 *       {@code .diffuse}, {@code .position}, {@code .specular},
 *       {@code .spotCutoffAngle}, {@code .direction}, {@code .spotExponent}, for i
 *       from 0 to 255 (the code's info byte);
 *   <li>the material: {@code u_MaterialDiffuseColor}, {@code u_MaterialEmissiveColor},
 *       {@code u_MaterialSpecularColor}, {@code u_MaterialSpecularExponent},
 *       {@code u_MaterialAmbientColor}.
 * </ul>
 *
 * <p>Any other name gets a custom code from a process-wide registry, so that mesh
 * entries, textures, custom uniforms and shader variables of the same name meet
 * on equal codes. All methods may be called from any thread.
 */
public final class ShaderMapping {
  private ShaderMapping() {}

  /** Type of the matrices and eye position. */
  public static final int TYPE_GEOMETRY = 1;
  /** Type of the light variables; the info byte is the light's index. */
  public static final int TYPE_LIGHT = 2;
  /** Type of the material variables. */
  public static final int TYPE_MATERIAL = 4;
  /** Type of the codes of registered names. */
  public static final int TYPE_CUSTOM = 5;

  public static final int U_V_MATRIX4 = 0x01000001;
  public static final int U_MVP_MATRIX4 = 0x01000002;
  public static final int U_MV_MATRIX4 = 0x01000003;
  public static final int U_IT_MV_MATRIX4 = 0x01000004;
  public static final int U_I_MV_MATRIX4 = 0x01000005;
  public static final int U_EYE_POS3 = 0x01000007;
  public static final int U_NORMAL_MATRIX3 = 0x01000008;
  public static final int U_P_MATRIX4 = 0x0100000A;
  public static final int U_M_MATRIX4 = 0x0100000B;
  public static final int U_PV_MATRIX4 = 0x0100000C;

  /** Light codes of light 0; {@link #forLight} gives another light's. */
  public static final int U_LIGHT_AMBIENT_COLOR = 0x02000001;
  public static final int U_LIGHT_ATTENUATION_FACTORS = 0x02000002;
  public static final int U_LIGHT_COMPUTE_DISTANCE_ATTENUATION = 0x02000003;
  public static final int U_LIGHT_DIFFUSE_COLOR = 0x02000004;
  public static final int U_LIGHT_POSITION = 0x02000005;
  public static final int U_LIGHT_SPECULAR_COLOR = 0x02000006;
  public static final int U_LIGHT_SPOT_CUTOFF_ANGLE = 0x02000007;
  public static final int U_LIGHT_DIRECTION = 0x02000008;
  public static final int U_LIGHT_SPOT_EXPONENT = 0x02000009;

  public static final int U_MATERIAL_DIFFUSE_COLOR = 0x04000001;
  public static final int U_MATERIAL_EMISSIVE_COLOR = 0x04000002;
  public static final int U_MATERIAL_SPECULAR_COLOR = 0x04000003;
  public static final int U_MATERIAL_SPECULAR_EXPONENT = 0x04000004;
  public static final int U_MATERIAL_AMBIENT_COLOR = 0x04000005;

  /** The number of lights a name can address (the info byte). */
  public static final int MAX_LIGHTS = 256;

  private static final String LIGHTS = "u_Lights[";

  // Names by value within their type (index 0 and gaps unused).
  private static final String[] GEOMETRY_NAMES = {
    null, "u_ViewMatrix", "u_MVPMatrix", "u_MVMatrix", "u_ITMVMatrix", "u_IMVMatrix", null,
    "u_EyePosition", "u_NormalMatrix", null, "u_ProjectionMatrix", "u_ModelMatrix", "u_PVMatrix"
  };
  private static final String[] LIGHT_MEMBERS = {
    null, "ambient", "attenuation", "computeDistanceAttenuation", "diffuse", "position",
    "specular", "spotCutoffAngle", "direction", "spotExponent"
  };
  private static final String[] MATERIAL_NAMES = {
    null, "u_MaterialDiffuseColor", "u_MaterialEmissiveColor", "u_MaterialSpecularColor",
    "u_MaterialSpecularExponent", "u_MaterialAmbientColor"
  };

  // Whole names of the geometry and material variables, and light members.
  private static final HashMap<String, Integer> BUILT_INS = new HashMap<String, Integer>();
  private static final HashMap<String, Integer> MEMBERS = new HashMap<String, Integer>();

  static {
    put(BUILT_INS, GEOMETRY_NAMES, TYPE_GEOMETRY);
    put(BUILT_INS, MATERIAL_NAMES, TYPE_MATERIAL);
    put(MEMBERS, LIGHT_MEMBERS, TYPE_LIGHT);
  }

  private static void put(HashMap<String, Integer> map, String[] names, int type) {
    for (int value = 1; value < names.length; ++value) {
      if (names[value] != null) {
        map.put(names[value], (type << 24) | value);
      }
    }
  }

  /** The type of a code (bits 24-31). */
  public static int getType(int code) {
    return code >>> 24;
  }

  /** The info byte of a code (bits 16-23); a light code's light index. */
  public static int getInfo(int code) {
    return (code >>> 16) & 0xFF;
  }

  /** The value of a code (bits 0-15). */
  public static int getValue(int code) {
    return code & 0xFFFF;
  }

  /**
   * A light code of light 0 ({@link #U_LIGHT_DIFFUSE_COLOR}, ...) for light
   * {@code index} (0 to 255; other bits of the index are dropped).
   */
  public static int forLight(int lightCode, int index) {
    return (lightCode & 0xFF00FFFF) | ((index & 0xFF) << 16);
  }

  /**
   * The code of a shader variable's name: a built-in variable's code, else the
   * custom code registered for the name, else 0 (also for null). Called by native
   * code (resources/ShaderMapping.cpp) when it reads a program's uniforms.
   */
  public static int getMapping(String name) {
    if (name == null) {
      return 0;
    }
    Integer code = BUILT_INS.get(name);
    if (code != null) {
      return code;
    }
    int light = lightCode(name);
    return light != 0 ? light : _getCustomMapping(name);
  }

  /**
   * The name of a code: a built-in variable's name, the name registered for a
   * custom code, or null for a code nobody handed out. Called by native code
   * (resources/ShaderMapping.cpp).
   */
  public static String getMappingName(int code) {
    int type = getType(code);
    int info = getInfo(code);
    int value = getValue(code);
    switch (type) {
      case TYPE_GEOMETRY:
        return info == 0 ? entry(GEOMETRY_NAMES, value) : null;
      case TYPE_MATERIAL:
        return info == 0 ? entry(MATERIAL_NAMES, value) : null;
      case TYPE_LIGHT:
        String member = entry(LIGHT_MEMBERS, value);
        return member == null ? null : LIGHTS + info + "]." + member;
      case TYPE_CUSTOM:
        return _getCustomMappingName(code);
      default:
        return null;
    }
  }

  private static String entry(String[] names, int value) {
    return value < names.length ? names[value] : null;
  }

  // "u_Lights[<index>].<member>" with a decimal index from 0 to 255 written without
  // leading zeros, so each code has one name; 0 for any other name.
  private static int lightCode(String name) {
    if (!name.startsWith(LIGHTS)) {
      return 0;
    }
    int at = LIGHTS.length();
    int index = 0;
    int digits = 0;
    while (at < name.length() && digits < 4) {
      char c = name.charAt(at);
      if (c < '0' || c > '9') {
        break;
      }
      index = index * 10 + (c - '0');
      ++digits;
      ++at;
    }
    boolean canonical = digits == 1 || (digits > 1 && name.charAt(LIGHTS.length()) != '0');
    if (!canonical || index >= MAX_LIGHTS || !name.startsWith("].", at)) {
      return 0;
    }
    Integer member = MEMBERS.get(name.substring(at + 2));
    return member == null ? 0 : forLight(member, index);
  }

  /** The custom code of a name, registered now if it has none; 0 for null. */
  public static native int _addCustomMapping(String name);

  /** The custom code registered for a name, or 0. */
  public static native int _getCustomMapping(String name);

  /** The name registered for a custom code, or null. */
  public static native String _getCustomMappingName(int code);
}
