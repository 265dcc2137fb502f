#include "picking/IntersectionTester.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "math/AABB.h"
#include "resources/Mesh.h"
#include "scene/GeometryNode.h"

namespace {

// Ray::intersectsWith(AABB) with the same arithmetic (so the same answers),
// also telling where the ray enters the box: enter <= 0 when the origin lies
// inside it, where t is the exit.
inline bool slab(const Vector3& origin, const Vector3& direction, const AABB& box, float& enter,
                 float& t) {
  if (box.isEmpty()) return false;
  const Vector3& min = box.getMin();
  const Vector3& max = box.getMax();
  float tMin = -FLT_MAX;
  float tMax = FLT_MAX;
  for (int a = 0; a < 3; ++a) {
    const float h = max[a] * 0.5f - min[a] * 0.5f;
    const float e = (min[a] + h) - origin[a];
    const float f = direction[a];
    if (std::fabs(f) > 1e-6f) {
      float t1 = (e + h) / f;
      float t2 = (e - h) / f;
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tMin) tMin = t1;
      if (t2 < tMax) tMax = t2;
      if (tMin > tMax || tMax < 0.0f) return false;
    } else if (-e - h > 0.0f || -e + h < 0.0f) {
      return false;
    }
  }
  enter = tMin;
  t = tMin > 0.0f ? tMin : tMax;
  return true;
}

// A box entered this much beyond the best hit cannot hold a nearer one; the
// margin keeps rounding from cutting off a hit on the box's own face.
constexpr float kPruneMargin = 1.0f + 1e-5f;

}  // namespace

struct IntersectionTester::Search {
  const Ray& ray;
  float directionLength;
  bool onlyVisible;
  float& best;
  Vector3& point;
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
  const auto* geometry = dynamic_cast<const GeometryNode*>(&node);
  const Mesh* mesh = geometry != nullptr ? geometry->getMesh().get() : nullptr;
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

int IntersectionTester::test(const Ray& ray, const SceneNode& node, Vector3& point,
                             float& distanceSq) const {
  const SmartPointer<AABB>& box = node.getWorldBoundingVolume();
  if (!box) return UNBOUNDED;
  float enter;
  float t;
  if (!slab(ray.getOrigin(), ray.getDirection(), *box, enter, t)) return MISS;
  point = ray.getOrigin() + ray.getDirection() * t;
  if (node.getChildCount() == 0 && !extendedHitTest(ray, node, point, nullptr)) return MISS;
  distanceSq = (point - ray.getOrigin()).lengthSquared();
  return HIT;
}

int IntersectionTester::testIntersection(const Ray& ray, const SceneNode& node,
                                         Vector3& point) const {
  if (!isUsable(ray)) return MISS;
  float distanceSq;
  return test(ray, node, point, distanceSq);
}

int IntersectionTester::testIntersection(const Ray& ray, const SceneNode& node,
                                         float& distance) const {
  if (!isUsable(ray)) return MISS;
  Vector3 point;
  float distanceSq;
  const int code = test(ray, node, point, distanceSq);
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
  Search search{ray, ray.getDirection().length(), onlyVisible, best, point};
  return nearest(search, root.get());
}

// Children in index order, each improving on the best so far, so the last
// leaf returned is the nearest and a tie goes to the first found.
SceneNode* IntersectionTester::nearest(Search& search, SceneNode* node) const {
  if (search.onlyVisible && !node->isVisible()) return nullptr;
  const int children = node->getChildCount();
  const SmartPointer<AABB>& box = node->getWorldBoundingVolume();
  if (box) {
    const Vector3& origin = search.ray.getOrigin();
    const Vector3& direction = search.ray.getDirection();
    float enter;
    float t;
    if (!slab(origin, direction, *box, enter, t)) return nullptr;
    // Nothing in a box is nearer than where the ray enters it. A node whose
    // box was set by hand may not enclose its children: only a leaf's own
    // box or an automatic one prunes by distance.
    if (enter > 0.0f && (children == 0 || node->isAutoBoundingVolume())) {
      const float lower = enter * search.directionLength;
      if (lower * lower > search.best * kPruneMargin) return nullptr;
    }
    if (children == 0) {
      Vector3 hit = origin + direction * t;
      if (!extendedHitTest(search.ray, *node, hit, nullptr)) return nullptr;
      const float distanceSq = (hit - origin).lengthSquared();
      if (!(search.best > distanceSq)) return nullptr;
      search.best = distanceSq;
      search.point = hit;
      return node;
    }
  }
  SceneNode* found = nullptr;
  for (int i = 0; i < children; ++i) {
    if (SceneNode* hit = nearest(search, node->getChild(static_cast<unsigned int>(i)))) {
      found = hit;
    }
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
  collect(ray, root.get(), out, depths, onlyVisible);
}

// Depth first, parent before children, children in index order.
void IntersectionTester::collect(const Ray& ray, SceneNode* node,
                                 tracked_vector<SmartPointer<SceneNode>>& out,
                                 tracked_vector<float>* depths, bool onlyVisible) const {
  if (onlyVisible && !node->isVisible()) return;
  Vector3 point;
  float distanceSq;
  const int code = test(ray, *node, point, distanceSq);
  if (code == MISS) return;
  const int children = node->getChildCount();
  if (code == HIT && children == 0) {
    out.push_back(node);
    if (depths != nullptr) depths->push_back(std::sqrt(distanceSq));
    return;
  }
  for (int i = 0; i < children; ++i) {
    collect(ray, node->getChild(static_cast<unsigned int>(i)), out, depths, onlyVisible);
  }
}
