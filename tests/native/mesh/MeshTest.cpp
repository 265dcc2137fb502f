#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "MathTestUtil.h"
#include "RecordingBackend.h"
#include "math/AABB.h"
#include "resources/Mesh.h"

namespace {

// Blocks of exactly the bytes given, in native memory (a read past the end
// is caught by AddressSanitizer).
SmartPointer<NativeBuffer> block(const void* data, size_t bytes) {
  SmartPointer<NativeBuffer> b =
      NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(bytes)));
  if (bytes > 0) {
    std::memcpy(b->lockPtr(), data, bytes);
    b->unlockPtr();
  }
  return b;
}

SmartPointer<VertexBuffer> floats(const std::vector<float>& v) {
  SmartPointer<VertexBuffer> b = new VertexBuffer();
  b->setFloatData(block(v.data(), v.size() * 4));
  return b;
}

SmartPointer<VertexBuffer> shorts(const std::vector<uint16_t>& v) {
  SmartPointer<VertexBuffer> b = new VertexBuffer();
  b->setShortData(block(v.data(), v.size() * 2));
  return b;
}

// Vertex k of a buffer holding three floats per vertex.
Vector3 at(const Mesh& mesh, int slot, int k) {
  const float* f = static_cast<const float*>(mesh.getVertexData(slot)->getBuffer()->lockPtr());
  Vector3 v(f[k * 3], f[k * 3 + 1], f[k * 3 + 2]);
  mesh.getVertexData(slot)->getBuffer()->unlockPtr();
  return v;
}

void expectVector(const Vector3& v, float x, float y, float z) {
  mathtest::expectNear(v, Vector3(x, y, z));
}

// Positions in slot 0, normals in slot 1, triangles.
void makeNormalMesh(Mesh& mesh, const std::vector<float>& positions,
                    const std::vector<uint16_t>& indices) {
  mesh.addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  mesh.addEntry(1, "a_Normal", GL_FLOAT, 3, 0);
  mesh.setVertexData(0, floats(positions));
  mesh.setVertexData(1, floats(std::vector<float>(positions.size(), 9.0f)));
  mesh.setIndices(shorts(indices));
  mesh.setMeshType(4);
}

