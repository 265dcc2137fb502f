/*
 * Stores a growable set of particles in per-particle blocks that Java may also hold. updateSize is
 * the single path that sizes blocks: it checks every size first, creates slot 0 when needed, sizes
 * each block to its largest use as reported by bytesNeeded, and marks the vertex buffers dirty.
 * Records are reached through reach and BlockLock, which lock array storage and check the size in
 * 64 bits. addParticleData records in mDataIndex and mIsAttribute whether a standard type lives in
 * a slot or a custom block, and getParticleData and recordBytes read that back. The integration
 * steps work in place on packed 3-float records.
 */
#include "particle/ParticleMesh.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "math/vecmath.h"
#include "resources/VertexBuffer.h"
#include "runtime/ByteBuffer.h"
#include "runtime/bootstrap.h"

namespace {

struct TypeInfo {
  const char* name;
  int components;
};

// Indexed by DataType, so the order has to match the enum from VELOCITY (0) to ACCELERATION (5);
// components count floats, so a CPU-only COLOR record takes 4 * 4 = 16 bytes.
constexpr TypeInfo kTypes[ParticleMesh::NUM_DATA_TYPES] = {
    {"a_ParticleVelocity", 3},    {"a_Color", 4},
    {"a_TexCoord0", 2},           {"a_ParticleTimeLeft", 1},
    {"a_ParticleWidthHeight", 2}, {"a_ParticleAcceleration", 3},
};

constexpr char kPositionName[] = "a_Position";
// Particles integrated per pass of the two kernels: the chunk's velocities
// are still in the first-level cache when the positions read them.
constexpr int kIntegrationChunk = 512;

// Bytes in native byte order: a direct Java buffer, or native memory when no
// VM is there. Null when they cannot be had.
SmartPointer<ByteBuffer> nativeOrderBytes(int bytes) {
  JNIEnv* env = bootstrap::getEnv();
  // A null env takes the native-memory path, which makes no JNI call.
  if (env == nullptr) return ByteBuffer::allocateNative(bytes);
  // With an exception pending no JNI call may be made, so no buffer is returned.
  if (env->ExceptionCheck()) return nullptr;
  SmartPointer<ByteBuffer> buffer = ByteBuffer::allocateDirect(bytes);
  // Java direct buffers start out big-endian; native order lets floats written here read back as
  // the same floats in Java.
  if (buffer) buffer->order(ByteBuffer::ORDER_NATIVE);
  return buffer;
}

// A Java allocation failed: its error is pending, and no JNI call may follow.
bool javaFailed() {
  JNIEnv* env = bootstrap::getEnv();
  return env != nullptr && env->ExceptionCheck();
}

// A block's bytes and size. Native memory and direct buffers are reached
// without a lock (theirs only counts); arrays and heap buffers are locked,
// and locked tells so.
unsigned char* reach(NativeBuffer* block, bool& locked, int64_t& size) {
  locked = false;
  if (block->getKind() == NativeBuffer::KIND_BYTE_BUFFER) {
    ByteBuffer* bytes = block->getByteBuffer().get();
    if (bytes == nullptr) return nullptr;
    // An array-backed heap buffer falls through to lockPtr, the same as the array kinds.
    if (!bytes->isArrayBacked()) {
      size = bytes->capacity();
      return static_cast<unsigned char*>(bytes->getPtr());
    }
  }
  auto* data = static_cast<unsigned char*>(block->lockPtr());
  if (data == nullptr) return nullptr;
  // The caller has to call unlockPtr when locked is set; BlockLock's destructor and moveDataTo
  // both do.
  locked = true;
  size = block->getSize();
  return data;
}

// Records never share bytes (a != b), and a block's bytes may sit at any
// address, so the words go through memcpy.
void swapRecords(unsigned char* x, unsigned char* y, size_t n) {
  size_t i = 0;
  // Copying goes in 8-byte words, then at most one 4-byte word, then single bytes: a 12-byte
  // position record takes one of each word, and 14 bytes leave 2 single bytes.
  for (; i + 8 <= n; i += 8) {
    uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    std::memcpy(x + i, &v, 8);
    std::memcpy(y + i, &u, 8);
  }
  if (i + 4 <= n) {
    uint32_t u, v;
    std::memcpy(&u, x + i, 4);
    std::memcpy(&v, y + i, 4);
    std::memcpy(x + i, &v, 4);
    std::memcpy(y + i, &u, 4);
    i += 4;
  }
  for (; i < n; ++i) std::swap(x[i], y[i]);
}

}  // namespace

