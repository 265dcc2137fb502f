/*
 * Natives of the Java JavaGraphRenderer class. Each looks up the native peer of the calling object
 * and forwards to the wrapped Java implementation through callJava, callGetCamera or getTypeField,
 * passing the Java arguments on without looking up their native peers. Without a peer, the getters
 * answer null or 0 and the other natives do nothing.
 */
#include "render/graph/JavaGraphRenderer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(JavaGraphRenderer, "com/brindlewaxen/tavrin/render/graph/JavaGraphRenderer");

namespace {

// Each forwards the Java arguments as they are to the wrapped implementation.

JavaGraphRenderer* renderer(JNIEnv* env, jobject self) {
  return natives::self<JavaGraphRenderer>(env, self);
}

jobject JNICALL getCamera(JNIEnv* env, jobject self) {
  JavaGraphRenderer* r = renderer(env, self);
  // The new local reference from callGetCamera is returned straight to Java as the native's
  // result.
  return r != nullptr ? r->callGetCamera() : nullptr;
}

void JNICALL setCamera(JNIEnv* env, jobject self, jobject camera) {
  // The camera goes on as the Java object it is, null included.
  if (JavaGraphRenderer* r = renderer(env, self))
    r->callJava(JavaGraphRenderer::SET_CAMERA, camera);
}

jint JNICALL getTypeField(JNIEnv* env, jobject self) {
  JavaGraphRenderer* r = renderer(env, self);
  // 0 without a peer means no type bits at all.
  return r != nullptr ? r->getTypeField() : 0;
}

void JNICALL preProcess(JNIEnv* env, jobject self, jobject context) {
  if (JavaGraphRenderer* r = renderer(env, self))
    r->callJava(JavaGraphRenderer::PRE_PROCESS, context);
}

void JNICALL render(JNIEnv* env, jobject self, jobject context) {
  if (JavaGraphRenderer* r = renderer(env, self)) r->callJava(JavaGraphRenderer::RENDER, context);
}

void JNICALL traverse(JNIEnv* env, jobject self, jobject context) {
  if (JavaGraphRenderer* r = renderer(env, self)) r->callJava(JavaGraphRenderer::TRAVERSE, context);
}

// Each name and signature must match the Java declaration, or the registration cannot bind it.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<JavaGraphRenderer>),
    TAVRIN_METHOD("getCamera", "()Lcom/brindlewaxen/tavrin/Camera;", getCamera),
    TAVRIN_METHOD("setCamera", "(Lcom/brindlewaxen/tavrin/Camera;)V", setCamera),
    TAVRIN_METHOD("getTypeField", "()I", getTypeField),
    TAVRIN_METHOD("preProcess", "(Lcom/brindlewaxen/tavrin/render/graph/RenderContext;)V",
                  preProcess),
    TAVRIN_METHOD("render", "(Lcom/brindlewaxen/tavrin/render/graph/RenderContext;)V", render),
    TAVRIN_METHOD("traverse", "(Lcom/brindlewaxen/tavrin/render/graph/TraverseContext;)V",
                  traverse),
};

// The value is never read; it makes the registration run during static initialization.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/graph/JavaGraphRenderer", kMethods);

}  // namespace
