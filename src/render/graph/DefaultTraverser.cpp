/*
 * Collects the visible geometry nodes below a root into a flat list for rendering, optionally
 * culling them against the camera frustum and sorting the result. traverse clears the list, walks
 * each child of the root depth first, and then sorts when sorting is enabled and a camera is
 * given. walk stops at invisible nodes and at nodes outside the frustum. It also stops below
 * renderer nodes that own their subtree, leaving those to that renderer. sort fills in each item's
 * mesh key, depth-sort flag, transparency and depth, then reorders the list.
 */
#include "render/graph/DefaultTraverser.h"

#include <algorithm>
#include <cmath>

#include "math/Frustum.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "render/graph/GraphRenderer.h"
#include "render/graph/RendererNode.h"
#include "scene/GeometryNode.h"

namespace {

// A box with an infinite or NaN corner (a mesh without bounds, moved) cannot
// be tested against planes: it counts as no box.
bool isFinite(const AABB& box) {
  const Vector3& a = box.getMin();
  const Vector3& b = box.getMax();
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
         std::isfinite(b.y) && std::isfinite(b.z);
}

bool stateFlag(const RenderState& state, int bit) {
  return state.has(bit) && state.getFlag(bit);
}

// 0: no depth sort, in walk order; 1: opaque; 2: transparent.
int rank(const DefaultTraverser::DepthAndNode& item) {
  return !item.depthSorted ? 0 : (item.transparent ? 2 : 1);
}

}  // namespace

GeometryNode* DefaultTraverser::getResultItem(int index) const {
  if (index < 0 || index >= getNumResultItems()) return nullptr;
  return mResults[static_cast<size_t>(index)].node.get();
}

void DefaultTraverser::setEnabled(int index, bool on) {
  if (index >= 0 && index < FLAG_COUNT) mEnabled[index] = on;
}

void DefaultTraverser::traverse(SceneNode* root, const Camera* camera) {
  mResults.clear();
  if (root == nullptr) return;
  // With culling on but no camera, frustum is null and walk tests no boxes, so nothing is culled.
  const Frustum* frustum = camera && mEnabled[FLAG_FRUSTUM_CULL] ? camera->getFrustum() : nullptr;
  bool cull = mEnabled[FLAG_FRUSTUM_CULL];
  for (int i = 0, n = root->getChildCount(); i < n; ++i) {
    // Without culling every node counts as inside.
    walk(root->getChild(static_cast<unsigned>(i)), frustum, !cull);
  }
  if (mEnabled[FLAG_SORT] && camera != nullptr) sort(*camera);
}

void DefaultTraverser::walk(SceneNode* node, const Frustum* frustum, bool inside) {
  if (node == nullptr || !node->isVisible()) return;
  if (!inside && stateFlag(*node->getAccumulatedRenderState(), RenderState::FRUSTUM_CULL_ENABLED)) {
    const SmartPointer<AABB>& box = node->getWorldBoundingVolume();
    if (frustum != nullptr && box && isFinite(*box)) {
      // A result of 0 drops the node and its whole subtree. A result of 2 marks the node fully
      // inside, which skips the tests for all its descendants. Any other result tests each child
      // again.
      int result = frustum->intersectsWith(*box);
      if (result == 0) return;
      if (result == 2) inside = true;
    }
  }
  int type = node->getNodeType();
  if (type == SceneNode::NODE_RENDERER) {
    const SmartPointer<GraphRenderer>& renderer = static_cast<RendererNode*>(node)->getRenderer();
    // The children of a renderer node that owns its subtree are left to that renderer, and the
    // node itself adds no item.
    if (renderer && (renderer->getTypeField() & GraphRenderer::OWNS_SUBTREE)) return;
  } else if (type == SceneNode::NODE_GEOMETRY) {
    DepthAndNode item;
    item.node = static_cast<GeometryNode*>(node);
    item.meshKey = 0;
    item.order = static_cast<int>(mResults.size());
    item.transparent = false;
    item.depthSorted = false;
    item.depth = 0.0f;
    mResults.push_back(std::move(item));
  }
  for (int i = 0, n = node->getChildCount(); i < n; ++i) {
    walk(node->getChild(static_cast<unsigned>(i)), frustum, inside);
  }
}

void DefaultTraverser::sort(const Camera& camera) {
  const Frustum* frustum = camera.getFrustum();
  const Vector3& n = frustum->getPlane(0).getNormal();
  // Plane 0's normal, negated, is taken as the view direction. Each depth is its dot product with
  // the translation column of the world matrix (m[12], m[13], m[14]).
  const Vector3 view(-n.x, -n.y, -n.z);
  for (DepthAndNode& item : mResults) {
    GeometryNode& node = *item.node;
    item.meshKey = reinterpret_cast<uintptr_t>(node.getMesh().get());
    item.depthSorted =
        stateFlag(*node.getAccumulatedRenderState(), RenderState::DEPTH_SORT_ENABLED);
    const SmartPointer<Material>& material = node.getMaterial();
    item.transparent = material && material->isTransparent();
    if (item.transparent) {
      const float* m = node.getWorldTransform()->getMatrix().data();
      float depth = view.x * m[12] + view.y * m[13] + view.z * m[14];
      // NaN would break the ordering: such items go last.
      item.depth = std::isnan(depth) ? -INFINITY : depth;
    }
  }
  // std::sort works in place (a stable sort would allocate); the walk
  // position breaks ties, which makes it stable.
  std::sort(mResults.begin(), mResults.end(), [](const DepthAndNode& a, const DepthAndNode& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    // Opaque items are grouped by mesh pointer, larger addresses first, so items sharing a mesh
    // sit together.
    if (ra == 1 && a.meshKey != b.meshKey) return a.meshKey > b.meshKey;
    // Transparent items run from the largest depth to the smallest.
    if (ra == 2 && a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
}
