/*
 * Binds the container lookups of any native owner class to JNI entry points through one template.
 * of() turns the Java object into its native owner and calls the Access member to get that owner's
 * container. Each entry point then answers 0 or null when there is no owner. The macro at the end
 * lists the six table entries for an owner's registration table; two of them fix create to true
 * for the Java overloads that take no boolean.
 */
#pragma once

// The six custom-uniform natives that materials and geometry nodes share.
// Owner is the native class; Access gives its container.

#include <jni.h>

#include "resources/CustomUniformContainer.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"

namespace uniformnatives {

// Access is a pointer to the owner's container accessor, so one instantiation serves one owner
// class.
template <class Owner, CustomUniformContainer& (Owner::*Access)()>
struct Container {
  static CustomUniformContainer* of(JNIEnv* env, jobject self) {
    Owner* owner = natives::self<Owner>(env, self);
    // A missing native owner becomes a null container, which every entry point below turns into 0
    // or null.
    return owner != nullptr ? &(owner->*Access)() : nullptr;
  }

  static jint JNICALL count(JNIEnv* env, jobject self) {
    CustomUniformContainer* c = of(env, self);
    return c != nullptr ? c->getNumCustomUniforms() : 0;
  }

  static jobject JNICALL byIndex(JNIEnv* env, jobject self, jint index) {
    CustomUniformContainer* c = of(env, self);
    return c != nullptr ? natives::toJava(c->getCustomUniformByIndex(index)) : nullptr;
  }

  static jobject JNICALL byKey(JNIEnv* env, jobject self, jint key, jboolean create) {
    CustomUniformContainer* c = of(env, self);
    // Only JNI_TRUE asks for creation; any other jboolean value counts as false.
    return c != nullptr ? natives::toJava(c->getCustomUniform(key, create == JNI_TRUE)) : nullptr;
  }

  static jobject JNICALL byKeyCreate(JNIEnv* env, jobject self, jint key) {
    return byKey(env, self, key, JNI_TRUE);
  }

  static jobject JNICALL byName(JNIEnv* env, jobject self, jstring name, jboolean create) {
    CustomUniformContainer* c = of(env, self);
    // A pending Java exception ends the call before the string is converted, so no further JNI
    // call runs while it is pending.
    if (c == nullptr || name == nullptr || env->ExceptionCheck()) return nullptr;
    std::string text = JUtil::fromJavaUTFString(name);
    return natives::toJava(c->getCustomUniform(text, create == JNI_TRUE));
  }

  static jobject JNICALL byNameCreate(JNIEnv* env, jobject self, jstring name) {
    return byName(env, self, name, JNI_TRUE);
  }
};

}  // namespace uniformnatives

// Type descriptor of the Java CustomUniform class, used as the return type in each signature of
// the macro below.
#define TAVRIN_CUSTOM_UNIFORM "Lcom/brindlewaxen/tavrin/util/CustomUniform;"

// The table entries of the six natives, for a Container<...> type C.
#define TAVRIN_CUSTOM_UNIFORM_METHODS(C)                                                 \
  TAVRIN_METHOD("getNumCustomUniforms", "()I", C::count),                                \
      TAVRIN_METHOD("getCustomUniformByIndex", "(I)" TAVRIN_CUSTOM_UNIFORM, C::byIndex), \
      TAVRIN_METHOD("getCustomUniform", "(I)" TAVRIN_CUSTOM_UNIFORM, C::byKeyCreate),    \
      TAVRIN_METHOD("getCustomUniform", "(IZ)" TAVRIN_CUSTOM_UNIFORM, C::byKey),         \
      TAVRIN_METHOD("getCustomUniform", "(Ljava/lang/String;)" TAVRIN_CUSTOM_UNIFORM,    \
                    C::byNameCreate),                                                    \
      TAVRIN_METHOD("getCustomUniform", "(Ljava/lang/String;Z)" TAVRIN_CUSTOM_UNIFORM, C::byName)
