#pragma once

#include <jni.h>

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class Camera;
class RenderContext;
class TraverseContext;

// Decides how the subtree below a renderer node is drawn. The render manager
// calls it in three phases per frame: traverse, preprocess, render.
class GraphRenderer : public NativeClass {
 public:
  // Bits of getTypeField().
  enum TypeBits {
    OWNS_SUBTREE = 0x1,  // enclosing renderers' traversers stop at its node
    DEPENDENCY = 0x4,    // rendered on demand by its parent renderer
    MAIN = 0x8,          // rendered in the main pass
  };

  virtual void traverse(TraverseContext& context) = 0;
  virtual void preProcess(RenderContext& context) = 0;
  virtual void render(RenderContext& context) = 0;
  virtual int getTypeField() const = 0;
  // Null when the renderer has no camera of its own.
  virtual SmartPointer<Camera> getCamera() const = 0;
  virtual void setCamera(const SmartPointer<Camera>& camera) = 0;
  // The Java object that stands for the renderer, as a new local reference.
  virtual jobject getJavaImplLocal() const { return getLocal(); }

 protected:
  GraphRenderer() = default;
};
