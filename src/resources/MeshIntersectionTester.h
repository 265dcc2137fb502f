#pragma once

#include <cstddef>
#include <cstdint>

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "runtime/ObjectBase.h"
#include "runtime/tracked_allocator.h"

class Mesh;
class Ray;

// A mesh's picking data: a copy of its triangles made for fast ray tests and
// an octree over them. Faces are numbered in build order; a face that cannot
// be hit (no area, a vertex that is not finite or lies past the vertex data)
// keeps its number but is never hit and stays out of the octree.
//
// A query answers the nearest face hit in front of the ray's origin (t >= 0);
// only when none is in front does it answer the nearest one behind. Equal
// distances go to the lower face number. Queries are const and allocate
// nothing; building is not safe while another thread queries.
class MeshIntersectionTester : public ObjectBase {
 public:
  // Culling modes (setIgnoreFace): test every face, only faces whose normal
  // points along the ray (n.d > 0), only faces whose normal points against
  // it (n.d < 0). Any other mode finds nothing.
  static constexpr int TEST_ALL = 0;
  static constexpr int TEST_ALONG = 1;
  static constexpr int TEST_AGAINST = 2;

  static constexpr int DEFAULT_MAX_DEPTH = 3;
  static constexpr int DEFAULT_LEAF_SIZE = 32;
  static constexpr int MAX_DEPTH_LIMIT = 16;
  // No split takes the leaves past this many entries per face in all.
  static constexpr int MAX_ENTRIES_PER_FACE = 32;

  // What a search found, in the space it ran in. t is signed (negative for a
  // hit behind the origin), in lengths of the searched direction.
  struct Hit {
    int face = -1;
    float t = 0.0f;
    Vector3 point;
    float texCoord[2] = {0.0f, 0.0f};
  };

  MeshIntersectionTester() = default;
  ~MeshIntersectionTester() override;

  // Rebuilds from the mesh's current data: positions from entry
  // positionEntry (GL_FLOAT, at least 3 components), texture coordinates
  // from texCoordEntry (GL_FLOAT, at least 2). Triangles (type 4) with or
  // without 16-bit indices and strips (type 5) with indices, over the mesh's
  // effective draw range. Anything else leaves the tester empty.
  void build(const Mesh& mesh, int positionEntry, int texCoordEntry);
  void clear();

  void setIgnoreFace(int mode) { mIgnoreFace = mode; }
  int getIgnoreFace() const { return mIgnoreFace; }
  // Used by the next build. A depth outside 0..16 or a negative leaf size is
  // ignored.
  void setMaxDepth(int depth);
  int getMaxDepth() const { return mMaxDepth; }
  void setLeafSize(int size);
  int getLeafSize() const { return mLeafSize; }

  int getNumFaces() const { return mNumFaces; }

  // The nearest face along a world ray, or -1. With a model matrix the ray is
  // taken into model space (a singular matrix hits nothing) and the point
  // comes back in world space; a mirroring matrix keeps the culling modes'
  // on-screen meaning. inFrontOnly drops hits behind the origin. point and
  // texCoord (two floats) may be null and are written only on a hit.
  int hitTest(const Ray& ray, const Matrix4* model, Vector3* point, float* texCoord,
              bool inFrontOnly = false) const;
  // The search in model space under a culling mode; false when nothing is hit
  // or the ray is not usable (zero or not finite).
  bool hitTest(const Vector3& origin, const Vector3& direction, int ignoreFace, bool inFrontOnly,
               Hit& hit) const;
  // Where the ray's line meets the plane of one face, also outside the
  // triangle and behind the origin (texture coordinates extrapolated). The
  // point stays in model space. False for a face out of range, a face that
  // cannot be hit, a ray parallel to its plane or an unusable ray or matrix.
  bool getFaceHit(const Ray& ray, const Matrix4* model, int face, Vector3* point,
                  float* texCoord) const;