ParticleMesh::BlockLock::BlockLock(NativeBuffer* block, int64_t recordBytes, int64_t count) {
  // Bad arguments leave get() null without reaching the block.
  if (block == nullptr || recordBytes < 1 || count < 0) return;
  bool locked = false;
  int64_t size = 0;
  unsigned char* data = reach(block, locked, size);
  if (data == nullptr) return;
  // The lock is kept even when the size check fails, so the destructor still releases it.
  if (locked) mLocked = block;
  // For count 100 and recordBytes 12, 1200 bytes are needed; a block of 1188 bytes leaves get()
  // null.
  if (size >= recordBytes * count) mData = data;
}

ParticleMesh::BlockLock::~BlockLock() {
  if (mLocked != nullptr) mLocked->unlockPtr();
}

float* ParticleMesh::BlockLock::floats() const {
  // An unaligned address yields null, so the integration steps skip the block.
  return reinterpret_cast<uintptr_t>(mData) % alignof(float) == 0 ? reinterpret_cast<float*>(mData)
                                                                  : nullptr;
}

// The infinite box is made once and set again by each successful updateSize.
ParticleMesh::ParticleMesh()
    : mInfiniteBounds(
          new AABB(Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), Vector3(FLT_MAX, FLT_MAX, FLT_MAX))) {}

ParticleMesh::~ParticleMesh() = default;

const char* ParticleMesh::getAttributeName(int type) {
  return type >= 0 && type < NUM_DATA_TYPES ? kTypes[type].name : nullptr;
}

int ParticleMesh::getComponents(int type) {
  return type >= 0 && type < NUM_DATA_TYPES ? kTypes[type].components : 0;
}

void ParticleMesh::setCount(int count) {
  mCount = count;
  // The draw range always covers exactly the live particles.
  setDrawIndexRange(0, count);
}

// A block can serve several slots or custom entries, so it needs its largest use: a block with
// stride 16 and also 8 bytes of custom data per particle needs 160 bytes for capacity 10.
int64_t ParticleMesh::bytesNeeded(const NativeBuffer* block, int64_t capacity) const {
  int64_t bytes = 0;
  for (int i = 0; i < getNumVertexBuffers(); ++i) {
    const VertexBuffer* buffer = getVertexData(i);
    if (buffer != nullptr && buffer->getBuffer().get() == block) {
      bytes = std::max(bytes, std::max(getStride(i), 0) * capacity);
    }
  }
  for (const CustomData& data : mCustomData) {
    if (data.block.get() == block) bytes = std::max(bytes, data.bytesPerParticle * capacity);
  }
  return bytes;
}

bool ParticleMesh::resizeBlock(NativeBuffer& block, int64_t bytes) {
  // Block sizes are ints, so anything beyond INT_MAX is refused before a cast could wrap.
  if (bytes < 0 || bytes > INT_MAX) return false;
  const int size = static_cast<int>(bytes);
  const int kind = block.getKind();
  // A block without storage gets fresh direct storage; otherwise realloc runs only when the size
  // differs.
  if (kind == NativeBuffer::KIND_NONE ||
      (kind == NativeBuffer::KIND_BYTE_BUFFER && !block.getByteBuffer())) {
    // realloc would make a big-endian buffer: Java stages read these as floats.
    SmartPointer<ByteBuffer> storage = nativeOrderBytes(size);
    if (!storage) return false;
    block.init(storage);
  } else if (block.getSize() != size) {
    block.realloc(size);
    // A failed Java allocation leaves its error pending, and no further JNI call may follow.
    if (javaFailed()) return false;
  }
  // This also catches a realloc that left the block smaller than asked.
  return block.getSize() >= size;
}

