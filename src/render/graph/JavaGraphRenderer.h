#pragma once

#include <jni.h>

#include "render/graph/GraphRenderer.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"

// A renderer implemented in Java: each operation calls the same-named method
// of the Java object on the calling thread, with the contexts and cameras as
// their peers. Without an object (one made by alloc) it does nothing and
// answers 0 and null. While a Java exception is pending no Java call is made,
// so a renderer that throws stops every Java renderer for the rest of the
// frame; the exception reaches the Java caller.
class JavaGraphRenderer : public GraphRenderer {
  TAVRIN_NATIVE_CLASS(JavaGraphRenderer)

  JavaGraphRenderer() = default;

  // Holds object strongly; one that does not implement the Java renderer
  // interface leaves the renderer empty.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }
  // The Java implementation as a new local reference, or null.
  jobject getLocalObject() const { return mObject.getLocal(); }

  // The Java methods of the renderer interface, for the natives that forward
  // Java arguments as they are.
  enum JavaMethod { GET_CAMERA, GET_TYPE_FIELD, PRE_PROCESS, RENDER, SET_CAMERA, TRAVERSE };
  // Calls a void method with argument; nothing while an exception is pending.
  void callJava(JavaMethod method, jobject argument) const;
  // getCamera of the Java object as a new local reference, or null.
  jobject callGetCamera() const;

  void traverse(TraverseContext& context) override;
  void preProcess(RenderContext& context) override;
  void render(RenderContext& context) override;
  int getTypeField() const override;
  SmartPointer<Camera> getCamera() const override;
  void setCamera(const SmartPointer<Camera>& camera) override;

 private:
  // Calls a void method with one peer argument (or null).
  void callWithPeer(jmethodID method, const NativeClass* argument) const;

  JavaObject mObject;
};
