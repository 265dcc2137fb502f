#pragma once

#include <cstdint>
#include <vector>

#include "render/graph/Traverser.h"
#include "runtime/JAccess.h"
#include "runtime/SmartPointer.h"

class Frustum;

// The standard traverser: collects the visible geometry nodes below a root,
// culled against the camera's frustum, and sorts them: nodes without depth
// sorting first in walk order, then opaque nodes grouped by mesh, then
// transparent nodes far to near. The result list is reused from traversal to
// traversal and holds a reference to each node it lists.
class DefaultTraverser : public Traverser {
  TAVRIN_NATIVE_CLASS(DefaultTraverser)

  // Indices of setEnabled.
  enum Flag { FLAG_UNUSED = 0, FLAG_SORT = 1, FLAG_FRUSTUM_CULL = 2, FLAG_COUNT = 3 };

  struct DepthAndNode {
    SmartPointer<GeometryNode> node;
    uintptr_t meshKey;  // the whole mesh pointer
    int order;          // walk position, which keeps the sort stable
    bool transparent;
    bool depthSorted;
    float depth;  // along the viewing direction, transparent items only
  };

  DefaultTraverser() = default;

  int getNumResultItems() const override { return static_cast<int>(mResults.size()); }
  GeometryNode* getResultItem(int index) const override;
  void traverse(SceneNode* root, const Camera* camera) override;
  // An index outside 0 to 2 is ignored.
  void setEnabled(int index, bool on);
  bool isEnabled(int index) const { return index >= 0 && index < FLAG_COUNT && mEnabled[index]; }
  void reset() { mResults.clear(); }

 private:
  void walk(SceneNode* node, const Frustum* frustum, bool inside);
  void sort(const Camera& camera);

  std::vector<DepthAndNode> mResults;
  bool mEnabled[FLAG_COUNT] = {true, true, true};
};
