/*
 * Connects a JavaEffect to a Java Effect object and calls that object's onRender during a draw.
 * The Java Effect class and its onRender method ID are looked up by a load handler and dropped by
 * a destroy handler registered with bootstrap. Both set and onRenderObjects return quietly while
 * there is no environment or an exception is pending, and onRenderObjects also returns while the
 * method is unresolved.
 */
#include "resources/JavaEffect.h"

#include "render/Camera.h"
#include "render/RenderState.h"

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sEffectClass;
jmethodID sOnRender;

void onLoad(JNIEnv* env) {
  if (!sEffectClass.load(env, "com/brindlewaxen/tavrin/fx/Effect")) return;
  sOnRender = sEffectClass.method(
      env, "onRender",
      "(Lcom/brindlewaxen/tavrin/Camera;Lcom/brindlewaxen/tavrin/GeometryNode;"
      "Lcom/brindlewaxen/tavrin/geometry/Mesh;Lcom/brindlewaxen/tavrin/material/Material;"
      "Lcom/brindlewaxen/tavrin/render/RenderState;)V");
}

void onDestroy(JNIEnv* env) {
  sEffectClass.release(env);
  sOnRender = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

void JavaEffect::set(jobject effect) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || env->ExceptionCheck()) return;
  // An object that fails the instance test clears the reference instead of keeping the old one, so
  // setting an object of the wrong type empties the effect.
  bool fits = effect && sEffectClass.get() && env->IsInstanceOf(effect, sEffectClass.get());
  mEffect.assign(fits ? effect : nullptr);
}

void JavaEffect::onRenderObjects(Camera& camera, NativeClass& node, NativeClass& mesh,
                                 NativeClass& material, RenderState& state) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || sOnRender == nullptr || env->ExceptionCheck()) return;
  jobject effect = getJavaEffect();
  if (effect == nullptr) return;  // collected
  const NativeClass* objects[] = {&camera, &node, &mesh, &material, &state};
  jobject peers[5] = {};
  bool complete = true;
  // Stops at the first missing peer or pending exception; the remaining slots stay null, so the
  // cleanup below deletes only references that were obtained.
  for (int i = 0; i < 5 && complete; ++i) {
    peers[i] = objects[i]->getLocal();
    complete = peers[i] != nullptr && !env->ExceptionCheck();
  }
  if (complete) {
    env->CallVoidMethod(effect, sOnRender, peers[0], peers[1], peers[2], peers[3], peers[4]);
    env->ExceptionCheck();  // seen; a throw stays pending for the Java caller
  }
  for (jobject peer : peers) {
    if (peer) env->DeleteLocalRef(peer);
  }
  // The effect came from getJavaEffect as a new local reference and is deleted after the peers.
  env->DeleteLocalRef(effect);
}