bool ParticleMesh::ensurePositionSlot() {
  // Slot 0 is created before any other slot by every add path here, so any slot means it exists.
  if (getNumVertexBuffers() > 0) return true;
  SmartPointer<NativeBuffer> block =
      NativeBuffer::wrapByteBuffer(nativeOrderBytes(mAllocated * POSITION_BYTES));
  if (!block) return false;
  // The entry is added only once, so a repeated call does not duplicate "a_Position".
  if (getEntryIndex(kPositionName) < 0) {
    addEntry(POSITION_SLOT, kPositionName, GL_FLOAT, 3, getStride(POSITION_SLOT));
    setEntrySemantics(getNumEntries() - 1, SEMANTICS_POSITION);
  }
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  buffer->setFloatData(block);
  setVertexData(POSITION_SLOT, buffer);
  return true;
}

bool ParticleMesh::updateSize(int capacity) {
  // A check failing here leaves blocks, capacity and count as they were: stride 12 with capacity
  // 200,000,000 gives 2.4e9 bytes, above INT_MAX.
  if (capacity < 0) return false;
  const int64_t wanted = capacity;
  // Every size is checked before anything changes.
  if (getNumVertexBuffers() == 0 && POSITION_BYTES * wanted > INT_MAX) return false;
  for (int i = 0; i < getNumVertexBuffers(); ++i) {
    if (getStride(i) * wanted > INT_MAX) return false;
  }
  for (const CustomData& data : mCustomData) {
    if (data.bytesPerParticle * wanted > INT_MAX) return false;
  }
  if (!ensurePositionSlot()) return false;
  bool held = true;
  // held stops both loops at the first block that cannot be sized, and mAllocated then keeps its
  // old value.
  for (int i = 0; i < getNumVertexBuffers() && held; ++i) {
    VertexBuffer* buffer = getVertexData(i);
    NativeBuffer* block = buffer != nullptr ? buffer->getBuffer().get() : nullptr;
    if (block == nullptr) continue;
    const int before = block->getSize();
    // bytesNeeded covers all uses of the block, so a shared block is sized only for its largest
    // one.
    held = resizeBlock(*block, bytesNeeded(block, wanted));
    // The GPU copy has the old size, and the draw range would pass it: also
    // a block that Java had sized already goes up again.
    if (held && (wanted != mAllocated || block->getSize() != before)) buffer->setDataDirty();
  }
  for (size_t i = 0; i < mCustomData.size() && held; ++i) {
    NativeBuffer* block = mCustomData[i].block.get();
    held = resizeBlock(*block, bytesNeeded(block, wanted));
  }
  if (!held) return false;
  mAllocated = capacity;
  // Particles past the new capacity drop out of the count and the draw range.
  if (mCount > capacity) setCount(capacity);
  // The bounds are infinite, so the mesh is never culled.
  setBoundingVolume(mInfiniteBounds);
  setMeshType(0);
  return true;
}

void ParticleMesh::init(int capacity) {
  // Only a successful resize empties the mesh.
  if (capacity < 0 || !updateSize(capacity)) return;
  setCount(0);
}

