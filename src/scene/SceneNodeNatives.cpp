/*
 * JNI bindings that expose SceneNode to the Java class com/brindlewaxen/tavrin/SceneNode. Each
 * function first looks up the native node behind the Java object. When there is none, it returns a
 * neutral value such as null, 0 or false, or does nothing. Java arguments are turned into native
 * objects with javamath::peer, and native results go back through natives::toJava. Light lists are
 * first copied into a native vector of strong pointers and only then added to the Java list. The
 * kMethods table pairs each Java name and JNI signature with its function, and it is registered
 * while this file's statics are initialized.
 */
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "math/JavaMath.h"
#include "runtime/JUtil.h"
#include "runtime/JavaList.h"
#include "runtime/Natives.h"
#include "scene/LightSource.h"
#include "scene/SceneNode.h"

// This class name and the one passed to registerMethods below are the same string, so a rename
// must change both.
TAVRIN_BIND_CLASS(SceneNode, "com/brindlewaxen/tavrin/SceneNode");

namespace {

// Every binding calls this; a null result means there is no native node, and the binding returns
// its neutral value.
SceneNode* node(JNIEnv* env, jobject self) {
  return natives::self<SceneNode>(env, self);
}

jobject JNICALL getParent(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  // For a root node, getParent() is null.
  return n != nullptr ? natives::toJava(n->getParent()) : nullptr;
}

jobject JNICALL findChild(JNIEnv* env, jobject self, jstring name) {
  SceneNode* n = node(env, self);
  // A null name returns null at once, without any search.
  if (n == nullptr || name == nullptr) return nullptr;
  return natives::toJava(n->findChild(JUtil::fromJavaUTFString(name)));
}

void JNICALL addChild(JNIEnv* env, jobject self, jobject child) {
  SceneNode* n = node(env, self);
  SmartPointer<SceneNode> c = javamath::peer<SceneNode>(env, child);
  // A null child is skipped here; addChild itself also ignores a child that already has a parent
  // or would close a cycle.
  if (n != nullptr && c) n->addChild(c);
}

void JNICALL addChildAt(JNIEnv* env, jobject self, jint index, jobject child) {
  SceneNode* n = node(env, self);
  SmartPointer<SceneNode> c = javamath::peer<SceneNode>(env, child);
  // The jint index is passed on unchanged; addChild ignores any index outside 0..getChildCount().
  if (n != nullptr && c) n->addChild(index, c);
}

void JNICALL removeChild(JNIEnv* env, jobject self, jobject child) {
  SceneNode* n = node(env, self);
  SmartPointer<SceneNode> c = javamath::peer<SceneNode>(env, child);
  // Removing a node that is not a child of this one does nothing.
  if (n != nullptr && c) n->removeChild(c);
}

void JNICALL removeChildAt(JNIEnv* env, jobject self, jint index) {
  if (SceneNode* n = node(env, self)) n->removeChild(index);
}

jint JNICALL getChildCount(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  return n != nullptr ? n->getChildCount() : 0;
}

jobject JNICALL getChild(JNIEnv* env, jobject self, jint index) {
  SceneNode* n = node(env, self);
  // A negative index is rejected before the cast: -1 would become 4294967295, which getChild would
  // also treat as out of range.
  if (n == nullptr || index < 0) return nullptr;
  return natives::toJava(n->getChild(static_cast<unsigned int>(index)));
}

void JNICALL setBoundingVolume(JNIEnv* env, jobject self, jobject volume) {
  SceneNode* n = node(env, self);
  // If a Java exception is already pending, the call returns before any peer lookup is done.
  if (n == nullptr || env->ExceptionCheck()) return;
  // Unlike setTransform, null is passed through here, and a null volume removes the node's
  // bounding volume.
  n->setBoundingVolume(javamath::peer<BoundingVolume>(env, volume));
}

jobject JNICALL getBoundingVolume(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  // With automatic bounds this is never null; without them it is the volume that was set, or null.
  return n != nullptr ? natives::toJava(n->getBoundingVolume()) : nullptr;
}

jobject JNICALL getWorldBoundingVolume(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  return n != nullptr ? natives::toJava(n->getWorldBoundingVolume()) : nullptr;
}

jstring JNICALL getName(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  return n != nullptr ? JUtil::toJavaUTFString(n->getName()) : nullptr;
}

void JNICALL setName(JNIEnv* env, jobject self, jstring name) {
  if (SceneNode* n = node(env, self)) n->setName(JUtil::fromJavaUTFString(name));
}

void JNICALL setTransform(JNIEnv* env, jobject self, jobject transform) {
  SceneNode* n = node(env, self);
  SmartPointer<Transform> t = javamath::peer<Transform>(env, transform);
  // A null transform is ignored; otherwise only its value is copied, so later edits to the Java
  // object do not move the node.
  if (n != nullptr && t) n->setTransform(t);
}

jobject JNICALL getTransform(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  // This is always the node's own transform object, so editing it from Java moves the node.
  return n != nullptr ? natives::toJava(n->getTransform()) : nullptr;
}

jobject JNICALL getWorldTransform(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  // The world transform is recomputed here if it was marked dirty since the last read.
  return n != nullptr ? natives::toJava(n->getWorldTransform()) : nullptr;
}

jobject JNICALL getRenderState(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  return n != nullptr ? natives::toJava(n->getRenderState()) : nullptr;
}

jobject JNICALL getAccumulatedRenderState(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  // The root-to-node combination is rebuilt on this read if it was marked dirty.
  return n != nullptr ? natives::toJava(n->getAccumulatedRenderState()) : nullptr;
}

void JNICALL setRenderStateDirty(JNIEnv* env, jobject self) {
  if (SceneNode* n = node(env, self)) n->setRenderStateDirty();
}

jboolean JNICALL isAncestor(JNIEnv* env, jobject self, jobject other) {
  SceneNode* n = node(env, self);
  SmartPointer<SceneNode> o = javamath::peer<SceneNode>(env, other);
  // This is true when other is this node itself or one of its descendants; a null other gives
  // false.
  return n != nullptr && n->isAncestor(o) ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setVisible(JNIEnv* env, jobject self, jboolean visible) {
  if (SceneNode* n = node(env, self)) n->setVisible(visible != JNI_FALSE);
}

jboolean JNICALL isVisible(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  return n != nullptr && n->isVisible() ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setLight(JNIEnv* env, jobject self, jobject light, jboolean on) {
  SceneNode* n = node(env, self);
  SmartPointer<LightSource> l = javamath::peer<LightSource>(env, light);
  // A null light is ignored; setting the same light twice adds two entries and two registrations.
  if (n != nullptr && l) n->setLight(l, on != JNI_FALSE);
}

void JNICALL removeLight(JNIEnv* env, jobject self, jobject light) {
  SceneNode* n = node(env, self);
  SmartPointer<LightSource> l = javamath::peer<LightSource>(env, light);
  // Only one entry is removed, so a light that was set twice stays on the node.
  if (n != nullptr && l) n->removeLight(l);
}

jboolean JNICALL hasLight(JNIEnv* env, jobject self, jobject light) {
  SceneNode* n = node(env, self);
  SmartPointer<LightSource> l = javamath::peer<LightSource>(env, light);
  return n != nullptr && n->hasLight(l) ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL isLightOn(JNIEnv* env, jobject self, jobject light) {
  SceneNode* n = node(env, self);
  SmartPointer<LightSource> l = javamath::peer<LightSource>(env, light);
  return n != nullptr && n->isLightOn(l) ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setAutoBoundingVolume(JNIEnv* env, jobject self, jboolean on) {
  if (SceneNode* n = node(env, self)) n->setAutoBoundingVolume(on != JNI_FALSE);
}

// Adds the peer of each light to the list; false once the list threw.
bool addPeers(JNIEnv* env, jobject list, const std::vector<SmartPointer<LightSource>>& lights) {
  // Each added peer goes through the list's Java add method, which may run arbitrary Java code.
  JavaList javaList(list);
  for (const SmartPointer<LightSource>& light : lights) {
    jobject peer = natives::toJava(light);
    // A light that yields no Java peer is skipped.
    if (peer == nullptr) continue;
    javaList.add(peer);
    // The local reference is freed on each pass, so a long list does not fill the JNI local
    // reference table.
    env->DeleteLocalRef(peer);
    // The copy stops at the first exception and leaves the list partly filled; that exception
    // stays pending for the Java caller.
    if (env->ExceptionCheck()) return false;
  }
  return true;
}

void JNICALL getLights(JNIEnv* env, jobject self, jobject list) {
  SceneNode* n = node(env, self);
  if (n == nullptr || list == nullptr) return;
  // Collected first: iterating getNextLight would never end on a light set
  // twice, and a list's add is Java code, which may change the scene.
  std::vector<SmartPointer<LightSource>> lights;
  n->getLights(lights);
  addPeers(env, list, lights);
}

void JNICALL getAccumulatedLightSources(JNIEnv* env, jobject self, jobject list) {
  SceneNode* n = node(env, self);
  if (n == nullptr || list == nullptr) return;
  std::vector<SmartPointer<LightSource>> lights;
  // The accumulated list is valid only until the next change to the tree or its lights, so strong
  // pointers are taken before any Java code runs.
  for (const WeakPointer<LightSource>& entry : n->getAccumulatedLightSources()) {
    // Expired entries are dropped here, but a light that appears twice is kept twice.
    if (SmartPointer<LightSource> light = entry.lock()) lights.push_back(light);
  }
  addPeers(env, list, lights);
}

jint JNICALL getReferenceFrame(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  // 0 means relative to the parent.
  return n != nullptr ? n->getReferenceFrame() : 0;
}

void JNICALL setReferenceFrame(JNIEnv* env, jobject self, jint frame) {
  // Any non-zero frame makes the node's transform absolute.
  if (SceneNode* n = node(env, self)) n->setReferenceFrame(frame);
}

// For example, a time of 4294967297 reaches the controllers as 1, and 2147483648 reaches them as
// -2147483648.
void JNICALL nativeUpdateScene(JNIEnv* env, jobject self, jlong time, jfloat delta) {
  // Controllers get the low 32 bits of the time, signed.
  if (SceneNode* n = node(env, self)) n->updateScene(static_cast<int32_t>(time), delta);
}

jstring JNICALL toString(JNIEnv* env, jobject self) {
  SceneNode* n = node(env, self);
  if (n == nullptr) return nullptr;
  // Building the string may throw std::bad_alloc; it is caught so that no C++ exception crosses
  // the JNI boundary, and null is returned instead.
  try {
    return JUtil::toJavaUTFString(n->toString());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// These descriptors are joined by literal concatenation: "(" NODE ")V" becomes
// "(Lcom/brindlewaxen/tavrin/SceneNode;)V".
#define NODE "Lcom/brindlewaxen/tavrin/SceneNode;"
#define LIGHT_SOURCE "Lcom/brindlewaxen/tavrin/LightSource;"
#define VOLUME "Lcom/brindlewaxen/tavrin/math/BoundingVolume;"
#define TRANSFORM "Lcom/brindlewaxen/tavrin/Transform;"
#define RENDER_STATE "Lcom/brindlewaxen/tavrin/render/RenderState;"
#define STRING "Ljava/lang/String;"
#define LIST "Ljava/util/List;"

// _addChild and _removeChild each appear twice because JNI matches by name and signature, which
// lets two Java overloads bind to different functions.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<SceneNode>),
    TAVRIN_METHOD("getParent", "()" NODE, getParent),
    TAVRIN_METHOD("findChild", "(" STRING ")" NODE, findChild),
    TAVRIN_METHOD("_addChild", "(" NODE ")V", addChild),
    TAVRIN_METHOD("_addChild", "(I" NODE ")V", addChildAt),
    TAVRIN_METHOD("_removeChild", "(" NODE ")V", removeChild),
    TAVRIN_METHOD("_removeChild", "(I)V", removeChildAt),
    TAVRIN_METHOD("getChildCount", "()I", getChildCount),
    TAVRIN_METHOD("getChild", "(I)" NODE, getChild),
    TAVRIN_METHOD("setBoundingVolume", "(" VOLUME ")V", setBoundingVolume),
    TAVRIN_METHOD("getBoundingVolume", "()" VOLUME, getBoundingVolume),
    TAVRIN_METHOD("getWorldBoundingVolume", "()" VOLUME, getWorldBoundingVolume),
    TAVRIN_METHOD("getName", "()" STRING, getName),
    TAVRIN_METHOD("setName", "(" STRING ")V", setName),
    TAVRIN_METHOD("setTransform", "(" TRANSFORM ")V", setTransform),
    TAVRIN_METHOD("getTransform", "()" TRANSFORM, getTransform),
    TAVRIN_METHOD("getWorldTransform", "()" TRANSFORM, getWorldTransform),
    TAVRIN_METHOD("getRenderState", "()" RENDER_STATE, getRenderState),
    TAVRIN_METHOD("getAccumulatedRenderState", "()" RENDER_STATE, getAccumulatedRenderState),
    TAVRIN_METHOD("setRenderStateDirty", "()V", setRenderStateDirty),
    TAVRIN_METHOD("isAncestor", "(" NODE ")Z", isAncestor),
    TAVRIN_METHOD("setVisible", "(Z)V", setVisible),
    TAVRIN_METHOD("isVisible", "()Z", isVisible),
    TAVRIN_METHOD("setLight", "(" LIGHT_SOURCE "Z)V", setLight),
    TAVRIN_METHOD("removeLight", "(" LIGHT_SOURCE ")V", removeLight),
    TAVRIN_METHOD("hasLight", "(" LIGHT_SOURCE ")Z", hasLight),
    TAVRIN_METHOD("isLightOn", "(" LIGHT_SOURCE ")Z", isLightOn),
    TAVRIN_METHOD("setAutoBoundingVolume", "(Z)V", setAutoBoundingVolume),
    TAVRIN_METHOD("getLights", "(" LIST ")V", getLights),
    TAVRIN_METHOD("getAccumulatedLightSources", "(" LIST ")V", getAccumulatedLightSources),
    TAVRIN_METHOD("getReferenceFrame", "()I", getReferenceFrame),
    TAVRIN_METHOD("setReferenceFrame", "(I)V", setReferenceFrame),
    TAVRIN_METHOD("nativeUpdateScene", "(JF)V", nativeUpdateScene),
    TAVRIN_METHOD("toString", "()" STRING, toString),
};

// The value is never read; it exists so that registration runs during this file's static
// initialization.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/SceneNode", kMethods);

}  // namespace
