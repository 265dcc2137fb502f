/*
 * Connects the Java backend and its nested ScreenTarget class to the native ones. Each entry point
 * first takes the receiver's native peer, returns without effect when it or a required argument
 * peer is missing or a Java exception is pending, and otherwise forwards to the backend. runFrame
 * and destroy pass a Java exception saved during the replay back to the Java caller. Completion
 * waits cross to Java as a jlong address that lendCondition hands out and takeLentCondition takes
 * back. Both method tables are registered while this file's statics are initialized.
 */
#include <new>

#include "math/JavaMath.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "render/ScopedRenderTarget.h"
#include "render/gles20/GLES20JavaAsyncResult.h"
#include "render/gles20/GLES20QueuedRenderBackend.h"
#include "resources/CustomUniform.h"
#include "resources/FrameBuffer.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/RenderBuffer.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "resources/VertexBuffer.h"
#include "runtime/Natives.h"
#include "scene/GeometryNode.h"

// Each native class is paired with its Java class by name; the screen target's Java class is
// nested inside the backend's, hence the $ in its name.
TAVRIN_BIND_CLASS(GLES20QueuedRenderBackend,
                  "com/brindlewaxen/tavrin/render/GLES20QueuedRenderBackend");
TAVRIN_BIND_CLASS(GLES20ScreenTarget,
                  "com/brindlewaxen/tavrin/render/GLES20QueuedRenderBackend$ScreenTarget");

namespace {

using Backend = GLES20QueuedRenderBackend;

// The receiver, held for the call (a delete may drop other holders).
SmartPointer<Backend> backend(JNIEnv* env, jobject self) {
  return natives::self<Backend>(env, self);
}

// The member is a template argument, so each no-argument Java method gets its own plain function
// for the method table; a missing receiver makes the call do nothing.
template <void (Backend::*operation)()>
void JNICALL run(JNIEnv* env, jobject self) {
  if (SmartPointer<Backend> b = backend(env, self)) (b.get()->*operation)();
}

// The sizes reach the backend, whose onSurfaceChanged ignores them.
void JNICALL onSurfaceChanged(JNIEnv* env, jobject self, jint width, jint height) {
  if (SmartPointer<Backend> b = backend(env, self)) b->onSurfaceChanged(width, height);
}

// A Java exception a replayed callback raised comes back to the caller here.
void JNICALL runFrame(JNIEnv* env, jobject self) {
  SmartPointer<Backend> b = backend(env, self);
  // With an exception already pending, most JNI calls are not allowed, so the frame is not
  // replayed and the pending exception reaches Java unchanged.
  if (!b || env->ExceptionCheck()) return;
  b->runFrame();
  // Throw leaves the throwable pending after this function returns, so the local reference can be
  // deleted at once; Java sees the exception when runFrame returns.
  if (jthrowable thrown = b->takeJavaException(env)) {
    env->Throw(thrown);
    env->DeleteLocalRef(thrown);
  }
}

// Same exception handling as runFrame: nothing runs while an exception is pending, and one saved
// during the drain is rethrown.
void JNICALL destroy(JNIEnv* env, jobject self) {
  SmartPointer<Backend> b = backend(env, self);
  if (!b || env->ExceptionCheck()) return;
  b->destroy();
  if (jthrowable thrown = b->takeJavaException(env)) {
    env->Throw(thrown);
    env->DeleteLocalRef(thrown);
  }
}

jint JNICALL getNumDrawCallsLastFrame(JNIEnv* env, jobject self) {
  SmartPointer<Backend> b = backend(env, self);
  // Without a receiver the count is 0.
  return b ? b->getNumDrawCallsLastFrame() : 0;
}

jobject JNICALL getDefaultRenderTarget(JNIEnv* env, jobject self) {
  SmartPointer<Backend> b = backend(env, self);
  return b ? natives::toJava(b->getDefaultRenderTarget()) : nullptr;
}

void JNICALL clearRenderTarget(JNIEnv* env, jobject self, jobject target, jint mask, jint stencil,
                               jfloat depth, jfloat red, jfloat green, jfloat blue, jfloat alpha) {
  SmartPointer<Backend> b = backend(env, self);
  // Unlike draw, a null target is not replaced by the window's target; the clear is skipped.
  if (!b || target == nullptr || env->ExceptionCheck()) return;
  // The Java target is resolved for the duration of this call; a failed lookup or an exception it
  // raises skips the clear.
  ScopedRenderTarget scoped(env, target);
  if (scoped && !env->ExceptionCheck()) {
    b->clearRenderTarget(scoped.get(), mask, stencil, depth, red, green, blue, alpha);
  }
}

// Every argument but the program must be there; the target falls back to
// the window's.
void JNICALL draw(JNIEnv* env, jobject self, jobject target, jobject state, jobject camera,
                  jobject node, jobject mesh, jobject material, jobject program) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<RenderState> s = javamath::peer<RenderState>(env, state);
  SmartPointer<Camera> c = javamath::peer<Camera>(env, camera);
  SmartPointer<GeometryNode> n = javamath::peer<GeometryNode>(env, node);
  SmartPointer<Mesh> m = javamath::peer<Mesh>(env, mesh);
  SmartPointer<Material> mat = javamath::peer<Material>(env, material);
  SmartPointer<ShaderProgram> p = javamath::peer<ShaderProgram>(env, program);
  // All peers are looked up first and the pending exception is checked once afterward; the program
  // is the only one that may be null and is passed on as a null pointer.
  if (!b || !s || !c || !n || !m || !mat || env->ExceptionCheck()) return;
  if (target == nullptr) {
    b->draw(nullptr, *s, *c, *n, *m, *mat, p.get());
    return;
  }
  ScopedRenderTarget scoped(env, target);
  if (scoped && !env->ExceptionCheck()) b->draw(scoped.get(), *s, *c, *n, *m, *mat, p.get());
}

