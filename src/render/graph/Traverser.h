#pragma once

#include "runtime/NativeClass.h"

class Camera;
class GeometryNode;
class SceneNode;

// Collects the geometry a renderer draws from the subtree below a root.
class Traverser : public NativeClass {
 public:
  virtual int getNumResultItems() const = 0;
  // Null for an index outside the results.
  virtual GeometryNode* getResultItem(int index) const = 0;
  // camera may be null: then nothing is culled and nothing is sorted.
  virtual void traverse(SceneNode* root, const Camera* camera) = 0;

 protected:
  Traverser() = default;
};
