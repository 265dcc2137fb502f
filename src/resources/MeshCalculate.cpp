// The mesh's derived data: bounds, normals, tangent frames. Hot loops over
// whole meshes: flat, no allocation, every access inside the data blocks.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "math/AABB.h"
#include "resources/Mesh.h"

// The per-triangle bodies are inlined into each triangle walk: a call per
// triangle costs more than the body's arithmetic.
#define TAVRIN_INLINE __attribute__((always_inline))

namespace {

const char* const kPosition = "a_Position";
const char* const kNormal = "a_Normal";
const char* const kTexCoord = "a_TexCoord0";
const char* const kTangent = "a_Tangent";
const char* const kBitangent = "a_Bitangent";

const std::string& orDefault(const std::string& name, const std::string& fallback) {
  return name.empty() ? fallback : name;
}

// A data block held locked for the length of a calculation.
class BlockLock {
 public:
  BlockLock() = default;
  ~BlockLock() {
    if (mPtr != nullptr) mBlock->unlockPtr();
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

  // Null when the bytes cannot be reached.
  void* acquire(NativeBuffer* block) {
    mBlock = block;
    mPtr = block->lockPtr();
    mSize = mPtr != nullptr ? block->getSize() : 0;
    return mPtr;
  }
  int size() const { return mSize; }

 private:
  NativeBuffer* mBlock = nullptr;
  void* mPtr = nullptr;
  int mSize = 0;
};

// One attribute's floats: vertex k's first component at base[k * stride].
// count holds the vertices whose `components` floats lie wholly inside the block.
struct Attribute {
  float* base = nullptr;
  int64_t stride = 0;  // in floats
  uint32_t count = 0;
};

struct Indices {
  const uint16_t* data = nullptr;
  int count = 0;
};

inline float dot(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void scale(float* v, float s) {
  v[0] *= s;
  v[1] *= s;
  v[2] *= s;
}

inline void add(float* o, const float* v) {
  o[0] += v[0];
  o[1] += v[1];
  o[2] += v[2];
}

inline bool usableLength2(float length2) {
  return length2 > 0.0f && length2 <= FLT_MAX;
}

// v / |v|; a zero (or not finite) vector stays as it is.
inline void normalizeGuarded(float* v) {
  float length2 = dot(v, v);
  if (!usableLength2(length2)) return;
  float inverse = 1.0f / std::sqrt(length2);
  v[0] *= inverse;
  v[1] *= inverse;
  v[2] *= inverse;
}

// Calls f(a, b, c) for every triangle of a triangle list (type 4) or strip
// (type 5) over n indices, idx(i) giving index i. Strip triangles alternate
// their winding; a strip triangle with two equal indices is skipped.
template <class Index, class F>
void forEachTriangle(int meshType, int n, Index idx, F f) {
  if (meshType == 4) {
    for (int i = 0; i + 2 < n; i += 3) f(idx(i), idx(i + 1), idx(i + 2));
  } else if (meshType == 5) {
    for (int j = 0; j + 2 < n; ++j) {
      uint32_t a = idx(j), b = idx(j + 1), c = idx(j + 2);
      if (a == b || b == c || a == c) continue;
      if (j & 1) {
        f(c, b, a);
      } else {
        f(a, b, c);
      }
    }
  }
}

template <class F>
void forEachTriangle(int meshType, const Indices* indices, uint32_t vertices, F f) {
  if (indices != nullptr) {
    const uint16_t* data = indices->data;
    forEachTriangle(
        meshType, indices->count, [data](int i) -> uint32_t { return data[i]; }, f);
  } else {
    int n = static_cast<int>(std::min<uint32_t>(vertices, INT32_MAX));
    forEachTriangle(
        meshType, n, [](int i) { return static_cast<uint32_t>(i); }, f);
  }
}

// The locked attributes and indices of one calculation.
class MeshAccess {
 public:
  explicit MeshAccess(const Mesh& mesh) : mMesh(mesh) {}

  // Looks the named entry up and locks its block; false when it cannot be
  // read as `components` floats per vertex.
  bool attribute(const std::string& name, int components, Attribute& out) {
    int index = mMesh.getEntryIndex(name);
    const MeshEntry* entry = mMesh.getEntry(index);
    if (entry == nullptr) return false;
    const VertexBuffer* buffer = mMesh.getVertexData(entry->bufferIndex);
    int stride = mMesh.getStride(entry->bufferIndex);
    if (buffer == nullptr || !buffer->getBuffer()) return false;
    if (stride < 4 || stride % 4 != 0 || entry->offset < 0 || entry->offset % 4 != 0) return false;
    int64_t size = 0;
    void* bytes = lock(buffer->getBuffer().get(), size);
    // Floats are read in place: the block must start on a float.
    if (bytes == nullptr || reinterpret_cast<uintptr_t>(bytes) % 4 != 0) return false;
    int64_t need = static_cast<int64_t>(entry->offset) + components * 4;
    out.base = reinterpret_cast<float*>(static_cast<char*>(bytes) + entry->offset);
    out.stride = stride / 4;
    out.count = size >= need ? static_cast<uint32_t>((size - need) / stride + 1) : 0;
    return true;
  }

  // The index buffer's data; false when there is an index buffer whose data
  // cannot be read (then nothing is computed). found tells whether there is one.
  bool indices(bool requireShorts, Indices& out, bool& found) {
    const SmartPointer<VertexBuffer>& buffer = mMesh.getIndices();
    found = static_cast<bool>(buffer);
    if (!found) return true;
    if (!buffer->getBuffer()) return false;
    if (requireShorts && buffer->getPrecision() != GL_SHORT &&
        buffer->getPrecision() != GL_UNSIGNED_SHORT) {
      out.count = 0;
      return true;
    }
    int64_t size = 0;
    void* bytes = lock(buffer->getBuffer().get(), size);
    if (bytes == nullptr || reinterpret_cast<uintptr_t>(bytes) % 2 != 0) return false;
    out.data = static_cast<const uint16_t*>(bytes);
    out.count = static_cast<int>(size / 2);
    return true;
  }

 private:
  void* lock(NativeBuffer* block, int64_t& size) {
    if (mLockCount == kMaxLocks) return nullptr;
    BlockLock& held = mLocks[mLockCount++];
    void* bytes = held.acquire(block);
    size = held.size();
    return bytes;
  }

  // Five attributes and the indices at most; released in reverse.
  static constexpr int kMaxLocks = 6;
  const Mesh& mMesh;
  BlockLock mLocks[kMaxLocks];
  int mLockCount = 0;
};

}  // namespace

void Mesh::calculateAABB() {
  int entry = getEntryBySemantics(SEMANTICS_POSITION);
  calculateAABB(entry >= 0 ? mEntries[static_cast<size_t>(entry)].name : std::string(kPosition));
}

void Mesh::calculateAABB(const std::string& name) {
  MeshAccess access(*this);
  Attribute p;
  Indices indices;
  bool indexed = false;
  if (!access.attribute(name, 3, p) || !access.indices(false, indices, indexed)) return;

  float mn[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
  float mx[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  auto add = [&mn, &mx](const float* v) {
    for (int a = 0; a < 3; ++a) {
      mn[a] = v[a] < mn[a] ? v[a] : mn[a];
      mx[a] = v[a] > mx[a] ? v[a] : mx[a];
    }
  };
  int first = 0, count = 0;
  getEffectiveDrawIndexRange(first, count);
  if (indexed && first == 0 && count == indices.count) {
    // Every index drawn: every vertex of the block counts.
    const float* v = p.base;
    for (uint32_t k = 0; k < p.count; ++k, v += p.stride) add(v);
  } else if (indexed) {
    // The range is inside the indices; the walk ends at the first index past the data.
    for (int i = first; i < first + count; ++i) {
      uint32_t k = indices.data[i];
      if (k >= p.count) break;
      add(p.base + k * p.stride);
    }
  } else {
    for (int64_t k = first; k < static_cast<int64_t>(first) + count && k < p.count; ++k) {
      add(p.base + k * p.stride);
    }
  }
  SmartPointer<AABB> box = new AABB(Vector3(mn[0], mn[1], mn[2]), Vector3(mx[0], mx[1], mx[2]));
  mBoundingVolume = box;
  notifyChange(MESH_BOUNDS_CHANGED);
}

void Mesh::calculateNormals(const std::string& positionName, const std::string& normalName) {
  MeshAccess access(*this);
  Attribute p, n;
  Indices indices;
  bool indexed = false;
  if (!access.attribute(orDefault(positionName, kPosition), 3, p) ||
      !access.attribute(orDefault(normalName, kNormal), 3, n) ||
      !access.indices(true, indices, indexed)) {
    return;
  }

  float* out = n.base;
  for (uint32_t k = 0; k < n.count; ++k, out += n.stride) out[0] = out[1] = out[2] = 0.0f;

  const uint32_t limit = std::min(p.count, n.count);
  const float* pos = p.base;
  const int64_t ps = p.stride;
  float* nrm = n.base;
  const int64_t ns = n.stride;
  forEachTriangle(mMeshType, indexed ? &indices : nullptr, limit,
                  [=](uint32_t a, uint32_t b, uint32_t c) TAVRIN_INLINE {
                    if (a >= limit || b >= limit || c >= limit) return;
                    const float* p0 = pos + a * ps;
                    const float* p1 = pos + b * ps;
                    const float* p2 = pos + c * ps;
                    float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
                    float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
                    float f[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                  e1[0] * e2[1] - e1[1] * e2[0]};
                    float length2 = dot(f, f);
                    // A face without area has no direction: it adds nothing.
                    if (!usableLength2(length2)) return;
                    scale(f, 1.0f / std::sqrt(length2));
                    add(nrm + a * ns, f);
                    add(nrm + b * ns, f);
                    add(nrm + c * ns, f);
                  });

  out = n.base;
  for (uint32_t k = 0; k < n.count; ++k, out += n.stride) normalizeGuarded(out);
}

void Mesh::calculateTangentsBitangents(const std::string& positionName,
                                       const std::string& normalName,
                                       const std::string& texCoordName,
                                       const std::string& tangentName,
                                       const std::string& bitangentName) {
  // Points, lines and fans have no tangent frame here.
  if ((mMeshType >= 0 && mMeshType <= 3) || mMeshType == 6) return;
  MeshAccess access(*this);
  Attribute p, n, uv, t, b;
  Indices indices;
  bool indexed = false;
  if (!access.attribute(orDefault(positionName, kPosition), 3, p) ||
      !access.attribute(orDefault(normalName, kNormal), 3, n) ||
      !access.attribute(orDefault(texCoordName, kTexCoord), 2, uv) ||
      !access.attribute(orDefault(tangentName, kTangent), 3, t) ||
      !access.attribute(orDefault(bitangentName, kBitangent), 3, b) ||
      !access.indices(true, indices, indexed)) {
    return;
  }
  const uint32_t count = std::min({p.count, n.count, uv.count, t.count, b.count});
  for (uint32_t k = 0; k < count; ++k) {
    float* tk = t.base + k * t.stride;
    float* bk = b.base + k * b.stride;
    tk[0] = tk[1] = tk[2] = 0.0f;
    bk[0] = bk[1] = bk[2] = 0.0f;
  }

  forEachTriangle(mMeshType, indexed ? &indices : nullptr, count,
                  [&](uint32_t i0, uint32_t i1, uint32_t i2) TAVRIN_INLINE {
                    if (i0 >= count || i1 >= count || i2 >= count) return;
                    const float* p0 = p.base + i0 * p.stride;
                    const float* p1 = p.base + i1 * p.stride;
                    const float* p2 = p.base + i2 * p.stride;
                    const float* w0 = uv.base + i0 * uv.stride;
                    const float* w1 = uv.base + i1 * uv.stride;
                    const float* w2 = uv.base + i2 * uv.stride;
                    float ds1 = w1[0] - w0[0], dt1 = w1[1] - w0[1];
                    float ds2 = w2[0] - w0[0], dt2 = w2[1] - w0[1];
                    float det = ds1 * dt2 - ds2 * dt1;
                    if (det == 0.0f) return;
                    float r = 1.0f / det;
                    float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
                    float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
                    float tan[3], bit[3];
                    for (int a = 0; a < 3; ++a) {
                      tan[a] = (dt2 * e1[a] - dt1 * e2[a]) * r;
                      bit[a] = (ds1 * e2[a] - ds2 * e1[a]) * r;
                    }
                    float tt = dot(tan, tan), bb = dot(bit, bit);
                    // A direction that comes out zero or not finite would spoil all three vertices.
                    if (!usableLength2(tt) || !usableLength2(bb)) return;
                    scale(tan, 1.0f / std::sqrt(tt));
                    scale(bit, 1.0f / std::sqrt(bb));
                    add(t.base + i0 * t.stride, tan);
                    add(t.base + i1 * t.stride, tan);
                    add(t.base + i2 * t.stride, tan);
                    add(b.base + i0 * b.stride, bit);
                    add(b.base + i1 * b.stride, bit);
                    add(b.base + i2 * b.stride, bit);
                  });

  for (uint32_t k = 0; k < count; ++k) {
    const float* nk = n.base + k * n.stride;
    float* tk = t.base + k * t.stride;
    float* bk = b.base + k * b.stride;
    // Gram-Schmidt against the normal, then the bitangent against the
    // tangent; a zero tangent leaves the bitangent as it is.
    float nt = dot(nk, tk), nb = dot(nk, bk);
    for (int a = 0; a < 3; ++a) {
      tk[a] -= nt * nk[a];
      bk[a] -= nb * nk[a];
    }
    float tt = dot(tk, tk);
    if (usableLength2(tt)) {
      float s = dot(tk, bk) / tt;
      for (int a = 0; a < 3; ++a) bk[a] -= s * tk[a];
    }
    normalizeGuarded(tk);
    normalizeGuarded(bk);
  }
}