void ParticleMesh::init(const SmartPointer<NativeBuffer>& positions, int capacity) {
  if (!positions || capacity < 0) return;
  const int64_t wanted = capacity;
  if (POSITION_BYTES * wanted > INT_MAX) return;
  // Slot 0 is skipped because positions replaces it; updateSize, reached through init, checks and
  // sizes it.
  for (int i = 1; i < getNumVertexBuffers(); ++i) {
    if (getStride(i) * wanted > INT_MAX) return;
  }
  for (const CustomData& data : mCustomData) {
    if (data.bytesPerParticle * wanted > INT_MAX) return;
  }
  // One position entry: a second init replaces only the buffer.
  if (getEntryIndex(kPositionName) < 0) {
    addEntry(POSITION_SLOT, kPositionName, GL_FLOAT, 3, getStride(POSITION_SLOT));
    setEntrySemantics(getNumEntries() - 1, SEMANTICS_POSITION);
  }
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  buffer->setFloatData(positions);
  setVertexData(POSITION_SLOT, buffer);
  // This sizes the new position block together with every other block, then sets the count to 0.
  init(capacity);
}

int ParticleMesh::addParticle(const Vector3& position) {
  if (mCount >= mAllocated) {
    // Growth is by half: 10 becomes 15, and the +1 term gives 0 to 1 and 1 to 2.
    const int64_t grown = std::max<int64_t>(static_cast<int64_t>(mAllocated) * 3 / 2,
                                            static_cast<int64_t>(mCount) + 1);
    if (grown > INT_MAX || !updateSize(static_cast<int>(grown))) return -1;
  }
  const int index = mCount;
  const int stride = getStride(POSITION_SLOT);
  // Without a usable slot 0 the particle is still counted, and its position record keeps whatever
  // it held.
  if (const VertexBuffer* buffer = getVertexData(POSITION_SLOT);
      buffer != nullptr && stride >= POSITION_BYTES) {
    BlockLock lock(buffer->getBuffer().get(), stride, static_cast<int64_t>(index) + 1);
    if (lock.get() != nullptr) {
      const float xyz[3] = {position.x, position.y, position.z};
      // The offset is taken in 64 bits, the same as the size check in BlockLock.
      std::memcpy(lock.get() + static_cast<int64_t>(index) * stride, xyz, sizeof xyz);
    }
  }
  setCount(index + 1);
  return index;
}

int ParticleMesh::addParticles(int n) {
  if (n < 1) return -1;
  const int64_t count = static_cast<int64_t>(mCount) + n;
  if (count > INT_MAX) return -1;
  if (count > mAllocated) {
    // With 8 live particles, 10 allocated and n = 5, count is 13 and grown is max(15 * 3 / 2 = 22,
    // 13) = 22.
    const int64_t grown = std::max<int64_t>((static_cast<int64_t>(n) + mAllocated) * 3 / 2, count);
    if (grown > INT_MAX || !updateSize(static_cast<int>(grown))) return -1;
  }
  const int first = mCount;
  setCount(static_cast<int>(count));
  return first;
}

bool ParticleMesh::removeParticle(int index) {
  if (index < 0 || index >= mCount) return false;
  const int last = mCount - 1;
  // Swapping with the last particle keeps the records packed, but the particles lose their order;
  // the removed record ends up past the new count.
  if (index != last) moveDataTo(index, last);
  setCount(last);
  return index != last;
}

bool ParticleMesh::truncateParticles(int count) {
  // count equal to the particle count is refused as well, although it would change nothing.
  if (count < 0 || count >= mCount) return false;
  setCount(count);
  return true;
}

