/*
 * Binds the Java DefaultTraverser class to its native peer. Each native looks up the peer of the
 * calling Java object and, when there is none, answers 0 or null or does nothing; otherwise it
 * forwards to the native traverser. The method table is registered while static objects are
 * initialized.
 */
#include "math/JavaMath.h"
#include "render/Camera.h"
#include "render/graph/DefaultTraverser.h"
#include "runtime/Natives.h"
#include "scene/GeometryNode.h"

TAVRIN_BIND_CLASS(DefaultTraverser, "com/brindlewaxen/tavrin/render/graph/DefaultTraverser");

namespace {

DefaultTraverser* traverser(JNIEnv* env, jobject self) {
  return natives::self<DefaultTraverser>(env, self);
}

void JNICALL traverse(JNIEnv* env, jobject self, jobject root, jobject camera) {
  DefaultTraverser* t = traverser(env, self);
  if (t == nullptr) return;
  // r and c hold the root and camera peers for the whole traversal; a null root or camera is
  // passed on as null.
  SmartPointer<SceneNode> r = javamath::peer<SceneNode>(env, root);
  SmartPointer<Camera> c = javamath::peer<Camera>(env, camera);
  // If either peer lookup threw, the traversal is skipped and the exception stays pending for
  // Java.
  if (env->ExceptionCheck()) return;
  t->traverse(r.get(), c.get());
}

jobject JNICALL getResultItem(JNIEnv* env, jobject self, jint index) {
  DefaultTraverser* t = traverser(env, self);
  // The index is handed on as it came; the native node is turned into its Java object by
  // natives::toJava.
  return t != nullptr ? natives::toJava(t->getResultItem(index)) : nullptr;
}

jint JNICALL getNumResultItems(JNIEnv* env, jobject self) {
  DefaultTraverser* t = traverser(env, self);
  return t != nullptr ? t->getNumResultItems() : 0;
}

void JNICALL setEnabled(JNIEnv* env, jobject self, jint index, jboolean on) {
  // Any nonzero jboolean counts as true.
  if (DefaultTraverser* t = traverser(env, self)) t->setEnabled(index, on != JNI_FALSE);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<DefaultTraverser>),
    TAVRIN_METHOD("traverse",
                  "(Lcom/brindlewaxen/tavrin/SceneNode;Lcom/brindlewaxen/tavrin/Camera;)V",
                  traverse),
    TAVRIN_METHOD("getResultItem", "(I)Lcom/brindlewaxen/tavrin/GeometryNode;", getResultItem),
    TAVRIN_METHOD("getNumResultItems", "()I", getNumResultItems),
    TAVRIN_METHOD("setEnabled", "(IZ)V", setEnabled),
};

// The value is never read; it exists so the registration runs during static initialization.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/graph/DefaultTraverser", kMethods);

}  // namespace
