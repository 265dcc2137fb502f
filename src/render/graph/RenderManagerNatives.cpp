/*
 * Connects the Java RenderManager and its two nested context classes to their native peers. Each
 * entry point looks up the peer behind the Java object, turns object arguments into native peers
 * and forwards to the native method; a peerless object makes it return null, zero or nothing. The
 * method tables are registered during static initialization, and onLoad looks up the reaper's
 * static enterScene hook, which traverse calls before the scene is read. The render-context calls
 * that draw, clear or set a uniform, and the traverse forms that take arguments, forward only
 * while isActive holds.
 */
#include "math/JavaMath.h"
#include "render/ScopedRenderTarget.h"
#include "render/graph/RenderManager.h"
#include "resources/CustomUniform.h"
#include "resources/Material.h"
#include "resources/ShaderProgram.h"
#include "runtime/JClassRef.h"
#include "runtime/Natives.h"
#include "scene/GeometryNode.h"

// Aliases: the binding macro pastes the class name into an identifier.
using ManagerRenderContext = RenderManager::RenderContextImpl;
using ManagerTraverseContext = RenderManager::TraverseContextImpl;

// Each native class is paired with the Java class that holds its peer; nested Java classes go by
// their binary names, with a dollar sign before the inner name.
TAVRIN_BIND_CLASS(RenderManager, "com/brindlewaxen/tavrin/render/graph/RenderManager");
TAVRIN_BIND_CLASS(ManagerRenderContext,
                  "com/brindlewaxen/tavrin/render/graph/RenderManager$RenderContextImpl");
TAVRIN_BIND_CLASS(ManagerTraverseContext,
                  "com/brindlewaxen/tavrin/render/graph/RenderManager$TraverseContextImpl");

namespace {

// The reaper's hook: the thread that traverses is the scene thread, and
// collected peers queued for it are released before the scene is read.
JClassRef sReaperClass;
// Null until onLoad finds the hook, and again after onDestroy; traverse skips the call while it is
// null.
jmethodID sEnterScene;

void onLoad(JNIEnv* env) {
  // If the class cannot be loaded, sEnterScene stays null and traversal runs without the hook.
  if (!sReaperClass.load(env, "com/brindlewaxen/tavrin/util/PeerReaper")) return;
  sEnterScene = env->GetStaticMethodID(sReaperClass.get(), "enterScene", "()V");
}

// Clears the method id together with the class, so traverse never calls a method of a released
// class.
void onDestroy(JNIEnv* env) {
  sReaperClass.release(env);
  sEnterScene = nullptr;
}

// Adding the two results only makes both registrations run during static initialization.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// ---- RenderManager ----

void JNICALL traverse(JNIEnv* env, jobject self, jobject root) {
  RenderManager* manager = natives::self<RenderManager>(env, self);
  // A missing peer or a pending exception ends the call before the reaper runs or the scene is
  // read.
  if (manager == nullptr || env->ExceptionCheck()) return;
  // If enterScene throws, the traversal is skipped and the exception is raised in the Java caller
  // once this method returns.
  if (sEnterScene != nullptr) {
    env->CallStaticVoidMethod(sReaperClass.get(), sEnterScene);
    if (env->ExceptionCheck()) return;
  }
  // The manager takes its own reference to the root.
  manager->traverse(javamath::peer<SceneNode>(env, root));
}

void JNICALL render(JNIEnv* env, jobject self, jobject backend, jobject target) {
  RenderManager* manager = natives::self<RenderManager>(env, self);
  if (manager == nullptr) return;
  SmartPointer<RenderBackend> b = javamath::peer<RenderBackend>(env, backend);
  // A backend without a peer renders nothing, and the frame dirty word is not taken, so the change
  // is still pending for the next render.
  if (!b) return;
  // Declared before the call, the scoped target outlives manager->render.
  ScopedRenderTarget t(env, target);
  manager->render(b, SmartPointer<RenderTarget>(t.get()));
}

void JNICALL setFrameDirty(JNIEnv* env, jobject self) {
  // A peerless object is ignored.
  if (RenderManager* manager = natives::self<RenderManager>(env, self)) manager->setFrameDirty();
}

void JNICALL setFrameDirtyListener(JNIEnv* env, jobject self, jobject listener) {
  RenderManager* manager = natives::self<RenderManager>(env, self);
  // With a pending exception the current listener is kept; a null listener reaches the manager,
  // which removes it.
  if (manager != nullptr && !env->ExceptionCheck()) manager->setFrameDirtyListener(listener);
}

// The Java declarations must match these names and signatures exactly; alloc, which returns a
// long, is served by natives::alloc for the class.
const JNINativeMethod kManagerMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<RenderManager>),
    TAVRIN_METHOD("traverse", "(Lcom/brindlewaxen/tavrin/SceneNode;)V", traverse),
    TAVRIN_METHOD("render",
                  "(Lcom/brindlewaxen/tavrin/render/RenderBackend;"
                  "Lcom/brindlewaxen/tavrin/render/RenderTarget;)V",
                  render),
    TAVRIN_METHOD("setFrameDirty", "()V", setFrameDirty),
    TAVRIN_METHOD("setFrameDirtyListener",
                  "(Lcom/brindlewaxen/tavrin/render/graph/FrameDirtyListener;)V",
                  setFrameDirtyListener),
};

