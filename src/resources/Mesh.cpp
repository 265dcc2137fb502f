/*
 * Keeps a mesh's vertex buffer slots, attribute entries, index buffer, draw range and picking
 * tester consistent. Slots grow on demand up to MAX_SLOTS, and each added entry adds its bytes to
 * its slot's stride. A held buffer is registered as a monitored change source when set and
 * unregistered when replaced, and onNotifySourceChange relays its changes as MESH_BOUNDS_CHANGED
 * or MESH_CHANGED. Picking calls go to a MeshIntersectionTester created on the first
 * buildMetadata; the octree settings stored here are pushed to it on each build.
 */
#include "resources/Mesh.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "resources/ShaderMapping.h"

namespace {

// Keeps stride sums within int: a stride of INT_MAX - 4 plus four floats (16 bytes) yields INT_MAX
// rather than wrapping.
int saturate(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Mesh::~Mesh() = default;

bool Mesh::growSlots(int index) {
  if (index < 0 || index >= MAX_SLOTS) return false;
  // Only grows; new slots start with stride 0 and no buffer. Index 3 on a one-slot mesh makes four
  // slots.
  if (static_cast<size_t>(index) >= mSlots.size()) mSlots.resize(static_cast<size_t>(index) + 1);
  return true;
}

void Mesh::replaceBuffer(SmartPointer<VertexBuffer>& held, const SmartPointer<VertexBuffer>& buffer,
                         int type) {
  // Keep the old one alive until it is no longer watched.
  SmartPointer<VertexBuffer> old = held;
  // The old buffer is unregistered before held changes, so later changes of that buffer are not
  // relayed.
  if (old) removeMonitoredSource(old.get());
  held = buffer;
  if (buffer) {
    buffer->setType(type);
    buffer->flagForGpuMem();
    addMonitoredSource(buffer.get());
  }
  // Raised even when the buffer is null or unchanged.
  notifyChange(MESH_CHANGED);
}

void Mesh::setVertexData(int index, const SmartPointer<VertexBuffer>& buffer) {
  if (!growSlots(index)) return;
  replaceBuffer(mSlots[static_cast<size_t>(index)].buffer, buffer, VertexBuffer::TYPE_VERTEX);
}

void Mesh::setIndices(const SmartPointer<VertexBuffer>& buffer) {
  replaceBuffer(mIndices, buffer, VertexBuffer::TYPE_INDEX);
}

VertexBuffer* Mesh::getVertexData(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mSlots.size()) return nullptr;
  return mSlots[static_cast<size_t>(index)].buffer.get();
}

void Mesh::setStride(int index, int stride) {
  if (!growSlots(index)) return;
  mSlots[static_cast<size_t>(index)].stride = stride;
  notifyChange(MESH_CHANGED);
}

int Mesh::getStride(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mSlots.size()) return 0;
  return mSlots[static_cast<size_t>(index)].stride;
}

void Mesh::addEntry(int bufferIndex, const std::string& name, int type, int size, int offset) {
  // A dropped entry adds nothing, yet MESH_CHANGED below is still raised.
  if (mEntries.size() < MAX_ENTRIES && growSlots(bufferIndex)) {
    // Registers the name's custom code; getEntryIndex later finds the entry by this code.
    int mapping = ShaderMapping::addCustomMapping(name);
    VertexBufferSlot& slot = mSlots[static_cast<size_t>(bufferIndex)];
    mEntries.push_back(MeshEntry{name, bufferIndex, mapping, size, offset, type, SEMANTICS_NONE});
    // Grows the stride by the entry's bytes: size 3 of GL_FLOAT adds 3 * 4 = 12. The stored offset
    // is not checked against it.
    slot.stride = saturate(static_cast<int64_t>(slot.stride) +
                           static_cast<int64_t>(size) * getComponentBytes(type));
  }
  notifyChange(MESH_CHANGED);
}

void Mesh::clearEntries() {
  mEntries.clear();
  // Strides come only from entries, so they are reset along with them; the buffers remain in their
  // slots.
  for (VertexBufferSlot& slot : mSlots) slot.stride = 0;
  notifyChange(MESH_CHANGED);
}

const MeshEntry* Mesh::getEntry(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mEntries.size()) return nullptr;
  return &mEntries[static_cast<size_t>(index)];
}

int Mesh::getEntryIndex(const std::string& name) const {
  // Attribute names always have custom codes; the Java table answers them,
  // and without a VM the registry does.
  int mapping = ShaderMapping::getMapping(name);
  // A mapping of 0 means unknown, so the custom registry is tried next.
  if (mapping == 0) mapping = ShaderMapping::getCustomMapping(name);
  return mapping != 0 ? findEntryIndex(mapping) : -1;
}

int Mesh::findEntryIndex(int mapping) const {
  for (size_t i = 0; i < mEntries.size(); ++i) {
    if (mEntries[i].mapping == mapping) return static_cast<int>(i);
  }
  return -1;
}

int Mesh::getEntryBySemantics(int semantics) const {
  for (size_t i = 0; i < mEntries.size(); ++i) {
    if (mEntries[i].semantics == semantics) return static_cast<int>(i);
  }
  return -1;
}

void Mesh::setEntrySemantics(int entry, int semantics) {
  if (entry >= 0 && static_cast<size_t>(entry) < mEntries.size()) {
    mEntries[static_cast<size_t>(entry)].semantics = semantics;
  }
}