  // The octree, for inspection: nodes in pre-order, an internal node holding
  // the number of entries of its subtree, a leaf ~k for leaf k, an empty one 0.
  // Children in the octant order (+,+,+), (+,+,-), (+,-,+), ... (-,-,-).
  const tracked_vector<int>& getNodes() const { return mNodes; }
  int getNumLeaves() const;
  // Leaf k's face numbers, ascending; empty for a bad k.
  tracked_vector<int> getLeafFaces(int leaf) const;
  // Face numbers held by all leaves together.
  int64_t getNumLeafEntries() const { return mNumLeafEntries; }
  // Bytes held for the faces and the octree.
  size_t getMemoryBytes() const;

 private:
  // A face's ray test data: unit normal, reference vertex P1 and the vectors
  // U, V that give the barycentric u (along P0 - P1) and v (along P2 - P1) of
  // a point W relative to P1 as U.W and V.W.
  struct Face {
    float n[3];
    float p[3];
    float u[3];
    float v[3];
  };
  // Four faces of a leaf side by side, one component a row, so that one pass
  // tests all four. An empty lane (face -1) is all zeros: its zero normal
  // makes every ray parallel to it.
  static constexpr int LANES = 4;
  struct Block {
    float n[3][LANES];
    float p[3][LANES];
    float u[3][LANES];
    float v[3][LANES];
    int face[LANES];
  };
  // The boxes of four blocks side by side (lane l for block 4g + l), [0] the
  // low and [1] the high corner, widened by the slack: a leaf tests only the
  // blocks whose box the ray meets within the best hit so far.
  struct BlockBoxes {
    float corner[2][3][LANES];
  };
  // Texture coordinates: T1, T0 - T1, T2 - T1. Read only on a hit.
  struct FaceTexture {
    float t1[2];
    float du[2];
    float dv[2];
  };
  struct Search;

  void buildOctree(const tracked_vector<Face>& faces, const tracked_vector<float>& bounds);
  void buildNode(const tracked_vector<Face>& faces, const tracked_vector<float>& bounds,
                 tracked_vector<int>& work, tracked_vector<uint8_t>& masks, size_t begin,
                 size_t end, const float* centre, const float* size, int depth);
  void makeLeaf(const tracked_vector<Face>& faces, const tracked_vector<int>& work, size_t begin,
                size_t end);

  bool search(Search& s) const;
  int buildInner(int node, const float* centre, const float* half);
  template <bool kParallel>
  void walk(Search& s, const float* lo, const float* hi) const;
  void testLeaf(Search& s, int leaf) const;
  void testBlock(Search& s, const Block& block) const;
  void finish(const Search& s, Hit& hit) const;

  int mIgnoreFace = TEST_ALL;
  int mMaxDepth = DEFAULT_MAX_DEPTH;
  int mLeafSize = DEFAULT_LEAF_SIZE;
  int mNumFaces = 0;
  tracked_vector<FaceTexture> mTextures;
  // Per face the first lane (block * LANES + lane) that holds it; -1 for a
  // face that cannot be hit.
  tracked_vector<int> mFaceLane;
  // The box of all hittable faces.
  float mCentre[3] = {0.0f, 0.0f, 0.0f};
  float mSize[3] = {0.0f, 0.0f, 0.0f};
  // How far the walk widens every cell, so a hit on a cell's face is not lost
  // to rounding.
  float mSlack = 0.0f;
  tracked_vector<int> mNodes;
  // The internal nodes of mNodes again, as the walk reads them: the split
  // point and per octant child an internal node (> 0), a leaf ~k or 0 for an
  // empty child. The root is mInner[0].
  struct Inner {
    float centre[4];  // x, y, z, 0
    int child[8];
    // For each child order (the first child's octant), bit j set when the
    // j-th child is not empty.
    uint8_t occupied[8];
  };
  tracked_vector<Inner> mInner;
  // Leaf k holds mBlocks[mLeafStart[k] .. mLeafStart[k + 1]).
  tracked_vector<Block> mBlocks;
  tracked_vector<int> mLeafStart;
  // Empty for an unsplit tree and when the faces are too far apart for box
  // tests.
  tracked_vector<BlockBoxes> mBoxes;
  int64_t mNumLeafEntries = 0;
  // Leaf entries the build has committed to so far, and their cap.
  int64_t mPlannedEntries = 0;
  int64_t mEntryCap = 0;
};