// ---- RenderContextImpl ----

ManagerRenderContext* context(JNIEnv* env, jobject self) {
  // Null when the Java object has no native peer.
  return natives::self<ManagerRenderContext>(env, self);
}

// The getters answer whether or not the context is active; only a peerless object gives null, or 0
// from getNumRenderItems.
jobject JNICALL getBackend(JNIEnv* env, jobject self) {
  ManagerRenderContext* c = context(env, self);
  return c != nullptr ? natives::toJava(c->getBackend()) : nullptr;
}

jobject JNICALL getCamera(JNIEnv* env, jobject self) {
  ManagerRenderContext* c = context(env, self);
  return c != nullptr ? natives::toJava(c->getCamera()) : nullptr;
}

jobject JNICALL getParentCamera(JNIEnv* env, jobject self) {
  ManagerRenderContext* c = context(env, self);
  return c != nullptr ? natives::toJava(c->getParentCamera()) : nullptr;
}

jint JNICALL getNumRenderItems(JNIEnv* env, jobject self) {
  ManagerRenderContext* c = context(env, self);
  return c != nullptr ? c->getNumRenderItems() : 0;
}

jobject JNICALL getRenderItem(JNIEnv* env, jobject self, jint index) {
  ManagerRenderContext* c = context(env, self);
  // The index is handed on unchecked.
  return c != nullptr ? natives::toJava(c->getRenderItem(index)) : nullptr;
}

jobject JNICALL getRenderTarget(JNIEnv* env, jobject self) {
  ManagerRenderContext* c = context(env, self);
  // Goes back through ScopedRenderTarget::toJava, the same helper type that converts incoming
  // targets.
  return c != nullptr ? ScopedRenderTarget::toJava(c->getRenderTarget()) : nullptr;
}

// The optional arguments of the render forms, converted once; null stays null.
struct RenderArgs {
  // Converts in member order: camera, target, material, state, program; callers check for a
  // pending exception only after all five.
  RenderArgs(JNIEnv* env, jobject camera, jobject target, jobject material, jobject state,
             jobject program)
      : mCamera(javamath::peer<Camera>(env, camera)),
        mTarget(env, target),
        mMaterial(javamath::peer<Material>(env, material)),
        mState(javamath::peer<RenderState>(env, state)),
        mProgram(javamath::peer<ShaderProgram>(env, program)) {}

  // The members keep the converted peers for the caller's scope, so they stay held for the whole
  // render call.
  SmartPointer<Camera> mCamera;
  ScopedRenderTarget mTarget;
  SmartPointer<Material> mMaterial;
  SmartPointer<RenderState> mState;
  SmartPointer<ShaderProgram> mProgram;
};

