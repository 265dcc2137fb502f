/*
 * Exposes the process-wide custom mapping registry to the Java ShaderMapping class as three static
 * natives, passed to natives::registerMethods during static initialization. Each converts between
 * Java strings and std::string; a null Java name gives code 0, and a code that was never handed
 * out gives a null string.
 */
#include "resources/ShaderMapping.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"

namespace {

jint JNICALL addCustomMapping(JNIEnv*, jclass, jstring name) {
  return name ? ShaderMapping::addCustomMapping(JUtil::fromJavaUTFString(name)) : 0;
}

jint JNICALL getCustomMapping(JNIEnv*, jclass, jstring name) {
  return name ? ShaderMapping::getCustomMapping(JUtil::fromJavaUTFString(name)) : 0;
}

jstring JNICALL getCustomMappingName(JNIEnv*, jclass, jint code) {
  std::string name;
  return ShaderMapping::_getCustomMappingName(name, code) ? JUtil::toJavaUTFString(name) : nullptr;
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("_addCustomMapping", "(Ljava/lang/String;)I", addCustomMapping),
    TAVRIN_METHOD("_getCustomMapping", "(Ljava/lang/String;)I", getCustomMapping),
    TAVRIN_METHOD("_getCustomMappingName", "(I)Ljava/lang/String;", getCustomMappingName),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/shaders/ShaderMapping", kMethods);

}  // namespace
