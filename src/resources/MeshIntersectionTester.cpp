#include "resources/MeshIntersectionTester.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "math/Matrix3.h"
#include "math/Ray.h"
#include "math/vecmath.h"
#include "resources/Mesh.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// |n.d| at or below this is a ray parallel to the face's plane.
constexpr float kParallel = 1e-6f;

inline float dot(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline bool finite3(const float* v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

inline bool finite2(const float* v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]);
}

inline bool usable(const Vector3& origin, const Vector3& direction) {
  return finite3(origin.data()) && finite3(direction.data()) && direction.lengthSquared() > 0.0f;
}

// The culling mode that keeps its meaning for the reversed ray, or on a
// mirror image.
inline int swapAlongAgainst(int mode) {
  if (mode == MeshIntersectionTester::TEST_ALONG) return MeshIntersectionTester::TEST_AGAINST;
  if (mode == MeshIntersectionTester::TEST_AGAINST) return MeshIntersectionTester::TEST_ALONG;
  return mode;
}

// A data block held locked while the faces are copied out of it.
class BlockLock {
 public:
  BlockLock() = default;
  ~BlockLock() {
    if (mPtr != nullptr) mBlock->unlockPtr();
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

  // Null when the bytes cannot be reached.
  const void* acquire(NativeBuffer* block, int64_t& size) {
    mBlock = block;
    mPtr = block->lockPtr();
    size = mPtr != nullptr ? block->getSize() : 0;
    return mPtr;
  }

 private:
  NativeBuffer* mBlock = nullptr;
  void* mPtr = nullptr;
};

// One attribute's floats: vertex k's first component at base[k * stride],
// for the count vertices whose components lie wholly inside the block.
struct Attribute {
  const float* base = nullptr;
  int64_t stride = 0;
  uint32_t count = 0;
};

// Only float data whose every read stays in the block is taken.
bool readAttribute(const Mesh& mesh, int entryIndex, int components, BlockLock& lock,
                   Attribute& out) {
  const MeshEntry* entry = mesh.getEntry(entryIndex);
  if (entry == nullptr || entry->type != GL_FLOAT || entry->size < components) return false;
  if (entry->offset < 0 || entry->offset % 4 != 0) return false;
  const int stride = mesh.getStride(entry->bufferIndex);
  if (stride <= 0 || stride % 4 != 0) return false;
  const VertexBuffer* buffer = mesh.getVertexData(entry->bufferIndex);
  if (buffer == nullptr || !buffer->getBuffer()) return false;
  int64_t size = 0;
  const void* bytes = lock.acquire(buffer->getBuffer().get(), size);
  if (bytes == nullptr || reinterpret_cast<uintptr_t>(bytes) % 4 != 0) return false;
  const int64_t need = static_cast<int64_t>(entry->offset) + components * 4;
  out.base = reinterpret_cast<const float*>(static_cast<const char*>(bytes) + entry->offset);
  out.stride = stride / 4;
  const int64_t count = size >= need ? (size - need) / stride + 1 : 0;
  out.count = static_cast<uint32_t>(std::min<int64_t>(count, INT32_MAX));
  return true;
}

}  // namespace

namespace {

// Four floats in one register where the processor has them (SSE, NEON);
// the compiler splits them elsewhere.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));

inline Float4 load4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

inline Float4 splat4(float x) {
  return Float4{x, x, x, x};
}

// Lane by lane, through masks (no vector ?: on every compiler).
inline Float4 select4(const Mask4& m, const Float4& a, const Float4& b) {
  return (Float4)(((Mask4)a & m) | ((Mask4)b & ~m));
}

// GCC takes ?: on vectors (one instruction where there is one); others mask.
inline Float4 min4(const Float4& a, const Float4& b) {
#if defined(__GNUC__) && !defined(__clang__)
  return a < b ? a : b;
#else
  return select4(a < b, a, b);
#endif
}

inline Float4 max4(const Float4& a, const Float4& b) {
#if defined(__GNUC__) && !defined(__clang__)
  return a > b ? a : b;
#else
  return select4(a > b, a, b);
#endif
}

// Lane l set gives bit l (shifted by shift): weights then the four lanes
// ORed, as two 64-bit halves and their 32-bit halves.
inline unsigned laneBits(const Mask4& m, int shift = 0) {
  const Mask4 weighted = m & (Mask4{1, 2, 4, 8} << shift);
  uint64_t half[2];
  std::memcpy(half, &weighted, sizeof(half));
  const uint64_t both = half[0] | half[1];
  return static_cast<unsigned>(both | (both >> 32));
}

// Whether any lane is set, as two 64-bit halves.
inline bool any4(const Mask4& m) {
  uint64_t half[2];
  std::memcpy(half, &m, sizeof(half));
  return (half[0] | half[1]) != 0;
}

}  // namespace