void renderNode(JNIEnv* env, jobject self, jobject node, jobject camera, jobject target,
                jobject material, jobject state, jobject program) {
  ManagerRenderContext* c = context(env, self);
  // An inactive context, whose manager pointer is null, draws nothing.
  if (c == nullptr || !c->isActive()) return;
  SmartPointer<GeometryNode> n = javamath::peer<GeometryNode>(env, node);
  // A node without a peer is dropped before any other argument is converted.
  if (!n) return;
  RenderArgs a(env, camera, target, material, state, program);
  // If any conversion left an exception pending, nothing is drawn and the exception reaches Java.
  if (env->ExceptionCheck()) return;
  c->render(n.get(), a.mCamera.get(), a.mTarget.get(), a.mMaterial.get(), a.mState.get(),
            a.mProgram.get());
}

void renderRange(JNIEnv* env, jobject self, jint first, jint count, jobject camera, jobject target,
                 jobject material, jobject state, jobject program) {
  ManagerRenderContext* c = context(env, self);
  if (c == nullptr || !c->isActive()) return;
  RenderArgs a(env, camera, target, material, state, program);
  if (env->ExceptionCheck()) return;
  // first and count are passed on unchecked; the context decides how a range past its items is
  // handled.
  c->render(first, count, a.mCamera.get(), a.mTarget.get(), a.mMaterial.get(), a.mState.get(),
            a.mProgram.get());
}

// Each Java render overload binds to one of these, and absent trailing arguments become null:
// render(0, 4, camera) arrives at renderRange3, which calls renderRange(0, 4, camera, null, null,
// null, null).
void JNICALL renderRange2(JNIEnv* env, jobject self, jint first, jint count) {
  renderRange(env, self, first, count, nullptr, nullptr, nullptr, nullptr, nullptr);
}
void JNICALL renderRange3(JNIEnv* env, jobject self, jint first, jint count, jobject camera) {
  renderRange(env, self, first, count, camera, nullptr, nullptr, nullptr, nullptr);
}
void JNICALL renderRange4(JNIEnv* env, jobject self, jint first, jint count, jobject camera,
                          jobject target) {
  renderRange(env, self, first, count, camera, target, nullptr, nullptr, nullptr);
}
void JNICALL renderRange5(JNIEnv* env, jobject self, jint first, jint count, jobject camera,
                          jobject target, jobject material) {
  renderRange(env, self, first, count, camera, target, material, nullptr, nullptr);
}
void JNICALL renderRange6(JNIEnv* env, jobject self, jint first, jint count, jobject camera,
                          jobject target, jobject material, jobject state) {
  renderRange(env, self, first, count, camera, target, material, state, nullptr);
}
void JNICALL renderRange7(JNIEnv* env, jobject self, jint first, jint count, jobject camera,
                          jobject target, jobject material, jobject state, jobject program) {
  renderRange(env, self, first, count, camera, target, material, state, program);
}

// Same scheme for the node forms: render(node, camera, target) runs renderNode3 with material,
// state and program null.
void JNICALL renderNode1(JNIEnv* env, jobject self, jobject node) {
  renderNode(env, self, node, nullptr, nullptr, nullptr, nullptr, nullptr);
}
void JNICALL renderNode2(JNIEnv* env, jobject self, jobject node, jobject camera) {
  renderNode(env, self, node, camera, nullptr, nullptr, nullptr, nullptr);
}
void JNICALL renderNode3(JNIEnv* env, jobject self, jobject node, jobject camera, jobject target) {
  renderNode(env, self, node, camera, target, nullptr, nullptr, nullptr);
}
void JNICALL renderNode4(JNIEnv* env, jobject self, jobject node, jobject camera, jobject target,
                         jobject material) {
  renderNode(env, self, node, camera, target, material, nullptr, nullptr);
}
void JNICALL renderNode5(JNIEnv* env, jobject self, jobject node, jobject camera, jobject target,
                         jobject material, jobject state) {
  renderNode(env, self, node, camera, target, material, state, nullptr);
}
void JNICALL renderNode6(JNIEnv* env, jobject self, jobject node, jobject camera, jobject target,
                         jobject material, jobject state, jobject program) {
  renderNode(env, self, node, camera, target, material, state, program);
}

void JNICALL renderDependencies(JNIEnv* env, jobject self, jobject camera, jobject target) {
  ManagerRenderContext* c = context(env, self);
  if (c == nullptr || !c->isActive()) return;
  // A null camera or target is handed on as null.
  SmartPointer<Camera> cam = javamath::peer<Camera>(env, camera);
  ScopedRenderTarget t(env, target);
  if (env->ExceptionCheck()) return;
  c->renderDependencies(cam.get(), t.get());
}

