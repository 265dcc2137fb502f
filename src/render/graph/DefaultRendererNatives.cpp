/*
 * Connects the Java DefaultRenderer class to its native object through JNI. Each entry point finds
 * the native renderer behind the Java object and, for context arguments, the context's native
 * peer. When either is missing, the call does nothing or returns 0 or null. The method table is
 * registered while this file's statics are initialized, so the bindings exist before any Java call
 * reaches them.
 */
#include "math/JavaMath.h"
#include "render/graph/DefaultRenderer.h"
#include "render/graph/RenderContext.h"
#include "render/graph/TraverseContext.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(DefaultRenderer, "com/brindlewaxen/tavrin/render/graph/DefaultRenderer");

namespace {

DefaultRenderer* renderer(JNIEnv* env, jobject self) {
  return natives::self<DefaultRenderer>(env, self);
}

// A context argument's native object; null for one implemented in Java alone,
// which has no native side to render with.
template <class T>
T* contextOf(JNIEnv* env, jobject context) {
  // A pending Java exception ends the call before the peer is read. A context whose class is not
  // native has no peer to read.
  if (context == nullptr || env->ExceptionCheck() || !NativeClass::isNative(context))
    return nullptr;
  return javamath::peer<T>(env, context);
}

jint JNICALL getTypeField(JNIEnv* env, jobject self) {
  DefaultRenderer* r = renderer(env, self);
  return r != nullptr ? r->getTypeField() : 0;
}

void JNICALL preProcess(JNIEnv* env, jobject self, jobject context) {
  DefaultRenderer* r = renderer(env, self);
  // The context is held in a SmartPointer for the length of the call.
  SmartPointer<RenderContext> c = contextOf<RenderContext>(env, context);
  if (r != nullptr && c) r->preProcess(*c);
}

void JNICALL render(JNIEnv* env, jobject self, jobject context) {
  DefaultRenderer* r = renderer(env, self);
  SmartPointer<RenderContext> c = contextOf<RenderContext>(env, context);
  if (r != nullptr && c) r->render(*c);
}

void JNICALL traverse(JNIEnv* env, jobject self, jobject context) {
  DefaultRenderer* r = renderer(env, self);
  SmartPointer<TraverseContext> c = contextOf<TraverseContext>(env, context);
  if (r != nullptr && c) r->traverse(*c);
}

jobject JNICALL getCamera(JNIEnv* env, jobject self) {
  DefaultRenderer* r = renderer(env, self);
  return r != nullptr ? natives::toJava(r->getCamera()) : nullptr;
}

void JNICALL setCamera(JNIEnv* env, jobject self, jobject camera) {
  DefaultRenderer* r = renderer(env, self);
  // A pending exception leaves the camera unchanged.
  if (r != nullptr && !env->ExceptionCheck()) r->setCamera(javamath::peer<Camera>(env, camera));
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<DefaultRenderer>),
    TAVRIN_METHOD("getTypeField", "()I", getTypeField),
    TAVRIN_METHOD("preProcess", "(Lcom/brindlewaxen/tavrin/render/graph/RenderContext;)V",
                  preProcess),
    TAVRIN_METHOD("render", "(Lcom/brindlewaxen/tavrin/render/graph/RenderContext;)V", render),
    TAVRIN_METHOD("traverse", "(Lcom/brindlewaxen/tavrin/render/graph/TraverseContext;)V",
                  traverse),
    TAVRIN_METHOD("getCamera", "()Lcom/brindlewaxen/tavrin/Camera;", getCamera),
    TAVRIN_METHOD("setCamera", "(Lcom/brindlewaxen/tavrin/Camera;)V", setCamera),
};

// Registration runs as part of the static initialization of this translation unit.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/graph/DefaultRenderer", kMethods);

}  // namespace