int Mesh::getEntrySemantics(int entry) const {
  const MeshEntry* e = getEntry(entry);
  // A missing entry returns -1, the same value as SEMANTICS_NONE.
  return e != nullptr ? e->semantics : -1;
}

void Mesh::setMeshType(int type) {
  mMeshType = type;
  notifyChange(MESH_CHANGED);
}

int Mesh::getNumVertices() const {
  if (mSlots.empty() || !mSlots[0].buffer || mSlots[0].stride <= 0) return 0;
  // Counts from slot 0 only; integer division drops a partial vertex, so 250 bytes at stride 24
  // gives 10.
  return mSlots[0].buffer->getSize() / mSlots[0].stride;
}

int Mesh::getNumIndices() const {
  // Assumes 2-byte indices: an 18-byte buffer holds 9.
  return mIndices ? mIndices->getSize() / 2 : 0;
}

bool Mesh::isVertexBufferLoaded(int index) const {
  return getVertexBufferHandle(index) != 0;
}

int Mesh::getVertexBufferHandle(int index) const {
  const VertexBuffer* buffer = getVertexData(index);
  return buffer != nullptr ? buffer->getBufferHandle() : 0;
}

int Mesh::getIndexBufferHandle() const {
  return mIndices ? mIndices->getBufferHandle() : 0;
}

void Mesh::setDrawIndexRange(int first, int count) {
  first = std::max(first, 0);
  count = count < 0 ? -1 : count;
  // An unchanged range raises nothing.
  if (first == mDrawFirst && count == mDrawCount) return;
  mDrawFirst = first;
  mDrawCount = count;
  notifyChange(MESH_CHANGED);
}

int Mesh::getEffectiveDrawIndexRange(int& first, int& count) const {
  // Indices decide the total when present, otherwise the vertices do.
  int total = mIndices ? getNumIndices() : getNumVertices();
  if (total > mDrawFirst) {
    first = std::max(mDrawFirst, 0);
    int remaining = total - first;
    // With total 12 and first 3, remaining is 9, so a count of -1 or 20 becomes 9 and a count of 5
    // stays 5.
    count = mDrawCount >= 0 && mDrawCount <= remaining ? mDrawCount : remaining;
  } else {
    first = mDrawFirst;
    // A first at or past the total keeps its value and draws nothing.
    count = 0;
  }
  return total;
}

void Mesh::setBoundingVolume(const SmartPointer<BoundingVolume>& volume) {
  mBoundingVolume = volume;
  notifyChange(MESH_CHANGED | MESH_BOUNDS_CHANGED);
}

bool Mesh::checkValid() const {
  for (const MeshEntry& entry : mEntries) {
    if (entry.bufferIndex < 0 || static_cast<size_t>(entry.bufferIndex) >= mSlots.size()) {
      return false;
    }
  }
  for (const VertexBufferSlot& slot : mSlots) {
    // Every slot counts, including gap slots created by growSlots for a higher index, so a gap
    // makes the mesh invalid.
    if (slot.stride < 1 || !slot.buffer) return false;
  }
  return true;
}

void Mesh::onNotifySourceChange(ChangeSource* source, unsigned int mask) {
  // A volume change of a source raises only the bounds bit; any other change raises MESH_CHANGED.
  notifyChange((mask & VOLUME_CHANGED) != 0 ? MESH_BOUNDS_CHANGED : MESH_CHANGED);
  source->resetChanges();
}

int Mesh::getComponentBytes(int type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
      return 2;
    default:
      // GL_FLOAT and any unrecognised type both count as 4 bytes.
      return 4;
  }
}

void Mesh::buildMetadata(int positionEntry, int texCoordEntry) {
  if (!mMetadata) {
    try {
      mMetadata = new MeshIntersectionTester();
    } catch (const std::bad_alloc&) {
      // On allocation failure no tester exists, so hasMetadata stays false and hitTest returns -1.
      return;
    }
  }
  mMetadata->setMaxDepth(mOctreeMaxDepth);
  mMetadata->setLeafSize(mOctreeLeafSize);
  mMetadata->build(*this, positionEntry, texCoordEntry);
}

bool Mesh::hasMetadata() const {
  return mMetadata && mMetadata->getNumFaces() > 0;
}

void Mesh::setOctreeMaxDepth(int depth) {
  // Invalid depths are ignored, so the stored value and any tester keep their previous depth.
  if (depth < 0 || depth > MeshIntersectionTester::MAX_DEPTH_LIMIT) return;
  mOctreeMaxDepth = depth;
  if (mMetadata) mMetadata->setMaxDepth(depth);
}

void Mesh::setOctreeLeafSize(int size) {
  if (size < 0) return;
  mOctreeLeafSize = size;
  if (mMetadata) mMetadata->setLeafSize(size);
}

void Mesh::setIgnoreFace(int mode) {
  if (mMetadata) mMetadata->setIgnoreFace(mode);
}

int Mesh::hitTest(const Ray& ray, const Matrix4* model, Vector3* point, float* texCoord,
                  bool inFrontOnly) const {
  return mMetadata ? mMetadata->hitTest(ray, model, point, texCoord, inFrontOnly) : -1;
}

bool Mesh::getFaceHit(const Ray& ray, const Matrix4* model, int face, Vector3* point,
                      float* texCoord) const {
  return mMetadata && mMetadata->getFaceHit(ray, model, face, point, texCoord);
}