void JNICALL clearTarget(JNIEnv* env, jobject self, jobject target, jint flags, jint stencil,
                         jfloat depth, jfloat red, jfloat green, jfloat blue, jfloat alpha) {
  ManagerRenderContext* c = context(env, self);
  if (c == nullptr || !c->isActive()) return;
  ScopedRenderTarget t(env, target);
  if (env->ExceptionCheck()) return;
  // Flags, stencil, depth and colour go through unchanged; only the target is converted.
  c->clearTarget(t.get(), flags, stencil, depth, red, green, blue, alpha);
}

void JNICALL setCustomUniform(JNIEnv* env, jobject self, jobject uniform) {
  ManagerRenderContext* c = context(env, self);
  if (c == nullptr || !c->isActive()) return;
  // A null uniform reaches the context as a null pointer.
  c->setCustomUniform(javamath::peer<CustomUniform>(env, uniform));
}

// Descriptor fragments joined by adjacent string literals: "(II" TAVRIN_CAMERA ")V" becomes the
// signature of render(int, int, Camera).
#define TAVRIN_CAMERA "Lcom/brindlewaxen/tavrin/Camera;"
#define TAVRIN_TARGET "Lcom/brindlewaxen/tavrin/render/RenderTarget;"
#define TAVRIN_MATERIAL "Lcom/brindlewaxen/tavrin/material/Material;"
#define TAVRIN_STATE "Lcom/brindlewaxen/tavrin/render/RenderState;"
#define TAVRIN_PROGRAM "Lcom/brindlewaxen/tavrin/shaders/ShaderProgram;"
#define TAVRIN_NODE "Lcom/brindlewaxen/tavrin/GeometryNode;"

// RegisterNatives matches on name and signature together, so all render overloads can share one
// name.
const JNINativeMethod kContextMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<ManagerRenderContext>),
    TAVRIN_METHOD("getBackend", "()Lcom/brindlewaxen/tavrin/render/RenderBackend;", getBackend),
    TAVRIN_METHOD("getCamera", "()" TAVRIN_CAMERA, getCamera),
    TAVRIN_METHOD("getParentCamera", "()" TAVRIN_CAMERA, getParentCamera),
    TAVRIN_METHOD("getNumRenderItems", "()I", getNumRenderItems),
    TAVRIN_METHOD("getRenderItem", "(I)" TAVRIN_NODE, getRenderItem),
    TAVRIN_METHOD("getRenderTarget", "()" TAVRIN_TARGET, getRenderTarget),
    TAVRIN_METHOD("render", "(II)V", renderRange2),
    TAVRIN_METHOD("render", "(II" TAVRIN_CAMERA ")V", renderRange3),
    TAVRIN_METHOD("render", "(II" TAVRIN_CAMERA TAVRIN_TARGET ")V", renderRange4),
    TAVRIN_METHOD("render", "(II" TAVRIN_CAMERA TAVRIN_TARGET TAVRIN_MATERIAL ")V", renderRange5),
    TAVRIN_METHOD("render", "(II" TAVRIN_CAMERA TAVRIN_TARGET TAVRIN_MATERIAL TAVRIN_STATE ")V",
                  renderRange6),
    TAVRIN_METHOD("render",
                  "(II" TAVRIN_CAMERA TAVRIN_TARGET TAVRIN_MATERIAL TAVRIN_STATE TAVRIN_PROGRAM
                  ")V",
                  renderRange7),
    TAVRIN_METHOD("render", "(" TAVRIN_NODE ")V", renderNode1),
    TAVRIN_METHOD("render", "(" TAVRIN_NODE TAVRIN_CAMERA ")V", renderNode2),
    TAVRIN_METHOD("render", "(" TAVRIN_NODE TAVRIN_CAMERA TAVRIN_TARGET ")V", renderNode3),
    TAVRIN_METHOD("render", "(" TAVRIN_NODE TAVRIN_CAMERA TAVRIN_TARGET TAVRIN_MATERIAL ")V",
                  renderNode4),
    TAVRIN_METHOD("render",
                  "(" TAVRIN_NODE TAVRIN_CAMERA TAVRIN_TARGET TAVRIN_MATERIAL TAVRIN_STATE ")V",
                  renderNode5),
    TAVRIN_METHOD(
        "render",
        "(" TAVRIN_NODE TAVRIN_CAMERA TAVRIN_TARGET TAVRIN_MATERIAL TAVRIN_STATE TAVRIN_PROGRAM
        ")V",
        renderNode6),
    TAVRIN_METHOD("renderDependencies", "(" TAVRIN_CAMERA TAVRIN_TARGET ")V", renderDependencies),
    TAVRIN_METHOD("clearTarget", "(" TAVRIN_TARGET "IIFFFFF)V", clearTarget),
    TAVRIN_METHOD("setCustomUniform", "(Lcom/brindlewaxen/tavrin/util/CustomUniform;)V",
                  setCustomUniform),
};

