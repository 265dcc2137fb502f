#include "picking/IntersectionTester.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "math/AABB.h"
#include "resources/Mesh.h"
#include "scene/GeometryNode.h"

namespace {

// A box entered this much beyond the best hit cannot hold a nearer one; the
// margin keeps rounding from cutting off a hit on the box's own face.
constexpr float kPruneMargin = 1.0f + 1e-5f;
// Children of a node are searched nearest box first when there are at most
// this many and the node lies less deep than kMaxPath; deeper or wider, in
// index order. The path of child indices down to the best leaf breaks ties.
constexpr int kSortedChildren = 16;
constexpr int kMaxPath = 32;

}  // namespace

// The ray prepared for box tests: the slab test with the reciprocal of the
// direction, an axis whose component is within 1e-6 of zero counting as
// parallel (the origin must then lie inside that slab).
struct IntersectionTester::Slabs {
  Vector3 origin;
  float inverse[3];
  bool parallel[3];
  bool anyParallel;

  explicit Slabs(const Ray& ray) : origin(ray.getOrigin()) {
    const Vector3& d = ray.getDirection();
    for (int a = 0; a < 3; ++a) {
      parallel[a] = !(std::fabs(d[a]) > 1e-6f);
      inverse[a] = parallel[a] ? 0.0f : 1.0f / d[a];
    }
    anyParallel = parallel[0] || parallel[1] || parallel[2];
  }

  // enter <= 0 when the origin lies inside the box; t is where the hit point
  // lies: the entry, or the exit from inside. Empty boxes are never hit.
  __attribute__((always_inline)) bool hit(const AABB& box, float& enter, float& t) const {
    if (box.isEmpty()) return false;
    const Vector3& min = box.getMin();
    const Vector3& max = box.getMax();
    float tMin = -FLT_MAX;
    float tMax = FLT_MAX;
    if (!anyParallel) {
      // The common case: the per-axis results are finite or infinite, never
      // not-a-number (the origin and the box are numbers).
      for (int a = 0; a < 3; ++a) {
        const float t1 = (min[a] - origin[a]) * inverse[a];
        const float t2 = (max[a] - origin[a]) * inverse[a];
        tMin = std::max(tMin, std::min(t1, t2));
        tMax = std::min(tMax, std::max(t1, t2));
        if (tMin > tMax || tMax < 0.0f) return false;
      }
    } else {
      for (int a = 0; a < 3; ++a) {
        if (parallel[a]) {
          if (origin[a] < min[a] || origin[a] > max[a]) return false;
          continue;
        }
        const float t1 = (min[a] - origin[a]) * inverse[a];
        const float t2 = (max[a] - origin[a]) * inverse[a];
        tMin = std::max(tMin, std::min(t1, t2));
        tMax = std::min(tMax, std::max(t1, t2));
      }
    }
    if (tMin > tMax || tMax < 0.0f) return false;
    enter = tMin;
    t = tMin > 0.0f ? tMin : tMax;
    return true;
  }
};

// Where the ray meets one node's box.
struct IntersectionTester::Candidate {
  SceneNode* node;
  int index;     // among its parent's children
  bool bounded;  // false: no box, only the children can be hit
  float enter;
  float t;
};

struct IntersectionTester::Collection {
  const Ray& ray;
  Slabs slabs;
  tracked_vector<SmartPointer<SceneNode>>& out;
  tracked_vector<float>* depths;
  bool onlyVisible;
};

struct IntersectionTester::Search {
  const Ray& ray;
  Slabs slabs;
  float directionLength;
  bool onlyVisible;
  float& best;
  Vector3& point;
  // Child indices from the root down to the node being searched, and down to
  // the best leaf of this search (bestDepth -1: none yet).
  int path[kMaxPath];
  int bestPath[kMaxPath];
  int bestDepth;

  // Whether the leaf at depth comes before the best leaf in depth-first
  // order. Leaves are never each other's ancestors, so paths differ within
  // their common length unless both run past kMaxPath, below which children
  // are searched in index order: the one found first is first.
  bool beforeBest(int depth) const {
    const int n = std::min(std::min(depth, bestDepth), kMaxPath);
    for (int i = 0; i < n; ++i) {
      if (path[i] != bestPath[i]) return path[i] < bestPath[i];
    }
    return false;
  }
};

bool IntersectionTester::isUsable(const Ray& ray) {
  const Vector3& o = ray.getOrigin();
  const Vector3& d = ray.getDirection();
  return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) &&
         std::isfinite(d.y) && std::isfinite(d.z) && (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f);
}