void ParticleMesh::moveDataTo(int a, int b) {
  // There is no upper bound against mCount; each block's own size check guards the access.
  if (a == b || a < 0 || b < 0) return;
  // For a = 3 and b = 9, records is 10, so a block of 12-byte records needs 120 bytes.
  const int64_t records = static_cast<int64_t>(std::max(a, b)) + 1;
  // Blocks are reached and their records prefetched in batches, then
  // swapped: the cache misses of the blocks overlap instead of following one
  // another.
  struct Pending {
    NativeBuffer* locked;  // to unlock after the swap, or null
    unsigned char* x;
    unsigned char* y;
    int bytes;
  };
  constexpr int kBatch = 8;
  Pending pending[kBatch];
  int held = 0;
  auto swapHeld = [&] {
    for (int i = 0; i < held; ++i) {
      swapRecords(pending[i].x, pending[i].y, static_cast<size_t>(pending[i].bytes));
      if (pending[i].locked != nullptr) pending[i].locked->unlockPtr();
    }
    held = 0;
  };
  auto take = [&](NativeBuffer* block, int bytes) {
    if (block == nullptr || bytes < 1) return;
    bool locked = false;
    int64_t size = 0;
    unsigned char* data = reach(block, locked, size);
    if (data == nullptr) return;
    // A block too small for both records is unlocked at once and left out of the swap.
    if (size < bytes * records) {
      if (locked) block->unlockPtr();
      return;
    }
    Pending& p = pending[held++];
    p = {locked ? block : nullptr, data + static_cast<int64_t>(a) * bytes,
         data + static_cast<int64_t>(b) * bytes, bytes};
    // The GCC/Clang builtin with a second argument of 1 prefetches for writing, since both records
    // are about to be overwritten.
    __builtin_prefetch(p.x, 1);
    __builtin_prefetch(p.y, 1);
    if (held == kBatch) swapHeld();
  };
  for (int i = 0; i < getNumVertexBuffers(); ++i) {
    const VertexBuffer* buffer = getVertexData(i);
    if (buffer != nullptr) take(buffer->getBuffer().get(), getStride(i));
  }
  for (const CustomData& data : mCustomData) take(data.block.get(), data.bytesPerParticle);
  // This swaps the last partial batch, or nothing when a full batch was just swapped.
  swapHeld();
}

SmartPointer<NativeBuffer> ParticleMesh::allocTypedBuffer(int bytes) {
  if (bytes < 0) return nullptr;
  const NativeBuffer* positions = getPositionData();
  const int kind = positions != nullptr ? positions->getKind() : NativeBuffer::KIND_NONE;
  // 64 bits keep bytes + 3 from overflowing near INT_MAX.
  const int64_t size = bytes;
  if (kind == NativeBuffer::KIND_FLOAT_ARRAY) {
    // Rounded up to whole floats: 10 bytes give 3 floats, that is 12 bytes.
    return NativeBuffer::allocateFloatArray(static_cast<int>((size + 3) / 4));
  }
  if (kind == NativeBuffer::KIND_SHORT_ARRAY) {
    // Rounded up to whole shorts: 10 bytes give 5 shorts.
    return NativeBuffer::allocateShortArray(static_cast<int>((size + 1) / 2));
  }
  SmartPointer<ByteBuffer> storage = nativeOrderBytes(bytes);
  return storage ? NativeBuffer::wrapByteBuffer(storage) : nullptr;
}

int ParticleMesh::addCustomAttribute(const SmartPointer<NativeBuffer>& block,
                                     const std::string& name, int semantics, int components) {
  if (!block || components < 1 || components > MAX_ATTRIBUTE_COMPONENTS) return -1;
  // Slot 0 is the positions', also for an attribute added before init.
  if (!ensurePositionSlot()) return -1;
  const int existing = getEntryIndex(name);
  // A name that already exists returns its slot without sizing or using the given block.
  if (existing >= 0) return getEntry(existing)->bufferIndex;
  const int slot = getNumVertexBuffers();
  if (getNumEntries() >= MAX_ENTRIES || slot >= MAX_SLOTS) return -1;
  const int64_t bytes = static_cast<int64_t>(components) * 4 * mAllocated;
  // The block is sized before it is registered, so a failure leaves the mesh unchanged.
  if (!resizeBlock(*block, std::max(bytes, bytesNeeded(block.get(), mAllocated)))) return -1;
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  buffer->setFloatData(block);
  setVertexData(slot, buffer);
  addEntry(slot, name, GL_FLOAT, components, 0);
  setEntrySemantics(getNumEntries() - 1, semantics);
  return slot;
}