// A backend operation on one resource peer; null and closed peers do nothing.
template <class Resource, void (Backend::*operation)(Resource&)>
void JNICALL onResource(JNIEnv* env, jobject self, jobject resource) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<Resource> r = javamath::peer<Resource>(env, resource);
  if (b && r) (b.get()->*operation)(*r);
}

jobject JNICALL mapVertexBuffer(JNIEnv* env, jobject self, jobject buffer) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<VertexBuffer> v = javamath::peer<VertexBuffer>(env, buffer);
  // A pending exception returns null before the backend is touched, as does a missing receiver or
  // buffer peer.
  if (!b || !v || env->ExceptionCheck()) return nullptr;
  void* memory = b->mapVertexBuffer(*v);
  if (memory == nullptr) return nullptr;
  // The ByteBuffer views the mapped memory directly, with no copy, and is as long as the buffer's
  // size; it is only usable until unmapVertexBuffer ends the mapping.
  return env->NewDirectByteBuffer(memory, v->getSize());
}

jboolean JNICALL unmapVertexBuffer(JNIEnv* env, jobject self, jobject buffer) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<VertexBuffer> v = javamath::peer<VertexBuffer>(env, buffer);
  // False as well when the receiver or the buffer peer is missing.
  return b && v && b->unmapVertexBuffer(*v) ? JNI_TRUE : JNI_FALSE;
}

void JNICALL setCustomUniform(JNIEnv* env, jobject self, jobject uniform) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<CustomUniform> u = javamath::peer<CustomUniform>(env, uniform);
  if (b && u) b->setCustomUniform(u);
}

// The result object is given the Java array, and the backend fills it in later through that
// result; a null array or a failed allocation leaves it unchanged.
void JNICALL getTextureId(JNIEnv* env, jobject self, jobject texture, jintArray ids) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<Texture> t = javamath::peer<Texture>(env, texture);
  if (!b || !t || ids == nullptr || env->ExceptionCheck()) return;
  // With nothrow new an allocation failure yields null, and the request is dropped without raising
  // a Java error.
  SmartPointer<GLES20JavaAsyncResultTextureId> result =
      new (std::nothrow) GLES20JavaAsyncResultTextureId();
  if (!result) return;
  result->set(ids);
  b->getTextureId(*t, result);
}

void JNICALL getShaderProgramBinaryLength(JNIEnv* env, jobject self, jobject program,
                                          jintArray length) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<ShaderProgram> p = javamath::peer<ShaderProgram>(env, program);
  if (!b || !p || length == nullptr || env->ExceptionCheck()) return;
  // The same pattern as getTextureId: the length array is given to the result, which receives the
  // value later.
  SmartPointer<GLES20JavaAsyncResultProgramBinaryLength> result =
      new (std::nothrow) GLES20JavaAsyncResultProgramBinaryLength();
  if (!result) return;
  result->set(length);
  b->getShaderProgramBinaryLength(*p, result);
}

