/*
 * Tests how a GeometryNode follows its mesh and material. Bounding volumes are taken from mesh
 * data and moved into world space by the node's transform. Change masks from the mesh, the
 * material and custom uniforms travel up to the root. The draw cache releases its record and
 * checks generations. meshOf builds a one-entry mesh from raw floats copied into a native buffer,
 * and a MaskLog on the root collects the masks that arrive there.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "MaskLog.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/VertexBuffer.h"
#include "scene/GeometryNode.h"

namespace {

using tavrintest::MaskLog;

SmartPointer<Mesh> meshOf(const std::vector<float>& points) {
  SmartPointer<Mesh> mesh = new Mesh();
  // Three floats per vertex: two vertices are six floats, or 24 bytes.
  size_t bytes = points.size() * sizeof(float);
  SmartPointer<NativeBuffer> block =
      NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(bytes)));
  // The copy is made only while the buffer is locked, and the lock is released before the buffer
  // is handed on.
  std::memcpy(block->lockPtr(), points.data(), bytes);
  block->unlockPtr();
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  buffer->setFloatData(block);
  mesh->addEntry(0, "a_Position", 0x1406, 3, 0);
  mesh->setVertexData(0, buffer);
  return mesh;
}

void expectBox(const AABB* box, Vector3 min, Vector3 max) {
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getMin(), min);
  EXPECT_EQ(box->getMax(), max);
}

TEST(GeometryNode, BoundsFollowTheMesh) {
  SmartPointer<GeometryNode> node = new GeometryNode();
  SmartPointer<Mesh> mesh = meshOf({-1, -2, -3, 4, 5, 6});
  node->setMesh(mesh);
  // Until calculateAABB runs, the node's volume spans the whole float range.
  expectBox(dynamic_cast<AABB*>(node->getBoundingVolume().get()),
            Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), Vector3(FLT_MAX, FLT_MAX, FLT_MAX));

  node->getTransform()->translate(10, 0, 0);
  mesh->calculateAABB();
  // The mesh spans (-1,-2,-3) to (4,5,6); shifting x by 10 gives (9,-2,-3) to (14,5,6).
  expectBox(node->getWorldBoundingVolume().get(), Vector3(9, -2, -3), Vector3(14, 5, 6));
  mesh->setBoundingVolume(new AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  // The explicit unit box replaces the computed one and is moved the same way, to x from 10 to 11.
  expectBox(node->getWorldBoundingVolume().get(), Vector3(10, 0, 0), Vector3(11, 1, 1));

  // An entry whose slot has no buffer: the volume stays.
  SmartPointer<Mesh> invalid = new Mesh();
  // The entry refers to slot 3, which has no buffer set, so the mesh is invalid.
  invalid->addEntry(3, "a_Position", 0x1406, 3, 0);
  ASSERT_FALSE(invalid->checkValid());
  node->setMesh(invalid);
  expectBox(node->getWorldBoundingVolume().get(), Vector3(10, 0, 0), Vector3(11, 1, 1));

  node->setAutoBoundingVolume(false);
  node->setMesh(nullptr);
  // With automatic volumes off and no mesh, the node has no bounding volume at all.
  EXPECT_FALSE(node->getBoundingVolume());
}

TEST(GeometryNode, MeshAndMaterialChangesReachTheRoot) {
  SmartPointer<SceneNode> root = new SceneNode();
  SmartPointer<SceneNode> middle = new SceneNode();
  SmartPointer<GeometryNode> node = new GeometryNode();
  root->addChild(middle);
  middle->addChild(node);
  SmartPointer<Mesh> mesh = meshOf({0, 0, 0});
  SmartPointer<Material> material = new Material();
  node->setMesh(mesh);
  node->setMaterial(material);
  // Reading world transform, render state and world bounds clears those dirty flags, so any flags
  // set later come only from the change.
  node->getWorldTransform();
  node->getAccumulatedRenderState();
  node->getWorldBoundingVolume();
  ASSERT_EQ(node->getDirty() & (SceneNode::WORLD_DIRTY | SceneNode::RENDER_STATE_DIRTY), 0u);

  MaskLog sink(root.get(), true);
  sink.masks.clear();  // what the setup left pending
  mesh->setMeshType(1);
  // One mesh-type change arrives at the root as a single combined mask.
  EXPECT_EQ(sink.masks, std::vector<unsigned int>{0xFFEFFFB6u});
  unsigned int dirty = node->getDirty();
  EXPECT_TRUE(dirty & SceneNode::WORLD_DIRTY);
  EXPECT_TRUE(dirty & SceneNode::RENDER_STATE_DIRTY);
  EXPECT_TRUE(dirty & SceneNode::BOUNDS_DIRTY);

  sink.masks.clear();
  material->setDiffuse(0.5f, 0.5f, 0.5f, 1.0f);
  ASSERT_EQ(sink.masks.size(), 1u);
  EXPECT_TRUE(sink.masks[0] & MATERIAL_CHANGED);

  sink.masks.clear();
  // With false, the lookup creates nothing and sends no notice; with true, it creates the uniform
  // and notifies.
  EXPECT_FALSE(node->getCustomUniforms().getCustomUniform(77, false));
  EXPECT_TRUE(sink.masks.empty());
  EXPECT_TRUE(node->getCustomUniforms().getCustomUniform(77, true));
  ASSERT_EQ(sink.masks.size(), 1u);
  EXPECT_TRUE(sink.masks[0] & CUSTOM_UNIFORM_CHANGED);
}

// Stands in for the backend's record.
class Record : public DrawRecord {
 public:
  explicit Record(bool& gone) : mGone(gone) {}
  // Sets the flag on destruction, so the test can see when the cache releases it.
  ~Record() override { mGone = true; }

 private:
  bool& mGone;
};

TEST(GeometryNode, DrawCacheReleasesItsRecordAndTellsNewObjectsApart) {
  bool gone = false;
  SmartPointer<GeometryNode> node = new GeometryNode();
  node->getDrawCache().mRecord = new Record(gone);
  SmartPointer<Material> material = new Material();
  // The material is recorded together with its current generation.
  node->getDrawCache().mMaterial.record(material.get(), material->getGeneration());
  EXPECT_TRUE(node->getDrawCache().mMaterial.matches(material.get(), material->getGeneration()));
  Material* old = material.get();
  material = nullptr;
  EXPECT_FALSE(node->getDrawCache().mMaterial.matches(old, 0)) << "a dead source never matches";
  // Destroying the node releases the cache's record.
  node = nullptr;
  EXPECT_TRUE(gone);
}

}  // namespace
