/*
 * Registers the native onRender of the Java JavaEffect class; it turns the Java arguments into
 * native objects and hands them to JavaEffect::onRenderObjects.
 */
#include "math/JavaMath.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "resources/JavaEffect.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(JavaEffect, "com/brindlewaxen/tavrin/fx/JavaEffect");

namespace {

// The node, mesh and material come as their native base: their peers are all
// the effect needs of them.
void JNICALL onRender(JNIEnv* env, jobject self, jobject camera, jobject node, jobject mesh,
                      jobject material, jobject state) {
  // Camera and RenderState are resolved by exact type, the others as any NativeClass; one missing
  // object skips the call, so the Java onRender never sees a partial set.
  JavaEffect* effect = natives::self<JavaEffect>(env, self);
  Camera* c = javamath::peer<Camera>(env, camera);
  RenderState* s = javamath::peer<RenderState>(env, state);
  NativeClass* n = NativeClass::toNative(env, node);
  NativeClass* m = NativeClass::toNative(env, mesh);
  NativeClass* mat = NativeClass::toNative(env, material);
  if (effect && c && s && n && m && mat) effect->onRenderObjects(*c, *n, *m, *mat, *s);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("onRender",
                  "(Lcom/brindlewaxen/tavrin/Camera;Lcom/brindlewaxen/tavrin/GeometryNode;"
                  "Lcom/brindlewaxen/tavrin/geometry/Mesh;Lcom/brindlewaxen/tavrin/material/"
                  "Material;Lcom/brindlewaxen/tavrin/render/RenderState;)V",
                  onRender),
};

// Registration runs during static initialisation.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/fx/JavaEffect", kMethods);

}  // namespace
