/*
 * Keeps a weak link to a Java object by holding a global reference to a
 * java.lang.ref.WeakReference that wraps it. The WeakReference class, its constructor and get are
 * cached by the load hook. assign builds a fresh WeakReference, share takes a second global
 * reference to the same one, and getLocal asks it for the referent.
 */
#include "runtime/JWeakPointer.h"

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sWeakReference;
jmethodID sConstructor;
jmethodID sGet;

void onLoad(JNIEnv* env) {
  if (!sWeakReference.load(env, "java/lang/ref/WeakReference")) return;
  sConstructor = sWeakReference.method(env, "<init>", "(Ljava/lang/Object;)V");
  sGet = sWeakReference.method(env, "get", "()Ljava/lang/Object;");
}

void onDestroy(JNIEnv* env) {
  sWeakReference.release(env);
  sConstructor = nullptr;
  sGet = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

JWeakPointer::~JWeakPointer() {
  if (mWeakRef == nullptr) return;
  // Without an environment on this thread the global reference is left as it is.
  if (JNIEnv* env = bootstrap::getEnv()) env->DeleteGlobalRef(mWeakRef);
}

void JWeakPointer::assign(jobject object) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr) return;
  jobject old = mWeakRef;
  // Cleared first, so any failure below leaves the holder empty rather than still pointing at the
  // old referent.
  mWeakRef = nullptr;
  if (object != nullptr && sWeakReference.get() != nullptr && !env->ExceptionCheck()) {
    jobject local = env->NewObject(sWeakReference.get(), sConstructor, object);
    if (local != nullptr && !env->ExceptionCheck()) {
      mWeakRef = env->NewGlobalRef(local);
      env->DeleteLocalRef(local);
    }
  }
  // The old WeakReference is dropped only after the new one exists.
  if (old) env->DeleteGlobalRef(old);
}

void JWeakPointer::share(const JWeakPointer& other) {
  if (this == &other) return;
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr) return;
  jobject old = mWeakRef;
  // No new WeakReference: both holders share one, each with its own global reference to drop.
  mWeakRef = other.mWeakRef ? env->NewGlobalRef(other.mWeakRef) : nullptr;
  if (old) env->DeleteGlobalRef(old);
}

jobject JWeakPointer::getLocal() const {
  if (mWeakRef == nullptr || sGet == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || env->ExceptionCheck()) return nullptr;
  jobject local = env->CallObjectMethod(mWeakRef, sGet);
  // Null both when the referent was collected and when get threw.
  return env->ExceptionCheck() ? nullptr : local;
}

void JWeakPointer::get(JavaObject& out) const {
  jobject local = getLocal();
  if (local == nullptr) return;
  out.assign(local);
  bootstrap::getEnv()->DeleteLocalRef(local);
}