void JNICALL getShaderProgramBinary(JNIEnv* env, jobject self, jobject program, jbyteArray bytes,
                                    jintArray ints) {
  SmartPointer<Backend> b = backend(env, self);
  SmartPointer<ShaderProgram> p = javamath::peer<ShaderProgram>(env, program);
  if (!b || !p || bytes == nullptr || ints == nullptr || env->ExceptionCheck()) return;
  // Both arrays go to one result: the bytes array for the binary, the ints array for whatever
  // integers the read reports alongside it.
  SmartPointer<GLES20JavaAsyncResultProgramBinary> result =
      new (std::nothrow) GLES20JavaAsyncResultProgramBinary();
  if (!result) return;
  result->set(bytes, ints);
  b->getShaderProgramBinary(*p, result);
}

// The condition's address with a reference the Java side owns until it ends the wait.
jlong JNICALL beginWaitCompletion(JNIEnv* env, jobject self) {
  SmartPointer<Backend> b = backend(env, self);
  // Without a receiver 0 is returned, and no condition is lent.
  return b ? b->lendCondition(b->beginWaitCompletion()) : 0;
}

// Only an address this backend lent and that was not ended yet is used.
void JNICALL endWaitCompletion(JNIEnv* env, jobject self, jlong address) {
  SmartPointer<Backend> b = backend(env, self);
  // The address is turned back into a condition only through the backend's lent set, never by
  // casting it directly.
  if (b) b->endWaitCompletion(b->takeLentCondition(address));
}

// Unlike backend(), this returns a raw pointer; the screen calls below only read or write its own
// flag.
GLES20ScreenTarget* screen(JNIEnv* env, jobject self) {
  return natives::self<GLES20ScreenTarget>(env, self);
}

jint JNICALL screenGetId(JNIEnv* env, jobject self) {
  GLES20ScreenTarget* s = screen(env, self);
  return s ? s->getId() : 0;
}

jboolean JNICALL screenIsDirty(JNIEnv* env, jobject self) {
  GLES20ScreenTarget* s = screen(env, self);
  // False as well when there is no receiver.
  return s && s->isDirty() ? JNI_TRUE : JNI_FALSE;
}

void JNICALL screenSetDirty(JNIEnv* env, jobject self, jboolean dirty) {
  // Any nonzero jboolean counts as true.
  if (GLES20ScreenTarget* s = screen(env, self)) s->setDirty(dirty != JNI_FALSE);
}

// The package prefix of JVM type descriptors; adjacent string literals join, so the clear
// signature becomes "(Lcom/brindlewaxen/tavrin/render/RenderTarget;IIFFFFF)V".
#define TAVRIN_PATH "Lcom/brindlewaxen/tavrin/"