struct MeshIntersectionTester::Search {
  float o[3];
  float d[3];
  float inverse[3];
  bool parallel[3];
  // The same, four times over, for the face tests.
  Float4 o4[3];
  Float4 d4[3];
  Float4 inverse4[3];
  // Origin, inverse direction and near slack in lanes x, y, z (0 in the
  // fourth), for the octree walk.
  Float4 origin4;
  Float4 inverse4xyz;
  Float4 nearSlack4;
  // Per axis where in a BlockBoxes the floats of the corner the ray meets
  // first (the low one along +a) start, and of the other.
  int nearAt[3];
  int farAt[3];
  bool anyParallel = false;
  // A face is tested when n.d lies above the first or below the second:
  // outside +-1e-6, and on the side the culling mode keeps.
  Float4 denAbove;
  Float4 denBelow;
  float bestT = FLT_MAX;
  int face = -1;
  float u = 0.0f;
  float v = 0.0f;

  // The octant of the child taken first: child k is the (k ^ order)-th.
  unsigned order = 0;
  // Added to a split point, the side of its widened plane the ray meets first.
  float nearSlack[3];

  Search(const Vector3& origin, const Vector3& direction, int mode, float slack) {
    for (int a = 0; a < 3; ++a) {
      o[a] = origin[a];
      d[a] = direction[a];
      inverse[a] = 1.0f / d[a];
      parallel[a] = std::isinf(inverse[a]);
      o4[a] = splat4(o[a]);
      d4[a] = splat4(d[a]);
    }
    // Along +a the - side of a split comes first: its octants have bit 2 - a
    // set. A parallel axis takes the - side as its near one too.
    order = 0;
    for (int a = 0; a < 3; ++a) {
      const bool minusFirst = parallel[a] || inverse[a] > 0.0f;
      if (minusFirst) order |= 4u >> a;
      nearSlack[a] = minusFirst ? -slack : slack;
      inverse4[a] = splat4(inverse[a]);
      const int nearCorner = inverse[a] > 0.0f ? 0 : 1;
      nearAt[a] = (nearCorner * 3 + a) * LANES;
      farAt[a] = ((1 - nearCorner) * 3 + a) * LANES;
      anyParallel = anyParallel || parallel[a];
    }
    origin4 = Float4{o[0], o[1], o[2], 0.0f};
    inverse4xyz = Float4{inverse[0], inverse[1], inverse[2], 0.0f};
    nearSlack4 = Float4{nearSlack[0], nearSlack[1], nearSlack[2], 0.0f};
    denAbove = splat4(mode == TEST_AGAINST ? kInfinity : kParallel);
    denBelow = splat4(mode == TEST_ALONG ? -kInfinity : -kParallel);
  }
};

MeshIntersectionTester::~MeshIntersectionTester() = default;

void MeshIntersectionTester::setMaxDepth(int depth) {
  if (depth >= 0 && depth <= MAX_DEPTH_LIMIT) mMaxDepth = depth;
}

void MeshIntersectionTester::setLeafSize(int size) {
  if (size >= 0) mLeafSize = size;
}

void MeshIntersectionTester::clear() {
  mNumFaces = 0;
  // The memory goes too: a rebuild may need far less.
  tracked_vector<FaceTexture>().swap(mTextures);
  tracked_vector<int>().swap(mFaceLane);
  tracked_vector<int>().swap(mNodes);
  tracked_vector<Inner>().swap(mInner);
  tracked_vector<Block>().swap(mBlocks);
  tracked_vector<int>().swap(mLeafStart);
  tracked_vector<BlockBoxes>().swap(mBoxes);
  mNumLeafEntries = 0;
  for (int a = 0; a < 3; ++a) mCentre[a] = mSize[a] = 0.0f;
  mSlack = 0.0f;
  mPlannedEntries = 0;
  mEntryCap = 0;
}

int MeshIntersectionTester::getNumLeaves() const {
  return mLeafStart.empty() ? 0 : static_cast<int>(mLeafStart.size()) - 1;
}

tracked_vector<int> MeshIntersectionTester::getLeafFaces(int leaf) const {
  tracked_vector<int> faces;
  if (leaf < 0 || leaf >= getNumLeaves()) return faces;
  const size_t k = static_cast<size_t>(leaf);
  for (int b = mLeafStart[k]; b < mLeafStart[k + 1]; ++b) {
    for (int face : mBlocks[static_cast<size_t>(b)].face) {
      if (face >= 0) faces.push_back(face);
    }
  }
  return faces;
}

size_t MeshIntersectionTester::getMemoryBytes() const {
  return sizeof(*this) + mTextures.capacity() * sizeof(FaceTexture) +
         mBlocks.capacity() * sizeof(Block) + mInner.capacity() * sizeof(Inner) +
         mBoxes.capacity() * sizeof(BlockBoxes) +
         (mFaceLane.capacity() + mNodes.capacity() + mLeafStart.capacity()) * sizeof(int);
}

