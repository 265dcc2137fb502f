#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/AABB.h"
#include "math/Vector3.h"
#include "resources/Mesh.h"
#include "runtime/NativeBuffer.h"
#include "runtime/SmartPointer.h"

// A mesh of points holding a growable set of particles. Every particle has a
// position (slot 0, "a_Position", 12 bytes a record); further per-particle
// data is added on demand, either as a vertex attribute in a slot of its own
// or as a CPU-only block for the particle stages. Every block is a tightly
// packed array indexed by particle, sized for the allocated capacity.
//
// Java holds peers of the blocks and may resize or share them, so whatever
// touches records locks each block and checks, in 64 bits, that it holds the
// records first; a block that does not is skipped. Used on the application
// thread; uploads go through the vertex buffers' dirty flags.
class ParticleMesh : public Mesh {
  TAVRIN_NATIVE_CLASS(ParticleMesh)

  // The standard per-particle data types.
  enum DataType {
    VELOCITY = 0,
    COLOR = 1,
    TEXCOORD = 2,
    TIME_LEFT = 3,
    WIDTH_HEIGHT = 4,
    ACCELERATION = 5,
    NUM_DATA_TYPES = 6
  };
  static constexpr int POSITION_SLOT = 0;
  static constexpr int POSITION_BYTES = 12;
  static constexpr int MAX_ATTRIBUTE_COMPONENTS = 16;

  // A CPU-only block and its bytes per particle.
  struct CustomData {
    SmartPointer<NativeBuffer> block;
    int bytesPerParticle;
  };

  // A block's bytes for the records 0 .. count-1 of recordBytes each: get()
  // is null when the block is null, cannot be reached, or is too small
  // (counted in 64 bits). Arrays and heap buffers are locked until it goes;
  // native memory and direct buffers need no lock.
  class BlockLock {
   public:
    BlockLock(NativeBuffer* block, int64_t recordBytes, int64_t count);
    ~BlockLock();
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    unsigned char* get() const { return mData; }
    // The bytes as floats; null as get(), or when they are not float-aligned.
    float* floats() const;

   private:
    NativeBuffer* mLocked = nullptr;  // to unlock, or null
    unsigned char* mData = nullptr;
  };

  ParticleMesh();
  ~ParticleMesh() override;

  // The attribute name and floats per particle of a type; null and 0 for
  // another number.
  static const char* getAttributeName(int type);
  static int getComponents(int type);

  // Sizes the mesh for capacity particles and empties it (count 0, draw range
  // (0, 0)). A negative capacity or one whose blocks cannot be had changes nothing.
  void init(int capacity);
  // The same over the given position block, which replaces slot 0's buffer.
  // Null positions change nothing.
  void init(const SmartPointer<NativeBuffer>& positions, int capacity);
  // Resizes every block for capacity particles (creating the position slot
  // when the mesh has none) and marks the resized vertex buffers dirty. False,
  // with the capacity kept, when a block would pass the int range or cannot be
  // sized. A count above the new capacity is cut to it.
  bool updateSize(int capacity);

  // The new particle's index; -1 when the mesh cannot grow for it.
  int addParticle(const Vector3& position);
  // n more particles whose records keep what their blocks held; the first new
  // index, or -1 for n < 1 or when the mesh cannot grow for them.
  int addParticles(int n);
  // Moves the last particle into index. True only when a particle was moved
  // there; removing the last one answers false although it was removed.
  bool removeParticle(int index);
  // Drops the particles from count on (their records stay in the blocks), with
  // one change of the draw range. False, changing nothing, unless 0 <= count <
  // the particle count.
  bool truncateParticles(int count);
  // Swaps the records a and b of every block.
  void moveDataTo(int a, int b);

  // Adds a standard type once, as attribute or as CPU-only data over the
  // block (or a new one of slot 0's storage kind). Null blocks, unknown types
  // and types already added change nothing.
  void addParticleData(int type, const SmartPointer<NativeBuffer>& block, bool asAttribute);
  void addParticleData(int type, bool asAttribute);
  // A new block of bytes, of the same storage kind as slot 0's block; byte
  // buffers are direct and in native byte order (native memory without a VM).
  SmartPointer<NativeBuffer> allocTypedBuffer(int bytes);

  // A float attribute of components (1 to 16) in a new slot over the block;
  // returns the slot, that of an existing entry of the name, or -1 (bad
  // arguments, no entry or slot left, a block that cannot be sized).
  int addCustomAttribute(const SmartPointer<NativeBuffer>& block, const std::string& name,
                         int semantics, int components);
  int addCustomAttribute(const std::string& name, int semantics, int components);
  // A CPU-only block of bytesPerParticle (at least 1); its index or -1.
  int addCustomData(const SmartPointer<NativeBuffer>& block, int bytesPerParticle);
  int addCustomData(int bytesPerParticle);

  // The type's block, or null when the type was not added.
  NativeBuffer* getParticleData(int type) const;
  // Slot 0's block, or null.
  NativeBuffer* getPositionData() const;
  int getNumCustomData() const { return static_cast<int>(mCustomData.size()); }
  // Null and 0 out of range.
  NativeBuffer* getCustomData(int index) const;
  int getCustomDataBytesPerParticle(int index) const;
  // The slot (attribute) or custom data index of a type; -1 while absent.
  int getDataIndex(int type) const;
  bool isAttribute(int type) const;

  // Marks an attribute type's (a slot's, slot 0's) buffer for upload; nothing
  // for CPU-only data.
  void setParticleDataDirty(int type);
  void setCustomAttributeDirty(int slot);
  void setPositionDataDirty() { setCustomAttributeDirty(POSITION_SLOT); }

  // One semi-implicit Euler step over the live particles: velocity +=
  // acceleration * dt, position += velocity * dt. Missing data, a block too
  // small, or a dt that is not finite changes nothing. No buffer is marked dirty.
  void calculateVelocity(float dt);
  void calculatePosition(float dt);
  void calculateVelocityAndPosition(float dt);

  int getNumParticles() const { return mCount; }
  int getNumAllocatedParticles() const { return mAllocated; }

 private:
  // Slot 0 with its "a_Position" entry over a new block of allocated records;
  // false when the block cannot be had.
  bool ensurePositionSlot();
  // Bytes a block needs for capacity particles over all its uses in the mesh.
  int64_t bytesNeeded(const NativeBuffer* block, int64_t capacity) const;
  // Resizes to bytes; a byte-buffer block without storage gets a direct one
  // in native byte order. True when the block then holds bytes.
  bool resizeBlock(NativeBuffer& block, int64_t bytes);
  // The record size of a type's block, 0 while absent.
  int recordBytes(int type) const;
  void setCount(int count);

  int mCount = 0;
  int mAllocated = 0;
  std::vector<CustomData> mCustomData;
  int mDataIndex[NUM_DATA_TYPES] = {-1, -1, -1, -1, -1, -1};
  bool mIsAttribute[NUM_DATA_TYPES] = {};
  // Never culled: shared by every update.
  SmartPointer<AABB> mInfiniteBounds;
};