TEST(Mesh, EntriesStridesAndSlotBounds) {
  SmartPointer<Mesh> mesh = new Mesh();
  mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  mesh->addEntry(0, "a_Normal", GL_FLOAT, 3, 12);
  EXPECT_EQ(mesh->getStride(0), 24);
  EXPECT_EQ(mesh->getEntrySemantics(0), -1);
  EXPECT_EQ(mesh->getEntrySemantics(1), -1);
  EXPECT_EQ(mesh->getEntryIndex("a_Normal"), 1);
  EXPECT_EQ(mesh->getEntryIndex("a_Missing"), -1);
  // Components count their real size: a 4-byte colour adds 4, two shorts add 4.
  mesh->addEntry(1, "a_Position", GL_FLOAT, 3, 0);
  mesh->addEntry(1, "a_Color", GL_UNSIGNED_BYTE, 4, 12);
  EXPECT_EQ(mesh->getStride(1), 16);
  mesh->addEntry(2, "a_TexCoord0", GL_UNSIGNED_SHORT, 2, 0);
  EXPECT_EQ(mesh->getStride(2), 4);

  // Slot indices outside 0..19 are ignored everywhere.
  for (int bad : {-1, 20, INT_MAX}) {
    mesh->setVertexData(bad, floats({1, 2, 3}));
    mesh->setStride(bad, 12);
    mesh->addEntry(bad, "a_Bad", GL_FLOAT, 3, 0);
  }
  EXPECT_EQ(mesh->getNumVertexBuffers(), 3);
  EXPECT_EQ(mesh->getNumEntries(), 5);
  EXPECT_EQ(mesh->getVertexData(-1), nullptr);
  for (int i = mesh->getNumEntries(); i < 25; ++i) mesh->addEntry(3, "a_More", GL_FLOAT, 1, 0);
  EXPECT_EQ(mesh->getNumEntries(), Mesh::MAX_ENTRIES) << "a 21st entry is dropped";

  // clearEntries keeps the buffers with every stride 0; stride 0 is 0 vertices.
  mesh->setVertexData(0, floats({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(mesh->getNumVertices(), 1);
  mesh->clearEntries();
  EXPECT_EQ(mesh->getNumEntries(), 0);
  EXPECT_NE(mesh->getVertexData(0), nullptr);
  for (int i = 0; i < mesh->getNumVertexBuffers(); ++i) EXPECT_EQ(mesh->getStride(i), 0);
  EXPECT_EQ(mesh->getNumVertices(), 0);

  // Null data empties the slot and raises MESH_CHANGED.
  mesh->resetChanges();
  mesh->setVertexData(0, nullptr);
  EXPECT_EQ(mesh->getVertexData(0), nullptr);
  EXPECT_EQ(mesh->getChanges(), MESH_CHANGED);
}

TEST(Mesh, DrawRangeChangesAndForwarding) {
  SmartPointer<Mesh> mesh = new Mesh();
  uint32_t generation = mesh->getGeneration();
  mesh->setDrawIndexRange(-5, -3);
  EXPECT_EQ(mesh->getChanges(), 0u) << "(-5, -3) is the fresh mesh's (0, -1)";
  EXPECT_EQ(mesh->getGeneration(), generation);

  mesh->setIndices(shorts(std::vector<uint16_t>(12, 0)));
  int first = -1, count = -1;
  mesh->setDrawIndexRange(10, 5);
  EXPECT_EQ(mesh->getEffectiveDrawIndexRange(first, count), 12);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(count, 2);
  mesh->setDrawIndexRange(12, 1);
  mesh->getEffectiveDrawIndexRange(first, count);
  EXPECT_EQ(first, 12);
  EXPECT_EQ(count, 0);

  mesh->resetChanges();
  mesh->setBoundingVolume(new AABB());
  EXPECT_EQ(mesh->getChanges(), MESH_CHANGED | MESH_BOUNDS_CHANGED);

  // A held buffer's change is passed on, a volume change as a bounds change,
  // and the buffer's own mask is reset.
  VertexBuffer* indices = mesh->getIndices().get();
  mesh->resetChanges();
  indices->setDataDirty();
  EXPECT_EQ(mesh->getChanges(), MESH_CHANGED);
  EXPECT_EQ(indices->getChanges(), 0u);
  mesh->resetChanges();
  indices->notifyChange(VOLUME_CHANGED);
  EXPECT_EQ(mesh->getChanges(), MESH_BOUNDS_CHANGED);
}

TEST(Mesh, NormalsCountFacesEquallyAndIgnoreDegenerateOnes) {
  SmartPointer<Mesh> mesh = new Mesh();
  makeNormalMesh(*mesh, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0.1f, 0, 0, 0, 0.1f}, {0, 1, 2, 0, 3, 4});
  mesh->calculateNormals("", "");
  expectVector(at(*mesh, 1, 0), 0.70711f, 0, 0.70711f);
  expectVector(at(*mesh, 1, 1), 0, 0, 1);
  expectVector(at(*mesh, 1, 2), 0, 0, 1);
  expectVector(at(*mesh, 1, 3), 1, 0, 0);
  expectVector(at(*mesh, 1, 4), 1, 0, 0);

  // A collinear face adds nothing (no NaN); a triangle reaching past the data
  // is skipped.
  SmartPointer<Mesh> more = new Mesh();
  makeNormalMesh(*more, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0.1f, 0, 0, 0, 0.1f, 20, 0, 0},
                 {0, 1, 2, 0, 3, 4, 0, 1, 5, 1, 2, 60000});
  more->calculateNormals("a_Position", "a_Normal");
  expectVector(at(*more, 1, 0), 0.70711f, 0, 0.70711f);
  expectVector(at(*more, 1, 1), 0, 0, 1);
  expectVector(at(*more, 1, 5), 0, 0, 0);

  // A strip of 5 gives (0,1,2), (3,2,1), (2,3,4): all facing +Z. The wrong
  // winding of the middle one would cancel v1's normal.
  SmartPointer<Mesh> strip = new Mesh();
  makeNormalMesh(*strip, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0}, {0, 1, 2, 3, 4});
  strip->setMeshType(5);
  strip->calculateNormals("", "");
  for (int k = 0; k < 5; ++k) expectVector(at(*strip, 1, k), 0, 0, 1);
}

TEST(Mesh, CalculationsNeedFloatStepsAndReadableIndices) {
  const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Without indices the vertices are taken in order.
  SmartPointer<Mesh> plain = new Mesh();
  makeNormalMesh(*plain, triangle, {});
  plain->setIndices(nullptr);
  plain->calculateNormals("", "");
  for (int k = 0; k < 3; ++k) expectVector(at(*plain, 1, k), 0, 0, 1);

  // Indices without a data block count as none: nothing is computed (the
  // vertices in order would be the wrong triangles).
  SmartPointer<Mesh> allocated = new Mesh();
  makeNormalMesh(*allocated, triangle, {});
  allocated->getIndices()->allocate(VertexBuffer::TYPE_INDEX, GL_UNSIGNED_SHORT, 6);
  allocated->calculateNormals("", "");
  expectVector(at(*allocated, 1, 0), 9, 9, 9);

  // A stride that does not step in floats makes the calculation do nothing.
  SmartPointer<Mesh> odd = new Mesh();
  makeNormalMesh(*odd, triangle, {0, 1, 2});
  odd->setStride(1, 6);
  odd->calculateNormals("", "");
  expectVector(at(*odd, 1, 0), 9, 9, 9);
}

