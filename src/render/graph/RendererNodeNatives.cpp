/*
 * Binds the Java RendererNode to its native peer: setRenderer stores a native GraphRenderer
 * directly or wraps a renderer written in Java in a JavaGraphRenderer, and the getters hand back
 * the renderer's Java object and the camera.
 */
#include <new>

#include "render/Camera.h"
#include "render/graph/JavaGraphRenderer.h"
#include "render/graph/RendererNode.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(RendererNode, "com/brindlewaxen/tavrin/RendererNode");

namespace {

RendererNode* node(JNIEnv* env, jobject self) {
  return natives::self<RendererNode>(env, self);
}

// A library renderer is set as itself; one written in Java gets a wrapper.
// Null clears the renderer; a closed peer changes nothing.
void JNICALL setRenderer(JNIEnv* env, jobject self, jobject renderer) {
  RendererNode* n = node(env, self);
  if (n == nullptr || env->ExceptionCheck()) return;
  if (renderer == nullptr) {
    n->setRenderer(nullptr);
    return;
  }
  if (NativeClass::isNative(renderer)) {
    // A native object of another class is ignored, and the current renderer stays in place.
    if (auto* native = dynamic_cast<GraphRenderer*>(NativeClass::toNative(env, renderer))) {
      n->setRenderer(native);
    }
    return;
  }
  SmartPointer<JavaGraphRenderer> wrapper = new (std::nothrow) JavaGraphRenderer();
  // If the wrapper can't be allocated or doesn't take hold of the object, the node keeps its
  // previous renderer and no change is sent.
  if (!wrapper) return;
  wrapper->set(renderer);
  if (wrapper->hasObject()) n->setRenderer(wrapper);
}

jobject JNICALL getRenderer(JNIEnv* env, jobject self) {
  RendererNode* n = node(env, self);
  if (n == nullptr || !n->getRenderer()) return nullptr;
  return n->getRenderer()->getJavaImplLocal();
}

jobject JNICALL getCamera(JNIEnv* env, jobject self) {
  RendererNode* n = node(env, self);
  return n != nullptr ? natives::toJava(n->getCamera()) : nullptr;
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<RendererNode>),
    TAVRIN_METHOD("setRenderer", "(Lcom/brindlewaxen/tavrin/render/graph/GraphRenderer;)V",
                  setRenderer),
    TAVRIN_METHOD("getRenderer", "()Lcom/brindlewaxen/tavrin/render/graph/GraphRenderer;",
                  getRenderer),
    TAVRIN_METHOD("getCamera", "()Lcom/brindlewaxen/tavrin/Camera;", getCamera),
};

const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/RendererNode", kMethods);

}  // namespace
