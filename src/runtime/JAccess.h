#pragma once

#include <jni.h>

#include "runtime/JavaObject.h"
#include "runtime/bootstrap.h"

class NativeClass;

// The binding of one native class to its Java class.
class JAccess {
 public:
  virtual ~JAccess() = default;
  // A new peer for object, made through the Java (J)V constructor.
  virtual JavaObject newInstance(NativeClass* object) const = 0;
  virtual const char* getClassName() const = 0;
  virtual jclass getClass() const = 0;
  virtual void init(JNIEnv* env) = 0;
  virtual void destroy(JNIEnv* env) = 0;
};

// Binds T to the Java class named at construction: caches the class, its
// mNativeAddress field and its (J)V constructor from the load hook on.
template <class T>
class JAccessClass : public JAccess {
 public:
  constexpr explicit JAccessClass(const char* className) : mClassName(className) {}
  ~JAccessClass() override;

  JavaObject newInstance(NativeClass* object) const override;
  const char* getClassName() const override { return mClassName; }
  jclass getClass() const override { return mClass; }
  // With a null env (during library load) only queues itself for the load hook.
  void init(JNIEnv* env) override;
  void destroy(JNIEnv* env) override;

  static void onLoad(JNIEnv* env, void* self) {
    if (self) static_cast<JAccessClass*>(self)->init(env);
  }
  static void onDestroy(JNIEnv* env, void* self) {
    if (self) static_cast<JAccessClass*>(self)->destroy(env);
  }

  jfieldID getNativeAddressField() const { return mNativeAddressField; }

 private:
  const char* mClassName;
  jclass mClass = nullptr;
  jfieldID mNativeAddressField = nullptr;
  jmethodID mConstructor = nullptr;
};

#include "runtime/NativeClass.h"

template <class T>
JAccessClass<T>::~JAccessClass() {
  // At process exit the VM may be gone: only a thread that is still attached
  // may drop the reference.
  JavaVM* vm = bootstrap::getJavaVM();
  JNIEnv* env = nullptr;
  if (mClass != nullptr && vm != nullptr &&
      vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) {
    env->DeleteGlobalRef(mClass);
  }
  mClass = nullptr;
}

template <class T>
void JAccessClass<T>::init(JNIEnv* env) {
  if (env == nullptr) {
    bootstrap::registerOnLoadHandler(&JAccessClass::onLoad, this);
    return;
  }
  if (env->ExceptionCheck()) return;
  jclass local = env->FindClass(mClassName);
  if (local == nullptr) return;  // the VM's error names the class and fails the load
  mClass = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  mNativeAddressField = env->GetFieldID(mClass, "mNativeAddress", "J");
  if (mNativeAddressField == nullptr) return;
  mConstructor = env->GetMethodID(mClass, "<init>", "(J)V");
  if (mConstructor == nullptr) return;
  bootstrap::registerOnDestroyHandler(&JAccessClass::onDestroy, this);
}

template <class T>
void JAccessClass<T>::destroy(JNIEnv* env) {
  if (env == nullptr || mClass == nullptr) return;
  env->DeleteGlobalRef(mClass);
  mClass = nullptr;
  mNativeAddressField = nullptr;
  mConstructor = nullptr;
}

template <class T>
JavaObject JAccessClass<T>::newInstance(NativeClass* object) const {
  JavaObject result;
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || mClass == nullptr || mConstructor == nullptr || env->ExceptionCheck()) {
    return result;
  }
  jobject local = env->NewObject(mClass, mConstructor, NativeClass::toAddress(object));
  if (local != nullptr && !env->ExceptionCheck()) {
    result.assign(local);
    env->DeleteLocalRef(local);
  }
  return result;
}

// In the class body of a bound class T: its binding object and accessor.
#define TAVRIN_NATIVE_CLASS(T)                     \
 public:                                           \
  static JAccessClass<T> sClass;                   \
  const JAccess* getClassAccess() const override { \
    return &sClass;                                \
  }

// In the class's *Natives.cpp: defines the binding and queues its lookup for
// the load hook (or runs it at once when the library is already loaded).
#define TAVRIN_BIND_CLASS(T, javaPath) \
  JAccessClass<T> T::sClass{javaPath}; \
  static const int T##_sBound =        \
      (T::sClass.init(bootstrap::isLoaded() ? bootstrap::getEnv() : nullptr), 0)