bool IntersectionTester::extendedHitTest(const Ray& ray, const SceneNode& node, Vector3& point,
                                         float* distance) const {
  if (node.getNodeType() != SceneNode::NODE_GEOMETRY) return true;
  const Mesh* mesh = static_cast<const GeometryNode&>(node).getMesh().get();
  if (mesh == nullptr || !mesh->hasMetadata()) return true;
  if (!isUsable(ray)) return false;
  // Hits behind the origin are no hits here, as behind a box: the ground
  // under a camera inside its box would beat everything in front.
  Vector3 hit;
  if (mesh->hitTest(ray, &node.getWorldTransform()->getMatrix(), &hit, nullptr, true) < 0) {
    return false;
  }
  point = hit;
  if (distance != nullptr) *distance = (hit - ray.getOrigin()).length();
  return true;
}

int IntersectionTester::test(const Slabs& slabs, const Ray& ray, const SceneNode& node,
                             Vector3& point, float& distanceSq) const {
  const SmartPointer<AABB>& box = node.getWorldBoundingVolume();
  if (!box) return UNBOUNDED;
  float enter;
  float t;
  if (!slabs.hit(*box, enter, t)) return MISS;
  point = ray.getOrigin() + ray.getDirection() * t;
  if (node.getChildCount() == 0 && !extendedHitTest(ray, node, point, nullptr)) return MISS;
  distanceSq = (point - ray.getOrigin()).lengthSquared();
  return HIT;
}

int IntersectionTester::testIntersection(const Ray& ray, const SceneNode& node,
                                         Vector3& point) const {
  if (!isUsable(ray)) return MISS;
  float distanceSq;
  return test(Slabs(ray), ray, node, point, distanceSq);
}

int IntersectionTester::testIntersection(const Ray& ray, const SceneNode& node,
                                         float& distance) const {
  if (!isUsable(ray)) return MISS;
  Vector3 point;
  float distanceSq;
  const int code = test(Slabs(ray), ray, node, point, distanceSq);
  if (code == HIT) distance = std::sqrt(distanceSq);
  return code;
}

SmartPointer<SceneNode> IntersectionTester::findLeafIntersection(
    const Ray& ray, const SmartPointer<SceneNode>& root, Vector3& point, bool onlyVisible) const {
  float best = FLT_MAX;
  return findLeafIntersection(ray, root, point, onlyVisible, best);
}

SmartPointer<SceneNode> IntersectionTester::findLeafIntersection(
    const Ray& ray, const SmartPointer<SceneNode>& root, Vector3& point, bool onlyVisible,
    float& best) const {
  if (!root || !isUsable(ray)) return nullptr;
  Search search{ray, Slabs(ray), ray.getDirection().length(), onlyVisible, best, point, {}, {}, -1};
  Candidate c{root.get(), 0, false, 0.0f, 0.0f};
  if (!probe(search, root.get(), c)) return nullptr;
  return visit(search, root.get(), c, 0);
}

bool IntersectionTester::probe(const Search& search, SceneNode* node, Candidate& c) const {
  if (search.onlyVisible && !node->isVisible()) return false;
  c.node = node;
  const SmartPointer<AABB>& box = node->getWorldBoundingVolume();
  c.bounded = static_cast<bool>(box);
  if (!c.bounded) {
    c.enter = 0.0f;
    return true;
  }
  if (!search.slabs.hit(*box, c.enter, c.t)) return false;
  if (c.enter <= 0.0f) return true;
  // Nothing in a box is nearer than where the ray enters it. A box set by
  // hand may not enclose the children: only a leaf's own box or an automatic
  // one prunes by distance.
  if (node->getChildCount() != 0 && !node->isAutoBoundingVolume()) return true;
  const float lower = c.enter * search.directionLength;
  return !(lower * lower > search.best * kPruneMargin);
}

SceneNode* IntersectionTester::visit(Search& search, SceneNode* node, const Candidate& c,
                                     int depth) const {
  return node->getChildCount() == 0 ? visitLeaf(search, node, c, depth)
                                    : visitChildren(search, node, depth);
}

// Each leaf found improves on the best so far, so the last one returned is
// the nearest; among equal distances the first in depth-first order wins,
// whatever order the boxes are searched in.
SceneNode* IntersectionTester::visitLeaf(Search& search, SceneNode* node, const Candidate& c,
                                         int depth) const {
  if (!c.bounded) return nullptr;
  const Vector3& origin = search.ray.getOrigin();
  Vector3 hit = origin + search.ray.getDirection() * c.t;
  if (!extendedHitTest(search.ray, *node, hit, nullptr)) return nullptr;
  const float distanceSq = (hit - origin).lengthSquared();
  const bool tie = distanceSq == search.best && search.bestDepth >= 0 && search.beforeBest(depth);
  if (!(distanceSq < search.best) && !tie) return nullptr;
  search.best = distanceSq;
  search.point = hit;
  search.bestDepth = depth;
  std::copy(search.path, search.path + std::min(depth, kMaxPath), search.bestPath);
  return node;
}

