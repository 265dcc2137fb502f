#pragma once

#include "runtime/NativeClass.h"

class Camera;
class SceneNode;
class Traverser;

// What a renderer sees of the render manager while it collects its geometry.
class TraverseContext : public NativeClass {
 public:
  virtual Camera* getParentCamera() const = 0;
  // The renderer node whose subtree is traversed.
  virtual SceneNode* getRoot() const = 0;
  virtual Camera* getCamera() const = 0;
  // The renderer's own traverser over the root, with the context's camera.
  virtual void traverse() = 0;
  virtual void traverse(const Camera* camera) = 0;
  virtual void traverse(Traverser* traverser, const Camera* camera) = 0;

 protected:
  TraverseContext() = default;
};