int ParticleMesh::addCustomAttribute(const std::string& name, int semantics, int components) {
  if (components < 1 || components > MAX_ATTRIBUTE_COMPONENTS) return -1;
  const int existing = getEntryIndex(name);
  if (existing >= 0) return getEntry(existing)->bufferIndex;
  // Run before allocTypedBuffer so that slot 0 exists and decides the storage kind of the new
  // block.
  if (!ensurePositionSlot()) return -1;
  const int64_t bytes = static_cast<int64_t>(components) * 4 * mAllocated;
  if (bytes > INT_MAX) return -1;
  // A null block from allocTypedBuffer makes the call return -1.
  return addCustomAttribute(allocTypedBuffer(static_cast<int>(bytes)), name, semantics, components);
}

int ParticleMesh::addCustomData(const SmartPointer<NativeBuffer>& block, int bytesPerParticle) {
  if (!block || bytesPerParticle < 1) return -1;
  const int64_t bytes = static_cast<int64_t>(bytesPerParticle) * mAllocated;
  if (!resizeBlock(*block, std::max(bytes, bytesNeeded(block.get(), mAllocated)))) return -1;
  // Nothing here removes entries, so a returned index stays valid.
  mCustomData.push_back(CustomData{block, bytesPerParticle});
  return static_cast<int>(mCustomData.size()) - 1;
}

int ParticleMesh::addCustomData(int bytesPerParticle) {
  if (bytesPerParticle < 1) return -1;
  const int64_t bytes = static_cast<int64_t>(bytesPerParticle) * mAllocated;
  if (bytes > INT_MAX) return -1;
  return addCustomData(allocTypedBuffer(static_cast<int>(bytes)), bytesPerParticle);
}

void ParticleMesh::addParticleData(int type, const SmartPointer<NativeBuffer>& block,
                                   bool asAttribute) {
  // A type is added only once: a non-negative mDataIndex marks it as present.
  if (type < 0 || type >= NUM_DATA_TYPES || mDataIndex[type] >= 0 || !block) return;
  const int components = kTypes[type].components;
  const int index = asAttribute
                        ? addCustomAttribute(block, kTypes[type].name, SEMANTICS_NONE, components)
                        : addCustomData(block, components * 4);
  if (index < 0) return;
  // The index means a slot or a custom data entry depending on mIsAttribute, which
  // getParticleData, recordBytes and setParticleDataDirty all read.
  mDataIndex[type] = index;
  mIsAttribute[type] = asAttribute;
}

void ParticleMesh::addParticleData(int type, bool asAttribute) {
  if (type < 0 || type >= NUM_DATA_TYPES || mDataIndex[type] >= 0) return;
  // The empty block is grown by addCustomAttribute or addCustomData to components * 4 * mAllocated
  // bytes.
  addParticleData(type, allocTypedBuffer(0), asAttribute);
}

NativeBuffer* ParticleMesh::getParticleData(int type) const {
  const int index = getDataIndex(type);
  if (index < 0) return nullptr;
  if (mIsAttribute[type]) {
    const VertexBuffer* buffer = getVertexData(index);
    return buffer != nullptr ? buffer->getBuffer().get() : nullptr;
  }
  return getCustomData(index);
}

NativeBuffer* ParticleMesh::getPositionData() const {
  const VertexBuffer* buffer = getVertexData(POSITION_SLOT);
  return buffer != nullptr ? buffer->getBuffer().get() : nullptr;
}

NativeBuffer* ParticleMesh::getCustomData(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mCustomData.size()) return nullptr;
  return mCustomData[static_cast<size_t>(index)].block.get();
}

int ParticleMesh::getCustomDataBytesPerParticle(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mCustomData.size()) return 0;
  return mCustomData[static_cast<size_t>(index)].bytesPerParticle;
}

