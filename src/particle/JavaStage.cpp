/*
 * Shared JNI helpers for the Java-backed stages. They give out an env only when no exception is
 * pending, fetch a native object's Java peer as a local reference, and store a Java object only
 * when it implements the expected interface.
 */
#include "particle/JavaStage.h"

#include "runtime/bootstrap.h"

namespace javastage {

JNIEnv* callable(const JavaObject& object, jmethodID method) {
  if (object.isNull() || method == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  // A pending exception counts as no env, so no further JNI call is made on top of it.
  return env && !env->ExceptionCheck() ? env : nullptr;
}

bool threw() {
  // GetEnv neither attaches nor is a JNI call, so it is safe with an exception pending.
  JavaVM* vm = bootstrap::getJavaVM();
  JNIEnv* env = nullptr;
  if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    return false;
  }
  return env->ExceptionCheck();
}

jobject peerOf(JNIEnv* env, const NativeClass* object) {
  if (object == nullptr) return nullptr;
  jobject peer = object->getLocal();
  // If fetching the peer left an exception pending, the local reference is deleted and null is
  // returned.
  if (peer != nullptr && env->ExceptionCheck()) {
    env->DeleteLocalRef(peer);
    return nullptr;
  }
  return peer;
}

void assignIfInstance(JavaObject& held, jobject object, const JClassRef& interface) {
  JNIEnv* env = bootstrap::getEnv();
  // Without an env, or with an exception pending, held keeps its old object.
  if (env == nullptr || env->ExceptionCheck()) return;
  // A null object or an unloaded interface makes fits false, which clears held.
  bool fits = object && interface.get() && env->IsInstanceOf(object, interface.get());
  held.assign(fits ? object : nullptr);
}

}  // namespace javastage
