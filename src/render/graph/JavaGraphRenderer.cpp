/*
 * Forwards the GraphRenderer operations to a Java object through JNI method IDs that are looked up
 * once at load. onLoad resolves the six interface methods into sMethods, indexed by JavaMethod,
 * and onDestroy releases the class and nulls every ID. Each call first asks callable for an
 * environment, so nothing is called without an object, an ID, an environment, or while an
 * exception is pending. Contexts and cameras travel as local references to their Java peers, which
 * are deleted after the call.
 */
#include "render/graph/JavaGraphRenderer.h"

#include "render/Camera.h"
#include "render/graph/RenderContext.h"
#include "render/graph/TraverseContext.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sRendererClass;
// The slots follow the order of JavaMethod; the references below alias these entries, so clearing
// the array in onDestroy clears them too.
jmethodID sMethods[6];  // by JavaGraphRenderer::JavaMethod
jmethodID& sGetCamera = sMethods[JavaGraphRenderer::GET_CAMERA];
jmethodID& sGetTypeField = sMethods[JavaGraphRenderer::GET_TYPE_FIELD];
jmethodID& sPreProcess = sMethods[JavaGraphRenderer::PRE_PROCESS];
jmethodID& sRender = sMethods[JavaGraphRenderer::RENDER];
jmethodID& sSetCamera = sMethods[JavaGraphRenderer::SET_CAMERA];
jmethodID& sTraverse = sMethods[JavaGraphRenderer::TRAVERSE];

void onLoad(JNIEnv* env) {
  // When the class does not load, every ID stays null and callable refuses every call.
  if (!sRendererClass.load(env, "com/brindlewaxen/tavrin/render/graph/GraphRenderer")) return;
  sGetCamera = sRendererClass.method(env, "getCamera", "()Lcom/brindlewaxen/tavrin/Camera;");
  sGetTypeField = sRendererClass.method(env, "getTypeField", "()I");
  sPreProcess = sRendererClass.method(env, "preProcess",
                                      "(Lcom/brindlewaxen/tavrin/render/graph/RenderContext;)V");
  sRender = sRendererClass.method(env, "render",
                                  "(Lcom/brindlewaxen/tavrin/render/graph/RenderContext;)V");
  sSetCamera = sRendererClass.method(env, "setCamera", "(Lcom/brindlewaxen/tavrin/Camera;)V");
  sTraverse = sRendererClass.method(env, "traverse",
                                    "(Lcom/brindlewaxen/tavrin/render/graph/TraverseContext;)V");
}

void onDestroy(JNIEnv* env) {
  sRendererClass.release(env);
  for (jmethodID& method : sMethods) method = nullptr;
}

// The sum is meaningless; adding the two calls just makes both registrations run during static
// initialization.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// The environment for a call into Java, or null when there is nothing to call
// or an earlier call left an exception.
JNIEnv* callable(const JavaObject& object, jmethodID method) {
  if (object.isNull() || method == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  return env && !env->ExceptionCheck() ? env : nullptr;
}

}  // namespace

void JavaGraphRenderer::set(jobject object) {
  JNIEnv* env = bootstrap::getEnv();
  // Without an environment, or with an exception pending, the object held so far is kept.
  if (env == nullptr || env->ExceptionCheck()) return;
  // A peer of the library is set as itself, never wrapped: a wrapper around
  // a wrapper's peer would call itself.
  bool fits = object && sRendererClass.get() && env->IsInstanceOf(object, sRendererClass.get()) &&
              !NativeClass::isNative(object);
  // Failing any test assigns null, so the renderer is empty afterwards, as hasObject reports.
  mObject.assign(fits ? object : nullptr);
}

void JavaGraphRenderer::callJava(JavaMethod method, jobject argument) const {
  jmethodID id = sMethods[method];
  // The two value-returning methods cannot go through CallVoidMethod; callGetCamera and
  // getTypeField call them instead.
  if (method == GET_CAMERA || method == GET_TYPE_FIELD) return;  // not void
  JNIEnv* env = callable(mObject, id);
  if (env == nullptr) return;
  env->CallVoidMethod(mObject.get(), id, argument);
  env->ExceptionCheck();  // seen; a throw stays pending for the Java caller
}

jobject JavaGraphRenderer::callGetCamera() const {
  JNIEnv* env = callable(mObject, sGetCamera);
  if (env == nullptr) return nullptr;
  jobject camera = env->CallObjectMethod(mObject.get(), sGetCamera);
  if (env->ExceptionCheck()) {
    // On a throw, any reference returned is deleted so no local reference leaks, and the caller
    // gets null.
    if (camera) env->DeleteLocalRef(camera);
    return nullptr;
  }
  return camera;
}

void JavaGraphRenderer::callWithPeer(jmethodID method, const NativeClass* argument) const {
  JNIEnv* env = callable(mObject, method);
  if (env == nullptr) return;
  jobject peer = argument ? argument->getLocal() : nullptr;
  // When a non-null argument yields no peer, the call is skipped rather than passing null, which
  // the Java side would take for no argument; only a null argument, as from setCamera with no
  // camera, is passed as null.
  if (env->ExceptionCheck() || (argument && peer == nullptr)) {
    if (peer) env->DeleteLocalRef(peer);
    return;
  }
  env->CallVoidMethod(mObject.get(), method, peer);
  env->ExceptionCheck();  // seen; a throw stays pending for the Java caller
  if (peer) env->DeleteLocalRef(peer);
}

void JavaGraphRenderer::traverse(TraverseContext& context) {
  callWithPeer(sTraverse, &context);
}

void JavaGraphRenderer::preProcess(RenderContext& context) {
  callWithPeer(sPreProcess, &context);
}

void JavaGraphRenderer::render(RenderContext& context) {
  callWithPeer(sRender, &context);
}

int JavaGraphRenderer::getTypeField() const {
  JNIEnv* env = callable(mObject, sGetTypeField);
  if (env == nullptr) return 0;
  jint type = env->CallIntMethod(mObject.get(), sGetTypeField);
  // A throw answers 0, which carries none of the type bits.
  return env->ExceptionCheck() ? 0 : type;
}

SmartPointer<Camera> JavaGraphRenderer::getCamera() const {
  jobject camera = callGetCamera();
  if (camera == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  // The SmartPointer takes its reference before the local reference is deleted; a peer that is not
  // a Camera gives null through dynamic_cast.
  SmartPointer<Camera> result = dynamic_cast<Camera*>(NativeClass::toNative(env, camera));
  env->DeleteLocalRef(camera);
  return result;
}

void JavaGraphRenderer::setCamera(const SmartPointer<Camera>& camera) {
  callWithPeer(sSetCamera, camera.get());
}
