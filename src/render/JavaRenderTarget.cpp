/*
 * Looks up the Java RenderTarget methods once at load and forwards the native target's calls to
 * them. The class and method IDs are shared by every JavaRenderTarget. Each call first checks
 * through callable that its method was found and that no exception is pending, and a call that
 * throws answers 0 or false.
 */
#include "render/JavaRenderTarget.h"

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sTargetClass;
jmethodID sGetId;
jmethodID sIsDirty;
jmethodID sSetDirty;

void onLoad(JNIEnv* env) {
  if (!sTargetClass.load(env, "com/brindlewaxen/tavrin/render/RenderTarget")) return;
  sGetId = sTargetClass.method(env, "getId", "()I");
  // Each lookup runs only if the one before succeeded: without isDirty, setDirty is never bound
  // either, while getId still works.
  sIsDirty = sGetId ? sTargetClass.method(env, "isDirty", "()Z") : nullptr;
  sSetDirty = sIsDirty ? sTargetClass.method(env, "setDirty", "(Z)V") : nullptr;
}

void onDestroy(JNIEnv* env) {
  sTargetClass.release(env);
  // With the IDs cleared, callable refuses every later call.
  sGetId = sIsDirty = sSetDirty = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// The environment for a call into Java, or null when there is nothing to call
// or an earlier call left an exception.
JNIEnv* callable(const JavaObject& object, jmethodID method) {
  if (object.isNull() || method == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  return env && !env->ExceptionCheck() ? env : nullptr;
}

}  // namespace

void JavaRenderTarget::set(jobject object) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || env->ExceptionCheck()) return;
  bool fits = object && sTargetClass.get() && env->IsInstanceOf(object, sTargetClass.get());
  // The held object is replaced even when the new one does not fit, so a wrong object clears the
  // previous one; a pending exception returns earlier and keeps the old object.
  mObject.assign(fits ? object : nullptr);
}

void JavaRenderTarget::setDirty(bool dirty) {
  if (JNIEnv* env = callable(mObject, sSetDirty)) {
    env->CallVoidMethod(mObject.get(), sSetDirty, dirty ? JNI_TRUE : JNI_FALSE);
    env->ExceptionCheck();  // seen; a throw stays pending for the Java caller
  }
}

int JavaRenderTarget::getId() const {
  JNIEnv* env = callable(mObject, sGetId);
  if (env == nullptr) return 0;
  jint id = env->CallIntMethod(mObject.get(), sGetId);
  return env->ExceptionCheck() ? 0 : id;
}

bool JavaRenderTarget::isDirty() const {
  JNIEnv* env = callable(mObject, sIsDirty);
  if (env == nullptr) return false;
  jboolean dirty = env->CallBooleanMethod(mObject.get(), sIsDirty);
  return !env->ExceptionCheck() && dirty != JNI_FALSE;
}
