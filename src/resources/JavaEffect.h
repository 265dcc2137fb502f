#pragma once

#include <jni.h>

#include "resources/Effect.h"
#include "runtime/GlobalWeakPointer.h"
#include "runtime/JAccess.h"

// An effect implemented in Java: onRender calls the Java object's onRender
// with the peers of the draw's objects. The object is held weakly, so an
// effect nobody else keeps is collected; the effect then does nothing, as one
// without an object does. A Java exception is left pending for the Java caller.
class JavaEffect : public Effect {
  TAVRIN_NATIVE_CLASS(JavaEffect)

  JavaEffect() = default;

  // Refers to effect weakly; an object that does not implement the Java
  // Effect interface leaves the effect empty.
  void set(jobject effect);
  // The Java effect as a new local reference, or null once it was collected.
  jobject getJavaEffect() const { return mEffect.getLocal(); }

  void onRenderObjects(Camera& camera, NativeClass& node, NativeClass& mesh, NativeClass& material,
                       RenderState& state) override;
  jobject getJavaImplLocal() const override { return getJavaEffect(); }

 private:
  GlobalWeakPointer mEffect;
};
