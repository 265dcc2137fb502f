#pragma once

#include <string>
#include <vector>

#include "math/BoundingVolume.h"
#include "math/Matrix4.h"
#include "math/Ray.h"
#include "math/Vector3.h"
#include "resources/MeshIntersectionTester.h"
#include "resources/VertexBuffer.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// Where one vertex attribute lies inside a mesh's vertex buffers.
struct MeshEntry {
  std::string name;
  int bufferIndex;
  int mapping;  // the attribute's custom mapping code
  int size;     // components
  int offset;   // bytes into one vertex
  int type;     // GL component type
  int semantics;
};

// One vertex buffer of a mesh and its bytes per vertex.
struct VertexBufferSlot {
  int stride = 0;
  SmartPointer<VertexBuffer> buffer;
};

// The geometry a geometry node draws: vertex buffer slots, the entries that
// say where each named attribute lies in them, optional 16-bit indices, the
// primitive mode, bounds and the range to draw. It computes its own bounds,
// normals and tangent frames from the data. Every structural change raises
// MESH_CHANGED; a change of a held buffer is passed on. Built and changed on
// the application thread.
class Mesh : public NativeClass, public ChangeSource, protected ChangeSink {
  TAVRIN_NATIVE_CLASS(Mesh)

  // Slots and entries are numbered 0 to 19.
  static constexpr int MAX_ENTRIES = 20;
  static constexpr int MAX_SLOTS = 20;
  // An entry's semantics before any is set; 0 marks the position.
  static constexpr int SEMANTICS_NONE = -1;
  static constexpr int SEMANTICS_POSITION = 0;

  Mesh() = default;
  ~Mesh() override;

  // Picking goes through the intersection tester, never through here.
  virtual bool intersects(const SmartPointer<Ray>&) { return false; }

  // Slot and index buffers. A null buffer empties the slot. An index outside
  // the slot range is ignored.
  void setVertexData(int index, const SmartPointer<VertexBuffer>& buffer);
  void setIndices(const SmartPointer<VertexBuffer>& buffer);
  // Null for an index out of range or an empty slot.
  VertexBuffer* getVertexData(int index) const;
  const SmartPointer<VertexBuffer>& getIndices() const { return mIndices; }
  void setStride(int index, int stride);
  // 0 for a slot that does not exist.
  int getStride(int index) const;

  // Appends an attribute and grows its slot's stride by its bytes; a 21st
  // entry, or a slot index out of range, is dropped. Callers pass the slot's
  // stride before the call as the offset to pack attributes.
  void addEntry(int bufferIndex, const std::string& name, int type, int size, int offset);
  // Bytes of one component of a GL type, as the draw path binds it: 1 for
  // bytes, 2 for shorts, 4 otherwise.
  static int getComponentBytes(int type);
  // Drops every entry; the buffers stay, every stride becomes 0.
  void clearEntries();
  int getNumEntries() const { return static_cast<int>(mEntries.size()); }
  // The entry at index, or null.
  const MeshEntry* getEntry(int index) const;
  // First entry of the name, of the mapping code, of the semantics; -1 if none.
  int getEntryIndex(const std::string& name) const;
  int findEntryIndex(int mapping) const;
  int getEntryBySemantics(int semantics) const;
  // Raises nothing.
  void setEntrySemantics(int entry, int semantics);
  int getEntrySemantics(int entry) const;

  void setMeshType(int type);
  int getMeshType() const { return mMeshType; }

  int getNumVertexBuffers() const { return static_cast<int>(mSlots.size()); }
  bool hasVertexBuffer(int index) const { return getVertexData(index) != nullptr; }
  bool hasIndexBuffer() const { return static_cast<bool>(mIndices); }
  // Slot 0's bytes over its stride; 0 without a buffer or with stride 0.
  int getNumVertices() const;
  int getNumIndices() const;
  bool isVertexBufferLoaded(int index = 0) const;
  int getVertexBufferHandle(int index) const;
  int getIndexBufferHandle() const;

