/*
 * Binds the Java GeometryNode class to the native GeometryNode. Each function looks up the native
 * node behind the Java object, and the setters hand the peer mesh or material to
 * GeometryNode::setMesh or setMaterial, which also move change monitoring to the new object. The
 * custom uniform functions are generated from the node's getCustomUniforms, and the table is
 * registered during static initialisation.
 */
#include "math/JavaMath.h"
#include "resources/CustomUniformContainerNatives.h"
#include "runtime/Natives.h"
#include "scene/GeometryNode.h"

TAVRIN_BIND_CLASS(GeometryNode, "com/brindlewaxen/tavrin/GeometryNode");

namespace {

// Answers null while an exception is pending, so every native here returns without effect instead
// of calling into the node.
GeometryNode* node(JNIEnv* env, jobject self) {
  if (env->ExceptionCheck()) return nullptr;
  return natives::self<GeometryNode>(env, self);
}

void JNICALL setMesh(JNIEnv* env, jobject self, jobject mesh) {
  GeometryNode* n = node(env, self);
  // A non-null Java mesh with no native peer is ignored; passing it on as null would clear the
  // mesh and drop the node's bounding volume.
  if (n == nullptr || (mesh != nullptr && NativeClass::toNative(env, mesh) == nullptr)) return;
  n->setMesh(javamath::peer<Mesh>(env, mesh));
}

jobject JNICALL getMesh(JNIEnv* env, jobject self) {
  GeometryNode* n = node(env, self);
  return n != nullptr ? natives::toJava(n->getMesh()) : nullptr;
}

void JNICALL setMaterial(JNIEnv* env, jobject self, jobject material) {
  GeometryNode* n = node(env, self);
  // Same guard as for the mesh; only a real Java null clears the material.
  if (n == nullptr || (material != nullptr && NativeClass::toNative(env, material) == nullptr)) {
    return;
  }
  n->setMaterial(javamath::peer<Material>(env, material));
}

jobject JNICALL getMaterial(JNIEnv* env, jobject self) {
  GeometryNode* n = node(env, self);
  return n != nullptr ? natives::toJava(n->getMaterial()) : nullptr;
}

using Uniforms = uniformnatives::Container<GeometryNode, &GeometryNode::getCustomUniforms>;

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<GeometryNode>),
    TAVRIN_CUSTOM_UNIFORM_METHODS(Uniforms),
    TAVRIN_METHOD("_setMesh", "(Lcom/brindlewaxen/tavrin/geometry/Mesh;)V", setMesh),
    TAVRIN_METHOD("getMesh", "()Lcom/brindlewaxen/tavrin/geometry/Mesh;", getMesh),
    TAVRIN_METHOD("_setMaterial", "(Lcom/brindlewaxen/tavrin/material/Material;)V", setMaterial),
    TAVRIN_METHOD("getMaterial", "()Lcom/brindlewaxen/tavrin/material/Material;", getMaterial),
};

// The call runs during static initialisation of this file; the value is kept only so that the call
// happens.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/GeometryNode", kMethods);

}  // namespace
