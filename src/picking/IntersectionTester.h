#pragma once

#include "math/Ray.h"
#include "math/Vector3.h"
#include "runtime/SmartPointer.h"
#include "runtime/tracked_allocator.h"
#include "scene/SceneNode.h"

// A hit leaf and its distance from the ray's origin; ordered nearest first.
struct DepthAndNode {
  SmartPointer<SceneNode> node;
  float depth;
  bool operator<(const DepthAndNode& o) const { return depth < o.depth; }
};

// Finds what a world-space ray hits in a scene subtree. Subtrees are pruned
// by the nodes' world bounding boxes; a leaf geometry node whose mesh has
// picking metadata is refined against its triangles. Only leaves (nodes
// without children) are ever reported: a node with children is a box that
// lets the search through, also when it draws a mesh of its own.
//
// Distances are Euclidean, from the ray's origin, whatever the direction's
// length; only hits in front of the origin count. A ray whose origin or
// direction is not finite, or whose direction is zero, hits nothing.
//
// Stateless. It reads the world transforms and bounds as the scene has them,
// so it runs on the thread that owns the scene.
class IntersectionTester {
 public:
  // Codes of testIntersection.
  enum Code {
    HIT = 0,        // the node is hit
    UNBOUNDED = 1,  // no world bounding volume: only the children can be hit
    MISS = 2,       // neither the node nor anything below it is hit
  };
  // sortMode of findAllLeafIntersections.
  enum SortMode { SORT_NONE = 0, SORT_NEAREST_FIRST = 1, SORT_FARTHEST_FIRST = 2 };

  // Origin and direction finite, direction not zero.
  static bool isUsable(const Ray& ray);

  // True unless node is a geometry node whose mesh has picking metadata; for
  // such a node, whether the mesh is hit in front of the origin, with point
  // the nearest such hit in world space and *distance (when given) its
  // distance from the origin.
  bool extendedHitTest(const Ray& ray, const SceneNode& node, Vector3& point,
                       float* distance) const;
  // HIT, UNBOUNDED or MISS. A leaf's box hit is refined by extendedHitTest; a
  // node with children is judged by its box alone. point receives the box's
  // entry point (the exit point when the origin lies inside it), or the mesh
  // hit; distance its distance from the origin.
  int testIntersection(const Ray& ray, const SceneNode& node, Vector3& point) const;
  int testIntersection(const Ray& ray, const SceneNode& node, float& distance) const;

  // The nearest hit leaf, or null; point receives its hit point. Among equal
  // distances the first in depth-first child order wins. With onlyVisible an
  // invisible node hides its subtree. Allocates nothing.
  SmartPointer<SceneNode> findLeafIntersection(const Ray& ray, const SmartPointer<SceneNode>& root,
                                               Vector3& point, bool onlyVisible) const;
  // The same, sharing best (a squared distance) with earlier searches: only a
  // leaf nearer than best is returned, and best becomes its squared distance.
  SmartPointer<SceneNode> findLeafIntersection(const Ray& ray, const SmartPointer<SceneNode>& root,
                                               Vector3& point, bool onlyVisible, float& best) const;

  // Appends every hit leaf to out: in depth-first order (SORT_NONE, and any
  // other value), nearest first (SORT_NEAREST_FIRST; equal distances keep
  // their order) or in the exact reverse of that (SORT_FARTHEST_FIRST).
  void findAllLeafIntersections(const Ray& ray, const SmartPointer<SceneNode>& root,
                                tracked_vector<SmartPointer<SceneNode>>& out, int sortMode,
                                bool onlyVisible) const;
  // The depth-first search alone; depths, when given, receives each appended
  // leaf's distance.
  void findAllLeafIntersectionsRecurse(const Ray& ray, const SmartPointer<SceneNode>& root,
                                       tracked_vector<SmartPointer<SceneNode>>& out,
                                       tracked_vector<float>* depths, bool onlyVisible) const;

 private:
  struct Slabs;
  struct Candidate;
  struct Search;
  struct Collection;
  // Whether the search goes into node (visible, box hit and not beyond the
  // best so far); c says where the ray meets the box.
  bool probe(const Search& search, SceneNode* node, Candidate& c) const;
  SceneNode* visit(Search& search, SceneNode* node, const Candidate& c, int depth) const;
  SceneNode* visitChildren(Search& search, SceneNode* node, int depth) const;
  SceneNode* visitLeaf(Search& search, SceneNode* node, const Candidate& c, int depth) const;
  void collect(Collection& c, SceneNode* node) const;
  // HIT, UNBOUNDED or MISS, with the hit point and its squared distance.
  int test(const Slabs& slabs, const Ray& ray, const SceneNode& node, Vector3& point,
           float& distanceSq) const;
};