// The unit quad with one slot per attribute; tangents and bitangents start at 7.
SmartPointer<Mesh> quad(const std::vector<float>& uv, int type) {
  SmartPointer<Mesh> mesh = new Mesh();
  const char* names[] = {"a_Position", "a_Normal", "a_TexCoord0", "a_Tangent", "a_Bitangent"};
  std::vector<float> data[] = {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
                               {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                               uv,
                               std::vector<float>(12, 7.0f),
                               std::vector<float>(12, 7.0f)};
  for (int i = 0; i < 5; ++i) {
    mesh->addEntry(i, names[i], GL_FLOAT, i == 2 ? 2 : 3, 0);
    mesh->setVertexData(i, floats(data[i]));
  }
  mesh->setIndices(shorts({0, 1, 2, 0, 2, 3}));
  mesh->setMeshType(type);
  mesh->calculateTangentsBitangents("", "", "", "", "");
  return mesh;
}

TEST(Mesh, TangentFramesFollowTheTextureDirections) {
  SmartPointer<Mesh> plain = quad({0, 0, 1, 0, 1, 1, 0, 1}, 4);
  SmartPointer<Mesh> mirrored = quad({1, 0, 0, 0, 0, 1, 1, 1}, 4);
  for (int k = 0; k < 4; ++k) {
    expectVector(at(*plain, 3, k), 1, 0, 0);
    expectVector(at(*plain, 4, k), 0, 1, 0);
    expectVector(at(*mirrored, 3, k), -1, 0, 0);
    expectVector(at(*mirrored, 4, k), 0, 1, 0);
  }
  SmartPointer<Mesh> fan = quad({0, 0, 1, 0, 1, 1, 0, 1}, 6);
  for (int k = 0; k < 4; ++k) expectVector(at(*fan, 3, k), 7, 7, 7);

  // All uv equal: no triangle has a direction, every vertex stays zero, not NaN.
  SmartPointer<Mesh> flat = quad({0, 0, 0, 0, 0, 0, 0, 0}, 4);
  for (int k = 0; k < 4; ++k) expectVector(at(*flat, 4, k), 0, 0, 0);
}

TEST(Mesh, BoxFallsBackToPositionAndIgnoresAShortLastVertex) {
  SmartPointer<Mesh> mesh = new Mesh();
  mesh->addEntry(1, "a_Decoy", GL_FLOAT, 3, 0);
  mesh->setVertexData(1, floats({50, 50, 50}));
  mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  // Two whole positions and two floats of a third, which must not be read.
  mesh->setVertexData(0, floats({-1, -2, -3, 4, 5, 6, -100, -100}));
  // Every index drawn: the walk covers the whole block.
  mesh->setIndices(shorts({0, 1, 1}));
  mesh->resetChanges();
  mesh->calculateAABB();
  EXPECT_EQ(mesh->getChanges(), MESH_BOUNDS_CHANGED);
  auto* box = dynamic_cast<AABB*>(mesh->getBoundingVolume().get());
  ASSERT_NE(box, nullptr);
  expectVector(box->getMin(), -1, -2, -3);
  expectVector(box->getMax(), 4, 5, 6);

  // Part of the range: an index past the data ends the walk.
  mesh->setIndices(shorts({1, 0, 2, 0}));
  mesh->setDrawIndexRange(0, 3);
  mesh->calculateAABB("a_Position");
  box = dynamic_cast<AABB*>(mesh->getBoundingVolume().get());
  expectVector(box->getMin(), -1, -2, -3);
  expectVector(box->getMax(), 4, 5, 6);
}

TEST(VertexBuffer, UploadStateHandlesAndDeleteThroughTheBackend) {
  SmartPointer<tavrintest::RecordingBackend> backend = new tavrintest::RecordingBackend();
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  buffer->allocate(VertexBuffer::TYPE_INDEX, GL_UNSIGNED_SHORT, 64);
  buffer->allocate(VertexBuffer::TYPE_VERTEX, GL_FLOAT, -1);
  EXPECT_EQ(buffer->getSize(), 64) << "a negative size changes nothing";
  EXPECT_EQ(buffer->getInGpuMem(), VertexBuffer::GPU_PENDING);

  backend->createVertexBuffer(*buffer);
  backend->createVertexBuffer(*buffer);
  EXPECT_EQ(buffer->getBufferHandle(), 2) << "a second upload reuses the handle";
  EXPECT_EQ(buffer->getInGpuMem(), VertexBuffer::GPU_ISSUED);
  buffer->setType(VertexBuffer::TYPE_VERTEX);
  EXPECT_EQ(buffer->getType(), VertexBuffer::TYPE_INDEX) << "the GPU buffer keeps its type";
  buffer->flagForGpuMem();
  EXPECT_EQ(buffer->getInGpuMem(), VertexBuffer::GPU_ISSUED);

  buffer = nullptr;
  EXPECT_EQ(backend->callsStartingWith("deleteVertexBuffer"),
            std::vector<std::string>{"deleteVertexBuffer 2"});
}

}  // namespace