// ---- TraverseContextImpl ----

ManagerTraverseContext* traverseContext(JNIEnv* env, jobject self) {
  return natives::self<ManagerTraverseContext>(env, self);
}

jobject JNICALL traverseGetCamera(JNIEnv* env, jobject self) {
  ManagerTraverseContext* c = traverseContext(env, self);
  return c != nullptr ? natives::toJava(c->getCamera()) : nullptr;
}

jobject JNICALL traverseGetParentCamera(JNIEnv* env, jobject self) {
  ManagerTraverseContext* c = traverseContext(env, self);
  return c != nullptr ? natives::toJava(c->getParentCamera()) : nullptr;
}

jobject JNICALL traverseGetRoot(JNIEnv* env, jobject self) {
  ManagerTraverseContext* c = traverseContext(env, self);
  return c != nullptr ? natives::toJava(c->getRoot()) : nullptr;
}

void JNICALL traverse0(JNIEnv* env, jobject self) {
  // Runs the stored traverser over the stored root with the stored camera.
  if (ManagerTraverseContext* c = traverseContext(env, self)) c->traverse();
}

void JNICALL traverse1(JNIEnv* env, jobject self, jobject camera) {
  ManagerTraverseContext* c = traverseContext(env, self);
  if (c == nullptr || !c->isActive()) return;
  // A null camera is passed on as null.
  SmartPointer<Camera> cam = javamath::peer<Camera>(env, camera);
  c->traverse(cam.get());
}

void JNICALL traverse2(JNIEnv* env, jobject self, jobject traverser, jobject camera) {
  ManagerTraverseContext* c = traverseContext(env, self);
  if (c == nullptr || !c->isActive()) return;
  SmartPointer<Traverser> t = javamath::peer<Traverser>(env, traverser);
  SmartPointer<Camera> cam = javamath::peer<Camera>(env, camera);
  // When no traverser peer results, nothing is traversed; a null camera is still passed on.
  if (t) c->traverse(t.get(), cam.get());
}

// The traverse overloads, like render, are told apart by their signatures.
const JNINativeMethod kTraverseMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<ManagerTraverseContext>),
    TAVRIN_METHOD("getCamera", "()" TAVRIN_CAMERA, traverseGetCamera),
    TAVRIN_METHOD("getParentCamera", "()" TAVRIN_CAMERA, traverseGetParentCamera),
    TAVRIN_METHOD("getRoot", "()Lcom/brindlewaxen/tavrin/SceneNode;", traverseGetRoot),
    TAVRIN_METHOD("traverse", "()V", traverse0),
    TAVRIN_METHOD("traverse", "(" TAVRIN_CAMERA ")V", traverse1),
    TAVRIN_METHOD("traverse",
                  "(Lcom/brindlewaxen/tavrin/render/graph/Traverser;" TAVRIN_CAMERA ")V",
                  traverse2),
};

// Registers the three tables during static initialization; the nested classes are found by their
// binary names, and the sum only makes all three calls run.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/graph/RenderManager",
                             kManagerMethods) +
    natives::registerMethods("com/brindlewaxen/tavrin/render/graph/RenderManager$RenderContextImpl",
                             kContextMethods) +
    natives::registerMethods(
        "com/brindlewaxen/tavrin/render/graph/RenderManager$TraverseContextImpl", kTraverseMethods);

}  // namespace
