#pragma once

#include <string>

// Every shader attribute and uniform, and every piece of data meant for one,
// is named by a 32-bit mapping code: bits 0-15 the value, 16-23 the info
// byte, 24-31 the type. Built-in codes (types 1 geometry, 2 light, 4
// material) come from the Java class's name table; any other name gets a
// custom code (type 5) from a process-wide registry, so data and shader
// variables of the same name meet on equal codes. Codes never change once
// handed out; the registry is safe from any thread.
class ShaderMapping {
 public:
  enum Type {
    TYPE_GEOMETRY = 1,
    TYPE_LIGHT = 2,
    TYPE_MATERIAL = 4,
    TYPE_CUSTOM = 5,
  };

  // The built-in code of a name, or for another name its custom code (0 if
  // none), answered by the Java name table through the calling thread's VM
  // environment. 0 when there is no VM or the Java call fails.
  static int getMapping(const std::string& name);
  // The name the Java table gives a code; empty when it gives none.
  static std::string getMappingName(int code);

  // The custom code of name, registered now if it has none yet.
  static int addCustomMapping(const std::string& name);
  // The registered custom code of name, or 0.
  static int getCustomMapping(const std::string& name);
  // The name registered for a custom code; false when the code was never
  // handed out.
  static bool _getCustomMappingName(std::string& name, int code);

  static int getMappingType(int code) {
    return static_cast<int>(static_cast<unsigned>(code) >> 24);
  }
  static int getMappingValue(int code) { return code & 0xFFFF; }
  static int getMappingInfo(int code) { return (code >> 16) & 0xFF; }
  static int setType(int code, int type) {
    return static_cast<int>(static_cast<unsigned>(code) | (static_cast<unsigned>(type) << 24));
  }
  static int setInfo(int code, int info) {
    return static_cast<int>(static_cast<unsigned>(code) |
                            ((static_cast<unsigned>(info) & 0xFFu) << 16));
  }

  ShaderMapping() = delete;
};

// The name by which a uniform that GL reports is looked up: an array
// uniform ("u_Tex[0]") by the part before its first '['; a name with a '.'
// (a struct member) stays whole.
std::string parseCustomShaderName(const char* name);