SceneNode* IntersectionTester::visitChildren(Search& search, SceneNode* node, int depth) const {
  const int children = node->getChildCount();
  SceneNode* found = nullptr;
  Candidate c;
  if (children > kSortedChildren || depth >= kMaxPath) {
    for (int i = 0; i < children; ++i) {
      if (depth < kMaxPath) search.path[depth] = i;
      if (!probe(search, node->getChild(static_cast<unsigned int>(i)), c)) continue;
      c.index = i;
      if (SceneNode* hit = visit(search, c.node, c, depth + 1)) found = hit;
    }
    return found;
  }
  // Nearest box first, so the best shrinks early and prunes the rest; equal
  // entries keep their index order.
  Candidate sorted[kSortedChildren];
  int n = 0;
  for (int i = 0; i < children; ++i) {
    if (!probe(search, node->getChild(static_cast<unsigned int>(i)), c)) continue;
    c.index = i;
    int k = n++;
    for (; k > 0 && sorted[k - 1].enter > c.enter; --k) sorted[k] = sorted[k - 1];
    sorted[k] = c;
  }
  for (int k = 0; k < n; ++k) {
    const Candidate& next = sorted[k];
    // The best may have moved beyond this box since it was tested.
    if (next.bounded && next.enter > 0.0f &&
        (next.node->getChildCount() == 0 || next.node->isAutoBoundingVolume())) {
      const float lower = next.enter * search.directionLength;
      if (lower * lower > search.best * kPruneMargin) continue;
    }
    search.path[depth] = next.index;
    if (SceneNode* hit = visit(search, next.node, next, depth + 1)) found = hit;
  }
  return found;
}

void IntersectionTester::findAllLeafIntersections(const Ray& ray,
                                                  const SmartPointer<SceneNode>& root,
                                                  tracked_vector<SmartPointer<SceneNode>>& out,
                                                  int sortMode, bool onlyVisible) const {
  if (sortMode != SORT_NEAREST_FIRST && sortMode != SORT_FARTHEST_FIRST) {
    findAllLeafIntersectionsRecurse(ray, root, out, nullptr, onlyVisible);
    return;
  }
  const size_t first = out.size();
  tracked_vector<float> depths;
  findAllLeafIntersectionsRecurse(ray, root, out, &depths, onlyVisible);
  tracked_vector<DepthAndNode> sorted;
  sorted.reserve(depths.size());
  for (size_t i = 0; i < depths.size(); ++i) {
    sorted.push_back(DepthAndNode{std::move(out[first + i]), depths[i]});
  }
  std::stable_sort(sorted.begin(), sorted.end());
  // Farthest first is the exact reverse, so equal depths come out reversed too.
  const size_t n = sorted.size();
  for (size_t i = 0; i < n; ++i) {
    out[first + i] = std::move(sorted[sortMode == SORT_NEAREST_FIRST ? i : n - 1 - i].node);
  }
}

void IntersectionTester::findAllLeafIntersectionsRecurse(
    const Ray& ray, const SmartPointer<SceneNode>& root,
    tracked_vector<SmartPointer<SceneNode>>& out, tracked_vector<float>* depths,
    bool onlyVisible) const {
  if (!root || !isUsable(ray)) return;
  Collection c{ray, Slabs(ray), out, depths, onlyVisible};
  collect(c, root.get());
}

// Depth first, parent before children, children in index order: a node's
// box is tested once it is reached, and only a leaf's hit point is worked out.
void IntersectionTester::collect(Collection& c, SceneNode* node) const {
  if (c.onlyVisible && !node->isVisible()) return;
  const int children = node->getChildCount();
  const SmartPointer<AABB>& box = node->getWorldBoundingVolume();
  if (box) {
    float enter;
    float t;
    if (!c.slabs.hit(*box, enter, t)) return;
    if (children == 0) {
      const Vector3& origin = c.ray.getOrigin();
      Vector3 point = origin + c.ray.getDirection() * t;
      if (!extendedHitTest(c.ray, *node, point, nullptr)) return;
      c.out.push_back(node);
      if (c.depths != nullptr) c.depths->push_back((point - origin).length());
      return;
    }
  }
  for (int i = 0; i < children; ++i) collect(c, node->getChild(static_cast<unsigned int>(i)));
}
