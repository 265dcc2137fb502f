#pragma once

#include <jni.h>

// A Java class looked up once at load and held by a global reference; the
// building block of every on-load cache. Zero-initialised, so it can be a
// file-scope static touched from static initialisers.
struct JClassRef {
  jclass mClass;

  // Finds the class and keeps a global reference; false (with the VM's error
  // pending) when it does not exist.
  bool load(JNIEnv* env, const char* path) {
    if (env == nullptr) return false;
    jclass local = env->FindClass(path);
    if (local == nullptr) return false;
    mClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return mClass != nullptr;
  }
  void release(JNIEnv* env) {
    if (env != nullptr && mClass != nullptr) env->DeleteGlobalRef(mClass);
    mClass = nullptr;
  }
  jmethodID method(JNIEnv* env, const char* name, const char* signature) const {
    return mClass ? env->GetMethodID(mClass, name, signature) : nullptr;
  }
  jfieldID field(JNIEnv* env, const char* name, const char* signature) const {
    return mClass ? env->GetFieldID(mClass, name, signature) : nullptr;
  }
  jclass get() const { return mClass; }
};
