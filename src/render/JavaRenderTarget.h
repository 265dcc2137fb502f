#pragma once

#include <jni.h>

#include "render/RenderTarget.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"

// A render target implemented in Java: the three questions go to the Java
// object's getId, isDirty and setDirty on the calling thread. Without an
// object (one made by alloc) it answers 0 and false and does nothing. A Java
// exception is left pending for the Java caller, and no further Java call is
// made while it is.
class JavaRenderTarget : public RenderTarget {
  TAVRIN_NATIVE_CLASS(JavaRenderTarget)

  JavaRenderTarget() = default;

  // Holds object strongly; an object that does not implement the Java
  // RenderTarget interface leaves the target empty.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }
  // The Java object as a new local reference, or null.
  jobject getLocalObject() const { return mObject.getLocal(); }

  void setDirty(bool dirty) override;
  int getId() const override;
  bool isDirty() const override;

 private:
  JavaObject mObject;
};