void MeshIntersectionTester::build(const Mesh& mesh, int positionEntry, int texCoordEntry) {
  clear();
  try {
    BlockLock positionLock, texCoordLock, indexLock;
    Attribute pos, tex;
    if (!readAttribute(mesh, positionEntry, 3, positionLock, pos) ||
        !readAttribute(mesh, texCoordEntry, 2, texCoordLock, tex)) {
      return;
    }
    const int type = mesh.getMeshType();
    int first = 0, count = 0;
    mesh.getEffectiveDrawIndexRange(first, count);
    const uint16_t* indices = nullptr;
    if (mesh.hasIndexBuffer()) {
      const VertexBuffer& buffer = *mesh.getIndices();
      if (buffer.getPrecision() != GL_SHORT && buffer.getPrecision() != GL_UNSIGNED_SHORT) return;
      if (!buffer.getBuffer()) return;
      int64_t size = 0;
      const void* bytes = indexLock.acquire(buffer.getBuffer().get(), size);
      if (bytes == nullptr || reinterpret_cast<uintptr_t>(bytes) % 2 != 0) return;
      // The range as the backend would clamp it, and never past the block.
      const int64_t available = size / 2 - first;
      count = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(count, available)));
      indices = static_cast<const uint16_t*>(bytes) + (count > 0 ? first : 0);
      if (type != 4 && type != 5) return;
    } else if (type != 4) {
      return;
    }

    const uint32_t vertices = std::min(pos.count, tex.count);
    // Per face min xyz, max xyz; an unhittable face has min > max.
    tracked_vector<float> bounds;
    tracked_vector<Face> faces;
    const size_t expected = static_cast<size_t>(type == 5 ? std::max(count - 2, 0) : count / 3);
    faces.reserve(expected);
    mTextures.reserve(expected);
    bounds.reserve(expected * 6);

    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
      Face face{};
      FaceTexture texture{};
      float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
      if (a < vertices && b < vertices && c < vertices) {
        const float* p0 = pos.base + a * pos.stride;
        const float* p1 = pos.base + b * pos.stride;
        const float* p2 = pos.base + c * pos.stride;
        const float* t0 = tex.base + a * tex.stride;
        const float* t1 = tex.base + b * tex.stride;
        const float* t2 = tex.base + c * tex.stride;
        float e1[3], e2[3], n[3];
        for (int k = 0; k < 3; ++k) {
          e1[k] = p0[k] - p1[k];
          e2[k] = p2[k] - p1[k];
        }
        // E2 x E1: the normal of the counter-clockwise triangle p0, p1, p2.
        n[0] = e2[1] * e1[2] - e2[2] * e1[1];
        n[1] = e2[2] * e1[0] - e2[0] * e1[2];
        n[2] = e2[0] * e1[1] - e2[1] * e1[0];
        // |E1 x E2|^2 is the Gram determinant, without its cancellation.
        const float det = dot(n, n);
        const float e11 = dot(e1, e1), e12 = dot(e1, e2), e22 = dot(e2, e2);
        const float length = std::sqrt(det);
        for (int k = 0; k < 3; ++k) {
          face.n[k] = n[k] / length;
          face.p[k] = p1[k];
          face.u[k] = (e22 * e1[k] - e12 * e2[k]) / det;
          face.v[k] = (e11 * e2[k] - e12 * e1[k]) / det;
        }
        for (int k = 0; k < 2; ++k) {
          texture.t1[k] = t1[k];
          texture.du[k] = t0[k] - t1[k];
          texture.dv[k] = t2[k] - t1[k];
        }
        // No area, or a value that is not finite anywhere: never hit.
        const bool hittable = det > 0.0f && finite3(p0) && finite3(p1) && finite3(p2) &&
                              finite3(face.n) && finite3(face.u) && finite3(face.v) &&
                              finite2(texture.t1) && finite2(texture.du) && finite2(texture.dv);
        if (hittable) {
          for (int k = 0; k < 3; ++k) {
            box[k] = std::min({p0[k], p1[k], p2[k]});
            box[3 + k] = std::max({p0[k], p1[k], p2[k]});
          }
        } else {
          face = Face{};
          texture = FaceTexture{};
        }
      }
      faces.push_back(face);
      mTextures.push_back(texture);
      bounds.insert(bounds.end(), box, box + 6);
    };

    if (indices == nullptr) {
      // Vertex numbers run on in 32 bits from the first drawn vertex.
      for (int64_t i = 0; i + 3 <= count; i += 3) {
        const uint32_t k = static_cast<uint32_t>(first + i);
        add(k, k + 1, k + 2);
      }
    } else if (type == 4) {
      for (int i = 0; i + 3 <= count; i += 3) add(indices[i], indices[i + 1], indices[i + 2]);
    } else if (count >= 3) {
      // Pairs of strip triangles, the second with its winding turned back;
      // triangles with a repeated index are no faces.
      auto addDistinct = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (a != b && b != c && a != c) add(a, b, c);
      };
      const int pairsEnd = (count - 2) & ~1;
      for (int j = 0; j < pairsEnd; j += 2) {
        addDistinct(indices[j], indices[j + 1], indices[j + 2]);
        addDistinct(indices[j + 3], indices[j + 2], indices[j + 1]);
      }
      if ((count - 2) & 1)
        addDistinct(indices[pairsEnd], indices[pairsEnd + 1], indices[pairsEnd + 2]);
    }
    mNumFaces = static_cast<int>(faces.size());
    mFaceLane.assign(faces.size(), -1);
    buildOctree(faces, bounds);
  } catch (const std::bad_alloc&) {
    clear();
  }
}

