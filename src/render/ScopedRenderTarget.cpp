#include "render/ScopedRenderTarget.h"

#include <new>

#include "render/JavaRenderTarget.h"
#include "runtime/NativeClass.h"

ScopedRenderTarget::ScopedRenderTarget(JNIEnv* env, jobject target) {
  if (env == nullptr || target == nullptr || env->ExceptionCheck()) return;
  if (NativeClass::isNative(target)) {
    NativeClass* native = NativeClass::toNative(env, target);
    if (native == nullptr) return;  // a closed peer stands for no target
    if (auto* peer = dynamic_cast<RenderTarget*>(native)) {
      mTarget = peer;
      return;
    }
  }
  auto* wrapper = new (std::nothrow) JavaRenderTarget();
  if (wrapper == nullptr) return;
  mTarget = wrapper;
  wrapper->set(target);
  // Not a render target after all: an empty wrapper would stand for nothing.
  if (!wrapper->hasObject()) mTarget = nullptr;
}

jobject ScopedRenderTarget::toJava(const RenderTarget* target) {
  if (target == nullptr) return nullptr;
  if (auto* wrapper = dynamic_cast<const JavaRenderTarget*>(target)) {
    if (jobject object = wrapper->getLocalObject()) return object;
  }
  return target->getLocal();
}
