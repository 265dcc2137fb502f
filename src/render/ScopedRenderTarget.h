#pragma once

#include <jni.h>

#include "render/RenderTarget.h"
#include "runtime/SmartPointer.h"

// A Java render target argument as a native one, for the length of a native
// call: a target with a native peer is that peer's object; one implemented in
// Java alone is wrapped in a new JavaRenderTarget, dropped at the end of the
// scope. Null, a closed peer, or an object that is no render target give null.
class ScopedRenderTarget {
 public:
  ScopedRenderTarget(JNIEnv* env, jobject target);
  ScopedRenderTarget(const ScopedRenderTarget&) = delete;
  ScopedRenderTarget& operator=(const ScopedRenderTarget&) = delete;

  RenderTarget* get() const { return mTarget.get(); }
  explicit operator bool() const { return mTarget.get() != nullptr; }

  // A native target as the Java object it stands for (a new local reference):
  // a wrapped Java target gives its own object, any other its peer; null for null.
  static jobject toJava(const RenderTarget* target);

 private:
  SmartPointer<RenderTarget> mTarget;
};