  // Negative first counts as 0, a negative count as "to the end".
  void setDrawIndexRange(int first, int count);
  int getDrawFirst() const { return mDrawFirst; }
  int getDrawCount() const { return mDrawCount; }
  // The range clamped to the indices (or vertices) there are; returns that total.
  int getEffectiveDrawIndexRange(int& first, int& count) const;

  // Raises MESH_CHANGED and MESH_BOUNDS_CHANGED.
  void setBoundingVolume(const SmartPointer<BoundingVolume>& volume);
  const SmartPointer<BoundingVolume>& getBoundingVolume() const { return mBoundingVolume; }

  // Every entry names a slot and every slot has a buffer and a stride.
  bool checkValid() const;

  // Derived data. The calculations read and write only inside the data
  // blocks, in floats (strides and offsets must be multiples of 4), and skip
  // triangles with an index past the data. Changed buffers are not marked
  // dirty: the caller calls setDataDirty on them.
  // A new box around the positions of the named entry (or the one with
  // position semantics, else "a_Position"); raises MESH_BOUNDS_CHANGED.
  void calculateAABB(const std::string& name);
  void calculateAABB();
  // Smooth normals, every face counting equally. Empty names: "a_Position",
  // "a_Normal".
  void calculateNormals(const std::string& positionName, const std::string& normalName);
  // Per-vertex tangent and bitangent, made orthogonal to the normal. Empty
  // names: "a_Position", "a_Normal", "a_TexCoord0", "a_Tangent", "a_Bitangent".
  void calculateTangentsBitangents(const std::string& positionName, const std::string& normalName,
                                   const std::string& texCoordName, const std::string& tangentName,
                                   const std::string& bitangentName);

  // Picking. buildMetadata makes the intersection tester on first use (later
  // calls rebuild it) from the entries positionEntry and texCoordEntry,
  // passing the octree settings on; it does not follow later data changes.
  void buildMetadata(int positionEntry, int texCoordEntry);
  // True when the last build made at least one face.
  bool hasMetadata() const;
  const SmartPointer<MeshIntersectionTester>& getMetadata() const { return mMetadata; }
  // Stored and passed to an existing tester; they take effect at the next
  // build. A depth outside 0..16 or a negative leaf size is ignored.
  void setOctreeMaxDepth(int depth);
  int getOctreeMaxDepth() const { return mOctreeMaxDepth; }
  void setOctreeLeafSize(int size);
  int getOctreeLeafSize() const { return mOctreeLeafSize; }
  // The tester's culling mode; no effect without metadata.
  void setIgnoreFace(int mode);
  // The nearest face hit by a world ray (see MeshIntersectionTester::hitTest),
  // or -1, also without metadata.
  int hitTest(const Ray& ray, const Matrix4* model, Vector3* point, float* texCoord,
              bool inFrontOnly = false) const;
  // Where the ray meets one face's plane; false without metadata.
  bool getFaceHit(const Ray& ray, const Matrix4* model, int face, Vector3* point,
                  float* texCoord) const;

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;

 private:
  // Makes slot index exist; false for an index out of range.
  bool growSlots(int index);
  void replaceBuffer(SmartPointer<VertexBuffer>& held, const SmartPointer<VertexBuffer>& buffer,
                     int type);

  // Destroyed in reverse: metadata, bounds, entries, indices, slots.
  std::vector<VertexBufferSlot> mSlots;
  SmartPointer<VertexBuffer> mIndices;
  int mMeshType = 0;
  std::vector<MeshEntry> mEntries;
  SmartPointer<BoundingVolume> mBoundingVolume;
  int mDrawFirst = 0;
  int mDrawCount = -1;
  SmartPointer<MeshIntersectionTester> mMetadata;
  int mOctreeMaxDepth = MeshIntersectionTester::DEFAULT_MAX_DEPTH;
  int mOctreeLeafSize = MeshIntersectionTester::DEFAULT_LEAF_SIZE;
};