void MeshIntersectionTester::buildOctree(const tracked_vector<Face>& faces,
                                         const tracked_vector<float>& bounds) {
  float mn[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
  float mx[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  tracked_vector<int> work;
  work.reserve(static_cast<size_t>(mNumFaces) * 2);
  for (int f = 0; f < mNumFaces; ++f) {
    const float* box = &bounds[static_cast<size_t>(f) * 6];
    if (box[0] > box[3]) continue;
    work.push_back(f);
    for (int a = 0; a < 3; ++a) {
      mn[a] = std::min(mn[a], box[a]);
      mx[a] = std::max(mx[a], box[3 + a]);
    }
  }
  if (work.empty()) {
    mNodes.push_back(0);
    return;
  }
  float reach = 0.0f;
  for (int a = 0; a < 3; ++a) {
    mCentre[a] = mn[a] + (mx[a] - mn[a]) * 0.5f;
    mSize[a] = mx[a] - mn[a];
    reach = std::max({reach, std::fabs(mn[a]), std::fabs(mx[a]), mSize[a]});
  }
  const size_t hittable = work.size();
  mLeafStart.push_back(0);
  if (!std::isfinite(reach)) {
    // Faces near both ends of the float range: a box this size has no
    // centre, so they all stay in the root.
    for (int a = 0; a < 3; ++a) mCentre[a] = mSize[a] = 0.0f;
    makeLeaf(faces, work, 0, hittable);
    return;
  }
  // Far more than the rounding of a coordinate of this reach, far less than a cell.
  mSlack = reach * 1e-5f + FLT_MIN;
  mPlannedEntries = static_cast<int64_t>(hittable);
  mEntryCap = MAX_ENTRIES_PER_FACE * mPlannedEntries;
  // Room for a quarter more entries than faces before the blocks must move.
  mBlocks.reserve(hittable * 5 / (4 * LANES) + 8);
  tracked_vector<uint8_t> masks;
  buildNode(faces, bounds, work, masks, 0, hittable, mCentre, mSize, 0);
  mTextures.shrink_to_fit();
  mBlocks.shrink_to_fit();
  mNodes.shrink_to_fit();
  // An unsplit tree stays the plain face loop, the reference the octree
  // answers the same as.
  if (mNodes[0] > 0) mBoxes.assign((mBlocks.size() + LANES - 1) / LANES, BlockBoxes{});
  for (size_t b = 0; b < mBoxes.size() * LANES && b < mBlocks.size(); ++b) {
    float(&corner)[2][3][LANES] = mBoxes[b / LANES].corner;
    const size_t lane = b % LANES;
    for (int a = 0; a < 3; ++a) {
      corner[0][a][lane] = FLT_MAX;
      corner[1][a][lane] = -FLT_MAX;
    }
    for (int face : mBlocks[b].face) {
      if (face < 0) continue;
      const float* box = &bounds[static_cast<size_t>(face) * 6];
      for (int a = 0; a < 3; ++a) {
        corner[0][a][lane] = std::min(corner[0][a][lane], box[a] - mSlack);
        corner[1][a][lane] = std::max(corner[1][a][lane], box[3 + a] + mSlack);
      }
    }
  }
  if (mNodes[0] > 0) {
    float half[3];
    for (int a = 0; a < 3; ++a) half[a] = mSize[a] * 0.5f;
    buildInner(0, mCentre, half);
    mInner.shrink_to_fit();
  }
  mLeafStart.shrink_to_fit();
}

void MeshIntersectionTester::makeLeaf(const tracked_vector<Face>& faces,
                                      const tracked_vector<int>& work, size_t begin, size_t end) {
  mNodes.push_back(~getNumLeaves());
  for (size_t i = begin; i < end; i += LANES) {
    Block block{};
    for (int lane = 0; lane < LANES; ++lane) {
      block.face[lane] = -1;
      if (i + static_cast<size_t>(lane) >= end) continue;
      const int f = work[i + static_cast<size_t>(lane)];
      const Face& face = faces[static_cast<size_t>(f)];
      block.face[lane] = f;
      for (int a = 0; a < 3; ++a) {
        block.n[a][lane] = face.n[a];
        block.p[a][lane] = face.p[a];
        block.u[a][lane] = face.u[a];
        block.v[a][lane] = face.v[a];
      }
      int& first = mFaceLane[static_cast<size_t>(f)];
      if (first < 0) first = static_cast<int>(mBlocks.size()) * LANES + lane;
    }
    mBlocks.push_back(block);
  }
  mNumLeafEntries += static_cast<int64_t>(end - begin);
  mLeafStart.push_back(static_cast<int>(mBlocks.size()));
}

void MeshIntersectionTester::buildNode(const tracked_vector<Face>& faces,
                                       const tracked_vector<float>& bounds,
                                       tracked_vector<int>& work, tracked_vector<uint8_t>& masks,
                                       size_t begin, size_t end, const float* centre,
                                       const float* size, int depth) {
  const size_t count = end - begin;
  if (count == 0) {
    mNodes.push_back(0);
    return;
  }
  if (count > static_cast<size_t>(mLeafSize) && depth < mMaxDepth) {
    // On each axis a face goes to the - side when it reaches below the centre,
    // to the + side when it reaches above it or lies in the centre plane, so a
    // face that only touches the plane is held once.
    // Bit k of a face's mask stands for child k; a side of an axis stands for
    // four children (x- is 4..7, y- is 2, 3, 6, 7, z- the odd ones).
    static constexpr unsigned kMinus[3] = {0xF0, 0xCC, 0xAA};
    masks.resize(count);
    size_t childCount[8] = {};
    for (size_t i = begin; i < end; ++i) {
      const float* box = &bounds[static_cast<size_t>(work[i]) * 6];
      unsigned mask = 0xFF;
      for (int a = 0; a < 3; ++a) {
        const bool minus = box[a] < centre[a];
        const bool plus = box[3 + a] > centre[a] || box[a] >= centre[a];
        mask &= (minus ? kMinus[a] : 0u) | (plus ? ~kMinus[a] & 0xFF : 0u);
      }
      masks[i - begin] = static_cast<uint8_t>(mask);
      for (int k = 0; k < 8; ++k) childCount[k] += (mask >> k) & 1;
    }
    const size_t base = work.size();
    size_t childBegin[9];
    size_t cursor[8];
    childBegin[0] = base;
    for (int k = 0; k < 8; ++k) childBegin[k + 1] = childBegin[k] + childCount[k];
    for (int k = 0; k < 8; ++k) cursor[k] = childBegin[k];
    work.resize(childBegin[8]);
    for (size_t i = begin; i < end; ++i) {
      const unsigned mask = masks[i - begin];
      for (int k = 0; k < 8; ++k) {
        if ((mask >> k) & 1) work[cursor[k]++] = work[i];
      }
    }
    const int64_t added = static_cast<int64_t>(childBegin[8] - base);
    const int64_t planned = mPlannedEntries - static_cast<int64_t>(count) + added;
    if (planned <= mEntryCap) {
      mPlannedEntries = planned;
      const size_t at = mNodes.size();
      mNodes.push_back(8);
      float childSize[3], childCentre[3];
      for (int a = 0; a < 3; ++a) childSize[a] = size[a] * 0.5f;
      for (int k = 0; k < 8; ++k) {
        for (int a = 0; a < 3; ++a) {
          const bool minus = (k >> (2 - a)) & 1;
          childCentre[a] = centre[a] + (minus ? -0.25f : 0.25f) * size[a];
        }
        buildNode(faces, bounds, work, masks, childBegin[k], childBegin[k + 1], childCentre,
                  childSize, depth + 1);
      }
      mNodes[at] = static_cast<int>(mNodes.size() - at);
      work.resize(base);
      return;
    }
    work.resize(base);
  }
  makeLeaf(faces, work, begin, end);
}

// Everything is computed and the tests combined without branches: only a
// hit, which is rare, takes one.
inline void MeshIntersectionTester::testBlock(Search& s, const Block& b) const {
  const Float4 dx = s.d4[0], dy = s.d4[1], dz = s.d4[2];
  const Float4 nx = load4(b.n[0]), ny = load4(b.n[1]), nz = load4(b.n[2]);
  const Float4 den = nx * dx + ny * dy + nz * dz;
  const Float4 opx = s.o4[0] - load4(b.p[0]), opy = s.o4[1] - load4(b.p[1]),
               opz = s.o4[2] - load4(b.p[2]);
  const Float4 t = -(nx * opx + ny * opy + nz * opz) / den;
  const Float4 wx = opx + t * dx, wy = opy + t * dy, wz = opz + t * dz;
  const Float4 u = load4(b.u[0]) * wx + load4(b.u[1]) * wy + load4(b.u[2]) * wz;
  const Float4 v = load4(b.v[0]) * wx + load4(b.v[1]) * wy + load4(b.v[2]) * wz;
  const Float4 zero = splat4(0.0f);
  const Mask4 hit = ((den > s.denAbove) | (den < s.denBelow)) & (t >= zero) &
                    (t <= splat4(s.bestT)) & (u >= zero) & (v >= zero) & (u + v <= splat4(1.0f));
  if (!any4(hit)) return;
  // Lanes in order; a later lane must still beat what an earlier one found.
  for (int lane = 0; lane < LANES; ++lane) {
    if (hit[lane] == 0) continue;
    const float tl = t[lane];
    const int face = b.face[lane];
    if (tl > s.bestT || (tl == s.bestT && face >= s.face)) continue;
    s.bestT = tl;
    s.face = face;
    s.u = u[lane];
    s.v = v[lane];
  }
}

void MeshIntersectionTester::testLeaf(Search& s, int leaf) const {
  const size_t k = static_cast<size_t>(leaf);
  const int first = mLeafStart[k], last = mLeafStart[k + 1];
  if (mBoxes.empty() || s.anyParallel) {
    for (int b = first; b < last; ++b) testBlock(s, mBlocks[static_cast<size_t>(b)]);
    return;
  }
  // The ray held in locals, as the block tests write to s.
  const Float4 o[3] = {s.o4[0], s.o4[1], s.o4[2]};
  const Float4 inverse[3] = {s.inverse4[0], s.inverse4[1], s.inverse4[2]};
  const int nearAt[3] = {s.nearAt[0], s.nearAt[1], s.nearAt[2]};
  const int farAt[3] = {s.farAt[0], s.farAt[1], s.farAt[2]};
  const Float4 zero = splat4(0.0f);
  for (int base = first & ~(LANES - 1); base < last; base += LANES) {
    // The blocks whose box the ray meets at or before the best hit.
    const float* box = &mBoxes[static_cast<size_t>(base / LANES)].corner[0][0][0];
    Float4 near = zero, far = splat4(s.bestT);
    for (int a = 0; a < 3; ++a) {
      near = max4(near, (load4(box + nearAt[a]) - o[a]) * inverse[a]);
      far = min4(far, (load4(box + farAt[a]) - o[a]) * inverse[a]);
    }
    unsigned lanes = laneBits(near <= far);
    if (base < first) lanes &= ~0u << (first - base);
    if (last - base < LANES) lanes &= (1u << (last - base)) - 1;
    for (int lane = 0; lanes != 0; ++lane, lanes >>= 1) {
      if (lanes & 1) testBlock(s, mBlocks[static_cast<size_t>(base + lane)]);
    }
  }
}

int MeshIntersectionTester::buildInner(int node, const float* centre, const float* half) {
  const int at = static_cast<int>(mInner.size());
  mInner.emplace_back();
  for (int a = 0; a < 3; ++a) mInner.back().centre[a] = centre[a];
  int child = node + 1;
  for (int k = 0; k < 8; ++k) {
    const int value = mNodes[static_cast<size_t>(child)];
    int entry = value;
    if (value > 0) {
      float childCentre[3], childHalf[3];
      for (int a = 0; a < 3; ++a) {
        const bool minus = (k >> (2 - a)) & 1;
        childHalf[a] = half[a] * 0.5f;
        childCentre[a] = centre[a] + (minus ? -childHalf[a] : childHalf[a]);
      }
      entry = buildInner(child, childCentre, childHalf);
    }
    mInner[static_cast<size_t>(at)].child[k] = entry;
    child += value > 0 ? value : 1;
  }
  Inner& inner = mInner[static_cast<size_t>(at)];
  for (unsigned order = 0; order < 8; ++order) {
    for (unsigned j = 0; j < 8; ++j) {
      if (inner.child[j ^ order] != 0) inner.occupied[order] |= 1u << j;
    }
  }
  return at;
}

namespace {

// An internal node being walked: per axis (lanes x, y, z) the ray's entry
// into (clamped at 0) and exit from the side of its split it meets first
// and the far side.
struct Frame {
  Float4 enterNear, enterFar;
  Float4 leaveNear, leaveFar;
};

// A cell still to visit: its node, where the ray enters it, and the frame of
// its parent with its side on each axis (bit 2 x, 1 y, 0 z; 1 the far side).
struct Pending {
  int node;
  float near;
  int frame;
  int sides;
};

// Per side bits, the lanes that take the far side.
const Mask4 kFarSides[8] = {{0, 0, 0, 0},  {0, 0, -1, 0},  {0, -1, 0, 0},  {0, -1, -1, 0},
                            {-1, 0, 0, 0}, {-1, 0, -1, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};

}  // namespace

// Depth first, nearest child first. On each axis the ray crosses a node's
// split plane (widened by the slack) once, so a child's slab interval is the
// node's, cut at that crossing; the children are taken in the order the
// ray's direction signs give (the near side of each plane first), which is
// the order the ray enters them. A face is held by every cell its bounds
// reach, so a hit found in one cell may lie beyond the next: a cell is
// skipped only when it starts beyond the best hit so far.
template <bool kParallel>
void MeshIntersectionTester::walk(Search& s, const float* rootLo, const float* rootHi) const {
  Frame frames[MAX_DEPTH_LIMIT + 1];
  Pending stack[8 * (MAX_DEPTH_LIMIT + 1)];
  const Float4 zero = splat4(0.0f);
  int depth = 0, top = 0;
  int node = 0;
  Float4 lo = max4(Float4{rootLo[0], rootLo[1], rootLo[2], 0.0f}, zero);
  Float4 hi = Float4{rootHi[0], rootHi[1], rootHi[2], 0.0f};
  for (;;) {
    const Inner& inner = mInner[static_cast<size_t>(node)];
    const Float4 centre = load4(inner.centre);
    Float4 splitNear = (centre + s.nearSlack4 - s.origin4) * s.inverse4xyz;
    Float4 splitFar = (centre - s.nearSlack4 - s.origin4) * s.inverse4xyz;
    if (kParallel) {
      for (int a = 0; a < 3; ++a) {
        if (!s.parallel[a]) continue;
        const float c = inner.centre[a];
        splitNear[a] = s.o[a] >= c - mSlack ? -kInfinity : kInfinity;
        splitFar[a] = s.o[a] <= c + mSlack ? kInfinity : -kInfinity;
      }
    }
    Frame& f = frames[depth];
    f.enterNear = lo;
    f.enterFar = max4(splitNear, zero);
    f.leaveNear = splitFar;
    f.leaveFar = hi;
    const Float4 eF = f.enterFar;
    // Child j in ray order, four at a time: j = 0..3 on the near side of x.
    const Float4 enterYZ =
        max4(Float4{lo[1], lo[1], eF[1], eF[1]}, Float4{lo[2], eF[2], lo[2], eF[2]});
    const Float4 leaveYZ = min4(Float4{splitFar[1], splitFar[1], hi[1], hi[1]},
                                Float4{splitFar[2], hi[2], splitFar[2], hi[2]});
    const Float4 best = splat4(s.bestT);
    float near[8];
    const Float4 nearA = max4(enterYZ, splat4(lo[0]));
    const Float4 nearB = max4(enterYZ, splat4(eF[0]));
    const Float4 farA = min4(leaveYZ, splat4(splitFar[0]));
    const Float4 farB = min4(leaveYZ, splat4(hi[0]));
    std::memcpy(near, &nearA, sizeof(nearA));
    std::memcpy(near + 4, &nearB, sizeof(nearB));
    unsigned bits = laneBits((nearA <= farA) & (nearA <= best)) |
                    laneBits((nearB <= farB) & (nearB <= best), 4);
    bits &= inner.occupied[s.order];
    // The nearest child next, the others pushed far to near.
    int next = 0, nextSides = 0, nextFrame = depth;
    if (bits != 0) {
      nextSides = __builtin_ctz(bits);
      next = inner.child[nextSides ^ static_cast<int>(s.order)];
      bits &= bits - 1;
    }
    while (bits != 0) {
      const int j = 31 - __builtin_clz(bits);
      bits &= ~(1u << j);
      Pending& p = stack[top++];
      p.node = inner.child[j ^ static_cast<int>(s.order)];
      p.near = near[j];
      p.frame = depth;
      p.sides = j;
    }
    // Leaves in turn until an internal node comes, skipping cells that start
    // beyond the best hit.
    for (;;) {
      if (next < 0) {
        testLeaf(s, ~next);
        next = 0;
      }
      if (next > 0) break;
      if (top == 0) return;
      const Pending& p = stack[--top];
      if (p.near > s.bestT) continue;
      next = p.node;
      nextSides = p.sides;
      nextFrame = p.frame;
    }
    node = next;
    const Frame& parent = frames[nextFrame];
    const Mask4 far = kFarSides[nextSides];
    lo = select4(far, parent.enterFar, parent.enterNear);
    hi = select4(far, parent.leaveFar, parent.leaveNear);
    depth = nextFrame + 1;
  }
}

bool MeshIntersectionTester::search(Search& s) const {
  if (mNodes.empty() || mNodes[0] == 0) return false;
  if (mNodes[0] < 0) {
    testLeaf(s, ~mNodes[0]);
    return s.face >= 0;
  }
  float lo[3], hi[3];
  float near = 0.0f, far = kInfinity;
  for (int a = 0; a < 3; ++a) {
    const float half = mSize[a] * 0.5f;
    const float low = mCentre[a] - half - mSlack, high = mCentre[a] + half + mSlack;
    if (s.parallel[a]) {
      if (s.o[a] < low || s.o[a] > high) return false;
      lo[a] = -kInfinity;
      hi[a] = kInfinity;
    } else {
      const float t1 = (low - s.o[a]) * s.inverse[a], t2 = (high - s.o[a]) * s.inverse[a];
      lo[a] = std::min(t1, t2);
      hi[a] = std::max(t1, t2);
      near = std::max(near, lo[a]);
      far = std::min(far, hi[a]);
    }
  }
  if (!(near <= far)) return false;
  if (s.anyParallel) {
    walk<true>(s, lo, hi);
  } else {
    walk<false>(s, lo, hi);
  }
  return s.face >= 0;
}

void MeshIntersectionTester::finish(const Search& s, Hit& hit) const {
  const FaceTexture& texture = mTextures[static_cast<size_t>(s.face)];
  hit.face = s.face;
  hit.t = s.bestT;
  hit.point =
      Vector3(s.o[0] + s.bestT * s.d[0], s.o[1] + s.bestT * s.d[1], s.o[2] + s.bestT * s.d[2]);
  for (int k = 0; k < 2; ++k) {
    hit.texCoord[k] = texture.t1[k] + s.u * texture.du[k] + s.v * texture.dv[k];
  }
}

bool MeshIntersectionTester::hitTest(const Vector3& origin, const Vector3& direction,
                                     int ignoreFace, bool inFrontOnly, Hit& hit) const {
  if (ignoreFace < TEST_ALL || ignoreFace > TEST_AGAINST || mNumFaces == 0 ||
      !usable(origin, direction)) {
    return false;
  }
  Search ahead(origin, direction, ignoreFace, mSlack);
  if (search(ahead)) {
    finish(ahead, hit);
    return true;
  }
  if (inFrontOnly) return false;
  // The nearest hit behind is the nearest ahead of the reversed ray, whose
  // faces are seen from the other side.
  Search behind(origin, -direction, swapAlongAgainst(ignoreFace), mSlack);
  if (!search(behind)) return false;
  finish(behind, hit);
  hit.t = -hit.t;
  return true;
}

namespace {

// The world ray in model space: the direction is the world direction's image,
// unit length, so "in front" keeps its meaning; a mirroring matrix turns
// every winding round, so the culling modes swap. False for a singular matrix
// or a ray that comes out unusable.
bool toModelSpace(const Ray& ray, const Matrix4* model, Vector3& origin, Vector3& direction,
                  int& mode) {
  origin = ray.getOrigin();
  direction = ray.getDirection();
  if (!usable(origin, direction)) return false;
  if (model == nullptr) return true;
  Matrix4 inverse;
  if (!inverse.invert(*model)) return false;
  origin = inverse.transformPoint(origin);
  direction = inverse.transformDirection(direction);
  const float length = direction.length();
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  direction = direction / length;
  if (vecmath_determinant3x3(inverse.get3x3().m) < 0.0f) mode = swapAlongAgainst(mode);
  return usable(origin, direction);
}

}  // namespace

int MeshIntersectionTester::hitTest(const Ray& ray, const Matrix4* model, Vector3* point,
                                    float* texCoord, bool inFrontOnly) const {
  Vector3 origin, direction;
  int mode = mIgnoreFace;
  if (mNumFaces == 0 || !toModelSpace(ray, model, origin, direction, mode)) return -1;
  Hit hit;
  if (!hitTest(origin, direction, mode, inFrontOnly, hit)) return -1;
  if (point != nullptr) *point = model != nullptr ? model->transformPoint(hit.point) : hit.point;
  if (texCoord != nullptr) {
    texCoord[0] = hit.texCoord[0];
    texCoord[1] = hit.texCoord[1];
  }
  return hit.face;
}

bool MeshIntersectionTester::getFaceHit(const Ray& ray, const Matrix4* model, int face,
                                        Vector3* point, float* texCoord) const {
  if (face < 0 || face >= mNumFaces) return false;
  Vector3 origin, direction;
  int mode = mIgnoreFace;
  if (!toModelSpace(ray, model, origin, direction, mode)) return false;
  const int lane = mFaceLane[static_cast<size_t>(face)];
  if (lane < 0) return false;
  const Block& b = mBlocks[static_cast<size_t>(lane / LANES)];
  const int l = lane % LANES;
  const float* o = origin.data();
  const float* d = direction.data();
  const float n[3] = {b.n[0][l], b.n[1][l], b.n[2][l]};
  const float den = dot(n, d);
  if (!(std::fabs(den) > kParallel)) return false;
  const float op[3] = {o[0] - b.p[0][l], o[1] - b.p[1][l], o[2] - b.p[2][l]};
  const float t = -dot(n, op) / den;
  const float w[3] = {op[0] + t * d[0], op[1] + t * d[1], op[2] + t * d[2]};
  const float fu[3] = {b.u[0][l], b.u[1][l], b.u[2][l]};
  const float fv[3] = {b.v[0][l], b.v[1][l], b.v[2][l]};
  const float u = dot(fu, w), v = dot(fv, w);
  const FaceTexture& texture = mTextures[static_cast<size_t>(face)];
  const float s = texture.t1[0] + u * texture.du[0] + v * texture.dv[0];
  const float r = texture.t1[1] + u * texture.du[1] + v * texture.dv[1];
  const Vector3 hit(o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]);
  // Far along a nearly parallel ray the numbers run out of range.
  if (!finite3(hit.data()) || !std::isfinite(s) || !std::isfinite(r)) return false;
  if (point != nullptr) *point = hit;
  if (texCoord != nullptr) {
    texCoord[0] = s;
    texCoord[1] = r;
  }
  return true;
}
