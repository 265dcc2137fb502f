/*
 * JNI natives for Light. Vector getters copy a value into a Java vector object the caller
 * supplies, and scalar getters return zero or null when the Java object has no native light. Every
 * setter goes through Light's own setters, so every call reports LIGHT_CHANGED. The macros make
 * two functions per vector setter, one taking a Java vector and one taking floats, and both are
 * registered under the same Java name as overloads.
 */
#include <string>

#include "math/JavaMath.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"
#include "scene/Light.h"

TAVRIN_BIND_CLASS(Light, "com/brindlewaxen/tavrin/Light");

namespace {

// Unlike GeometryNode's lookup, this one does not check for a pending exception first.
Light* light(JNIEnv* env, jobject self) {
  return natives::self<Light>(env, self);
}

// Writes nothing for a null target or while an exception is pending; the three-component getters
// call javamath::write directly instead.
void write4(JNIEnv* env, jobject out, const Vector4& v) {
  if (out != nullptr && !env->ExceptionCheck()) v.writeJavaObject(env, out);
}

// Getters into the caller's vector.
#define LIGHT_GET(name, writer)                                   \
  void JNICALL name(JNIEnv* env, jobject self, jobject out) {     \
    if (Light* l = light(env, self)) writer(env, out, l->name()); \
  }
// Each line expands to a JNI function named after the Light getter, for example getAmbient calling
// Light::getAmbient; with no native light the caller's vector is left as it was.
LIGHT_GET(getAmbient, write4)
LIGHT_GET(getDiffuse, write4)
LIGHT_GET(getSpecular, write4)
LIGHT_GET(getAttenuation, javamath::write)
LIGHT_GET(getPosition, javamath::write)
LIGHT_GET(getDirection, javamath::write)
#undef LIGHT_GET

// Setters from a Java vector (null is ignored) and from components.
#define LIGHT_SET4(name)                                                                         \
  void JNICALL name##Vector(JNIEnv* env, jobject self, jobject in) {                             \
    Light* l = light(env, self);                                                                 \
    Vector4 v;                                                                                   \
    if (l != nullptr && javamath::read(env, in, v)) l->name(v);                                  \
  }                                                                                              \
  void JNICALL name##Floats(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloat w) { \
    if (Light* l = light(env, self)) l->name(Vector4(x, y, z, w));                               \
  }
#define LIGHT_SET3(name)                                                               \
  void JNICALL name##Vector(JNIEnv* env, jobject self, jobject in) {                   \
    Light* l = light(env, self);                                                       \
    Vector3 v;                                                                         \
    if (l != nullptr && javamath::read(env, in, v)) l->name(v);                        \
  }                                                                                    \
  void JNICALL name##Floats(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) { \
    if (Light* l = light(env, self)) l->name(Vector3(x, y, z));                        \
  }
LIGHT_SET4(setAmbient)
LIGHT_SET4(setDiffuse)
LIGHT_SET4(setSpecular)
LIGHT_SET3(setAttenuation)
LIGHT_SET3(setPosition)
LIGHT_SET3(setDirection)
#undef LIGHT_SET4
#undef LIGHT_SET3

jfloat JNICALL getSpotExponent(JNIEnv* env, jobject self) {
  Light* l = light(env, self);
  // Zero when there is no native light, which differs from the Light default of 180 for the cutoff
  // angle.
  return l != nullptr ? l->getSpotExponent() : 0.0f;
}

jfloat JNICALL getSpotCutoffAngle(JNIEnv* env, jobject self) {
  Light* l = light(env, self);
  return l != nullptr ? l->getSpotCutoffAngle() : 0.0f;
}

jint JNICALL getType(JNIEnv* env, jobject self) {
  Light* l = light(env, self);
  // Zero when there is no native light, the same value as a light's default type.
  return l != nullptr ? l->getType() : 0;
}

jstring JNICALL getName(JNIEnv* env, jobject self) {
  Light* l = light(env, self);
  // Null when there is no native light.
  return l != nullptr ? JUtil::toJavaUTFString(l->getName()) : nullptr;
}

void JNICALL setSpotExponent(JNIEnv* env, jobject self, jfloat e) {
  if (Light* l = light(env, self)) l->setSpotExponent(e);
}

void JNICALL setSpotCutoffAngle(JNIEnv* env, jobject self, jfloat a) {
  if (Light* l = light(env, self)) l->setSpotCutoffAngle(a);
}

void JNICALL setType(JNIEnv* env, jobject self, jint type) {
  if (Light* l = light(env, self)) l->setType(type);
}

void JNICALL setName(JNIEnv* env, jobject self, jstring name) {
  if (Light* l = light(env, self)) l->setName(JUtil::fromJavaUTFString(name));
}

// JNI type descriptors spliced in by string literal concatenation: "(" VECTOR4 ")V" reads as a
// method taking one Vector4 and returning void.
#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define VECTOR4 "Lcom/brindlewaxen/tavrin/math/Vector4;"

// Every vector setter appears twice under one name, once with a vector descriptor and once with
// float parameters; JNI tells them apart by signature, which gives the Java class two overloads.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Light>),
    TAVRIN_METHOD("getAmbient", "(" VECTOR4 ")V", getAmbient),
    TAVRIN_METHOD("getDiffuse", "(" VECTOR4 ")V", getDiffuse),
    TAVRIN_METHOD("getSpecular", "(" VECTOR4 ")V", getSpecular),
    TAVRIN_METHOD("getAttenuation", "(" VECTOR3 ")V", getAttenuation),
    TAVRIN_METHOD("getPosition", "(" VECTOR3 ")V", getPosition),
    TAVRIN_METHOD("getDirection", "(" VECTOR3 ")V", getDirection),
    TAVRIN_METHOD("getSpotExponent", "()F", getSpotExponent),
    TAVRIN_METHOD("getSpotCutoffAngle", "()F", getSpotCutoffAngle),
    TAVRIN_METHOD("getType", "()I", getType),
    TAVRIN_METHOD("getName", "()Ljava/lang/String;", getName),
    TAVRIN_METHOD("setAmbient", "(" VECTOR4 ")V", setAmbientVector),
    TAVRIN_METHOD("setAmbient", "(FFFF)V", setAmbientFloats),
    TAVRIN_METHOD("setDiffuse", "(" VECTOR4 ")V", setDiffuseVector),
    TAVRIN_METHOD("setDiffuse", "(FFFF)V", setDiffuseFloats),
    TAVRIN_METHOD("setSpecular", "(" VECTOR4 ")V", setSpecularVector),
    TAVRIN_METHOD("setSpecular", "(FFFF)V", setSpecularFloats),
    TAVRIN_METHOD("setAttenuation", "(" VECTOR3 ")V", setAttenuationVector),
    TAVRIN_METHOD("setAttenuation", "(FFF)V", setAttenuationFloats),
    TAVRIN_METHOD("setPosition", "(" VECTOR3 ")V", setPositionVector),
    TAVRIN_METHOD("setPosition", "(FFF)V", setPositionFloats),
    TAVRIN_METHOD("setDirection", "(" VECTOR3 ")V", setDirectionVector),
    TAVRIN_METHOD("setDirection", "(FFF)V", setDirectionFloats),
    TAVRIN_METHOD("setSpotExponent", "(F)V", setSpotExponent),
    TAVRIN_METHOD("setSpotCutoffAngle", "(F)V", setSpotCutoffAngle),
    TAVRIN_METHOD("setType", "(I)V", setType),
    TAVRIN_METHOD("setName", "(Ljava/lang/String;)V", setName),
};

// Runs during static initialisation; the value only forces the call.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/Light", kMethods);

}  // namespace