int ParticleMesh::getDataIndex(int type) const {
  return type >= 0 && type < NUM_DATA_TYPES ? mDataIndex[type] : -1;
}

bool ParticleMesh::isAttribute(int type) const {
  return getDataIndex(type) >= 0 && mIsAttribute[type];
}

int ParticleMesh::recordBytes(int type) const {
  const int index = getDataIndex(type);
  if (index < 0) return 0;
  // An attribute record is its slot's stride; CPU-only data uses its bytesPerParticle.
  return mIsAttribute[type] ? getStride(index) : getCustomDataBytesPerParticle(index);
}

void ParticleMesh::setParticleDataDirty(int type) {
  // CPU-only types are never uploaded, so they have no buffer to mark.
  if (isAttribute(type)) setCustomAttributeDirty(mDataIndex[type]);
}

void ParticleMesh::setCustomAttributeDirty(int slot) {
  if (VertexBuffer* buffer = getVertexData(slot)) buffer->setDataDirty();
}

namespace {

// A block of packed 3-float records, locked for count of them.
struct Vectors {
  ParticleMesh::BlockLock lock;
  Vectors(NativeBuffer* block, int recordBytes, int count)
      : lock(recordBytes == 12 ? block : nullptr, 12, count) {}
  float* get() const { return lock.floats(); }
};

}  // namespace

void ParticleMesh::calculateVelocity(float dt) {
  // A NaN or infinite dt, or an empty mesh, changes nothing.
  if (!std::isfinite(dt) || mCount <= 0) return;
  Vectors velocity(getParticleData(VELOCITY), recordBytes(VELOCITY), mCount);
  Vectors acceleration(getParticleData(ACCELERATION), recordBytes(ACCELERATION), mCount);
  if (velocity.get() == nullptr || acceleration.get() == nullptr) return;
  const float s[3] = {dt, dt, dt};
  // s repeats dt for each of the three components, and the result overwrites the velocity records
  // in place.
  vecmath_mulV3V3add3_array(velocity.get(), acceleration.get(), s, velocity.get(), mCount);
}

void ParticleMesh::calculatePosition(float dt) {
  if (!std::isfinite(dt) || mCount <= 0) return;
  Vectors position(getPositionData(), getStride(POSITION_SLOT), mCount);
  Vectors velocity(getParticleData(VELOCITY), recordBytes(VELOCITY), mCount);
  if (position.get() == nullptr || velocity.get() == nullptr) return;
  const float s[3] = {dt, dt, dt};
  // The same kernel runs over positions with the velocity records as its input.
  vecmath_mulV3V3add3_array(position.get(), velocity.get(), s, position.get(), mCount);
}

void ParticleMesh::calculateVelocityAndPosition(float dt) {
  if (!std::isfinite(dt) || mCount <= 0) return;
  Vectors position(getPositionData(), getStride(POSITION_SLOT), mCount);
  Vectors velocity(getParticleData(VELOCITY), recordBytes(VELOCITY), mCount);
  Vectors acceleration(getParticleData(ACCELERATION), recordBytes(ACCELERATION), mCount);
  float* p = position.get();
  float* v = velocity.get();
  const float* a = acceleration.get();
  if (p == nullptr || v == nullptr || a == nullptr) return;
  const float s[3] = {dt, dt, dt};
  // For 1300 particles the chunks hold 512, 512 and 276 particles, and the second one starts at
  // float 1536.
  for (int first = 0; first < mCount; first += kIntegrationChunk) {
    const int n = std::min(kIntegrationChunk, mCount - first);
    const int offset = first * 3;
    vecmath_mulV3V3add3_array(v + offset, a + offset, s, v + offset, n);
    // Velocities are updated first within each chunk, so positions use the new velocity.
    vecmath_mulV3V3add3_array(p + offset, v + offset, s, p + offset, n);
  }
}