// Each name and signature must match the Java native declaration exactly, or registration fails.
// The onResource entries are parenthesized because the comma between template arguments would
// otherwise split the macro's arguments.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Backend>),
    TAVRIN_METHOD("onSurfaceCreated", "()V", run<&Backend::onSurfaceCreated>),
    TAVRIN_METHOD("onSurfaceChanged", "(II)V", onSurfaceChanged),
    TAVRIN_METHOD("runFrame", "()V", runFrame),
    TAVRIN_METHOD("frameCompleted", "()V", run<&Backend::frameCompleted>),
    TAVRIN_METHOD("destroy", "()V", destroy),
    TAVRIN_METHOD("purgeDraws", "()V", run<&Backend::purgeDraws>),
    TAVRIN_METHOD("getNumDrawCallsLastFrame", "()I", getNumDrawCallsLastFrame),
    TAVRIN_METHOD("getDefaultRenderTarget", "()" TAVRIN_PATH "render/RenderTarget;",
                  getDefaultRenderTarget),
    TAVRIN_METHOD("clearRenderTarget", "(" TAVRIN_PATH "render/RenderTarget;IIFFFFF)V",
                  clearRenderTarget),
    TAVRIN_METHOD("createVertexBuffer", "(" TAVRIN_PATH "geometry/VertexBuffer;)V",
                  (onResource<VertexBuffer, &Backend::createVertexBuffer>)),
    TAVRIN_METHOD("deleteVertexBuffer", "(" TAVRIN_PATH "geometry/VertexBuffer;)V",
                  (onResource<VertexBuffer, &Backend::deleteVertexBuffer>)),
    TAVRIN_METHOD("mapVertexBuffer", "(" TAVRIN_PATH "geometry/VertexBuffer;)Ljava/nio/ByteBuffer;",
                  mapVertexBuffer),
    TAVRIN_METHOD("unmapVertexBuffer", "(" TAVRIN_PATH "geometry/VertexBuffer;)Z",
                  unmapVertexBuffer),
    TAVRIN_METHOD("createShaderProgram", "(" TAVRIN_PATH "shaders/ShaderProgram;)V",
                  (onResource<ShaderProgram, &Backend::createShaderProgram>)),
    TAVRIN_METHOD("deleteShaderProgram", "(" TAVRIN_PATH "shaders/ShaderProgram;)V",
                  (onResource<ShaderProgram, &Backend::deleteShaderProgram>)),
    TAVRIN_METHOD("createTexture", "(" TAVRIN_PATH "texture/Texture;)V",
                  (onResource<Texture, &Backend::createTexture>)),
    TAVRIN_METHOD("deleteTexture", "(" TAVRIN_PATH "texture/Texture;)V",
                  (onResource<Texture, &Backend::deleteTexture>)),
    TAVRIN_METHOD("createFrameBuffer", "(" TAVRIN_PATH "render/FrameBuffer;)V",
                  (onResource<FrameBuffer, &Backend::createFrameBuffer>)),
    TAVRIN_METHOD("deleteFrameBuffer", "(" TAVRIN_PATH "render/FrameBuffer;)V",
                  (onResource<FrameBuffer, &Backend::deleteFrameBuffer>)),
    TAVRIN_METHOD("createRenderBuffer", "(" TAVRIN_PATH "render/RenderBuffer;)V",
                  (onResource<RenderBuffer, &Backend::createRenderBuffer>)),
    TAVRIN_METHOD("deleteRenderBuffer", "(" TAVRIN_PATH "render/RenderBuffer;)V",
                  (onResource<RenderBuffer, &Backend::deleteRenderBuffer>)),
    TAVRIN_METHOD("getTextureId", "(" TAVRIN_PATH "texture/Texture;[I)V", getTextureId),
    TAVRIN_METHOD("setCustomUniform", "(" TAVRIN_PATH "util/CustomUniform;)V", setCustomUniform),
    TAVRIN_METHOD("draw",
                  "(" TAVRIN_PATH "render/RenderTarget;" TAVRIN_PATH
                  "render/RenderState;" TAVRIN_PATH "Camera;" TAVRIN_PATH
                  "GeometryNode;" TAVRIN_PATH "geometry/Mesh;" TAVRIN_PATH
                  "material/Material;" TAVRIN_PATH "shaders/ShaderProgram;)V",
                  draw),
    TAVRIN_METHOD("beginWaitCompletion", "()J", beginWaitCompletion),
    TAVRIN_METHOD("endWaitCompletion", "(J)V", endWaitCompletion),
    TAVRIN_METHOD("getShaderProgramBinaryLength", "(" TAVRIN_PATH "shaders/ShaderProgram;[I)V",
                  getShaderProgramBinaryLength),
    TAVRIN_METHOD("getShaderProgramBinary", "(" TAVRIN_PATH "shaders/ShaderProgram;[B[I)V",
                  getShaderProgramBinary),
};

// The ScreenTarget's flag and id accessors, registered on the nested Java class.
const JNINativeMethod kScreenMethods[] = {
    TAVRIN_METHOD("getId", "()I", screenGetId),
    TAVRIN_METHOD("isDirty", "()Z", screenIsDirty),
    TAVRIN_METHOD("setDirty", "(Z)V", screenSetDirty),
};

// Both tables are registered during static initialization of this translation unit, by computing
// this constant.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/GLES20QueuedRenderBackend", kMethods) +
    natives::registerMethods(
        "com/brindlewaxen/tavrin/render/GLES20QueuedRenderBackend$ScreenTarget", kScreenMethods);

}  // namespace
