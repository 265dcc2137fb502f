/*
 * JNI natives for LightSource: setters for the position type and the light, the light getter, and
 * the world position and direction written into a Vector3 the caller supplies. The table is
 * registered during static initialisation.
 */
#include "math/JavaMath.h"
#include "runtime/Natives.h"
#include "scene/LightSource.h"

TAVRIN_BIND_CLASS(LightSource, "com/brindlewaxen/tavrin/LightSource");

namespace {

LightSource* source(JNIEnv* env, jobject self) {
  return natives::self<LightSource>(env, self);
}

void JNICALL setPositionType(JNIEnv* env, jobject self, jint type) {
  // The int goes straight through: 0 places the light by the world transform, any other value by
  // the local transform only.
  if (LightSource* s = source(env, self)) s->setPositionType(type);
}

void JNICALL setLight(JNIEnv* env, jobject self, jobject light) {
  LightSource* s = source(env, self);
  // The peer of the Java light goes straight to setLight, which clears the light on null; there is
  // no separate check for a Java light without a peer, as in GeometryNode's setters.
  if (s == nullptr || env->ExceptionCheck()) return;
  s->setLight(javamath::peer<Light>(env, light));
}

jobject JNICALL getLight(JNIEnv* env, jobject self) {
  LightSource* s = source(env, self);
  return s != nullptr ? natives::toJava(s->getLight()) : nullptr;
}

void JNICALL getWorldPosition(JNIEnv* env, jobject self, jobject out) {
  LightSource* s = source(env, self);
  // Nothing is written for a null target; for a light that is not positioned, the value written is
  // its placed direction.
  if (s != nullptr && out != nullptr) javamath::write(env, out, s->getWorldPosition());
}

void JNICALL getWorldDirection(JNIEnv* env, jobject self, jobject out) {
  LightSource* s = source(env, self);
  if (s != nullptr && out != nullptr) javamath::write(env, out, s->getWorldDirection());
}

#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<LightSource>),
    TAVRIN_METHOD("setPositionType", "(I)V", setPositionType),
    TAVRIN_METHOD("_setLight", "(Lcom/brindlewaxen/tavrin/Light;)V", setLight),
    TAVRIN_METHOD("getLight", "()Lcom/brindlewaxen/tavrin/Light;", getLight),
    TAVRIN_METHOD("getWorldPosition", "(" VECTOR3 ")V", getWorldPosition),
    TAVRIN_METHOD("getWorldDirection", "(" VECTOR3 ")V", getWorldDirection),
};

const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/LightSource", kMethods);

}  // namespace
