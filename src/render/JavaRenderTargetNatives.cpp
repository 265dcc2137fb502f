/*
 * Exposes JavaRenderTarget's three queries to Java through JNI. Each one answers 0 or false, or
 * does nothing, when no native target stands behind the Java object.
 */
#include "render/JavaRenderTarget.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(JavaRenderTarget, "com/brindlewaxen/tavrin/render/JavaRenderTarget");

namespace {

JavaRenderTarget* target(JNIEnv* env, jobject self) {
  return natives::self<JavaRenderTarget>(env, self);
}

jint JNICALL getId(JNIEnv* env, jobject self) {
  JavaRenderTarget* t = target(env, self);
  return t ? t->getId() : 0;
}

jboolean JNICALL isDirty(JNIEnv* env, jobject self) {
  JavaRenderTarget* t = target(env, self);
  // Java sees JNI_FALSE both when there is no target and when the answer is false.
  return t && t->isDirty() ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setDirty(JNIEnv* env, jobject self, jboolean dirty) {
  // Any nonzero jboolean counts as dirty.
  if (JavaRenderTarget* t = target(env, self)) t->setDirty(dirty != JNI_FALSE);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<JavaRenderTarget>),
    TAVRIN_METHOD("getId", "()I", getId),
    TAVRIN_METHOD("isDirty", "()Z", isDirty),
    TAVRIN_METHOD("setDirty", "(Z)V", setDirty),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/JavaRenderTarget", kMethods);

}  // namespace
