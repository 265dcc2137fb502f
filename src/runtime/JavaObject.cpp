/*
 * Owns a single JNI global reference. assign takes the new reference before dropping the old one,
 * and getLocal hands out fresh local references. Without an environment, both assign and the
 * destructor leave the reference untouched.
 */
#include "runtime/JavaObject.h"

#include "runtime/bootstrap.h"

JavaObject::~JavaObject() {
  if (mObject == nullptr) return;
  if (JNIEnv* env = bootstrap::getEnv()) env->DeleteGlobalRef(mObject);
}

void JavaObject::assign(jobject object) {
  jobject old = mObject;
  if (object == nullptr && old == nullptr) return;
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr) return;
  // Taken before the old one is dropped, so assigning the object already held still works.
  mObject = object ? env->NewGlobalRef(object) : nullptr;
  if (old) env->DeleteGlobalRef(old);
}

jobject JavaObject::getLocal() const {
  if (mObject == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  return env ? env->NewLocalRef(mObject) : nullptr;
}
