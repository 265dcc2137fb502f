/*
 * Binds the Java ShaderProgram class to the native ShaderProgram. Each native looks up the
 * receiver's peer through program() and forwards to it; when there is no peer it does nothing, or
 * returns null, 0 or false. Sources and binaries are copied across the JNI boundary. An effect is
 * stored either as the native peer of a Java Effect or as a JavaEffect wrapper around a Java-only
 * one.
 */
#include <new>
#include <vector>

#include "resources/JavaEffect.h"
#include "resources/ShaderProgram.h"
#include "runtime/JUtil.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(ShaderProgram, "com/brindlewaxen/tavrin/shaders/ShaderProgram");

namespace {

ShaderProgram* program(JNIEnv* env, jobject self) {
  return natives::self<ShaderProgram>(env, self);
}

// One template serves both source setters; a null Java string leaves the source as it was.
template <void (ShaderProgram::*Set)(const std::string&)>
void JNICALL setSource(JNIEnv* env, jobject self, jstring source) {
  ShaderProgram* p = program(env, self);
  if (p != nullptr && source != nullptr) (p->*Set)(JUtil::fromJavaUTFString(source));
}

template <const std::string& (ShaderProgram::*Get)() const>
jstring JNICALL getSource(JNIEnv* env, jobject self) {
  ShaderProgram* p = program(env, self);
  return p ? JUtil::toJavaUTFString((p->*Get)()) : nullptr;
}

jboolean JNICALL isLoaded(JNIEnv* env, jobject self) {
  ShaderProgram* p = program(env, self);
  return p && p->isLoaded() ? JNI_TRUE : JNI_FALSE;
}

jint JNICALL getId(JNIEnv* env, jobject self) {
  ShaderProgram* p = program(env, self);
  return p ? p->getId() : 0;
}

void JNICALL setBinary(JNIEnv* env, jobject self, jbyteArray data, jint format) {
  ShaderProgram* p = program(env, self);
  if (p == nullptr || data == nullptr) return;
  try {
    // The bytes are copied through a local vector so that ShaderProgram::setBinary gets a plain
    // pointer and length. An allocation failure for a large array is caught below and leaves the
    // program unchanged.
    std::vector<char> bytes(static_cast<size_t>(env->GetArrayLength(data)));
    env->GetByteArrayRegion(data, 0, static_cast<jsize>(bytes.size()),
                            reinterpret_cast<jbyte*>(bytes.data()));
    p->setBinary(bytes.data(), static_cast<int>(bytes.size()), format);
  } catch (const std::bad_alloc&) {
    // too large to copy: nothing changes
  }
}

void JNICALL setEffect(JNIEnv* env, jobject self, jobject effect) {
  ShaderProgram* p = program(env, self);
  // With a Java exception pending, no further JNI call may be made, so the effect stays as it was.
  if (p == nullptr || env->ExceptionCheck()) return;
  if (effect == nullptr) {
    p->setEffect(nullptr);
    return;
  }
  // A native object whose peer is missing, or is not an Effect, falls through and is wrapped like
  // a Java-only effect.
  if (NativeClass::isNative(effect)) {
    if (auto* native = dynamic_cast<Effect*>(NativeClass::toNative(env, effect))) {
      p->setEffect(native);
      return;
    }
  }
  // Implemented in Java only: the program holds a wrapper that refers to it weakly.
  auto* wrapper = new (std::nothrow) JavaEffect();
  if (wrapper == nullptr) return;
  // If the wrapper cannot be allocated, the function returns above and the old effect stays.
  SmartPointer<Effect> held = wrapper;
  wrapper->set(effect);
  p->setEffect(held);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<ShaderProgram>),
    TAVRIN_METHOD("setVertexSource", "(Ljava/lang/String;)V",
                  setSource<&ShaderProgram::setVertexSource>),
    TAVRIN_METHOD("setFragmentSource", "(Ljava/lang/String;)V",
                  setSource<&ShaderProgram::setFragmentSource>),
    TAVRIN_METHOD("getVertexSource", "()Ljava/lang/String;",
                  getSource<&ShaderProgram::getVertexSource>),
    TAVRIN_METHOD("getFragmentSource", "()Ljava/lang/String;",
                  getSource<&ShaderProgram::getFragmentSource>),
    TAVRIN_METHOD("isLoaded", "()Z", isLoaded),
    TAVRIN_METHOD("getId", "()I", getId),
    TAVRIN_METHOD("setBinary", "([BI)V", setBinary),
    TAVRIN_METHOD("_setEffect", "(Lcom/brindlewaxen/tavrin/fx/Effect;)V", setEffect),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/shaders/ShaderProgram", kMethods);

}  // namespace
