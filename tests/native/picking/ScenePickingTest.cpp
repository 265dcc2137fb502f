#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "math/AABB.h"
#include "math/Ray.h"
#include "picking/IntersectionTester.h"
#include "render/Camera.h"
#include "resources/Mesh.h"
#include "scene/GeometryNode.h"

namespace {

SmartPointer<VertexBuffer> buffer(const void* data, size_t bytes, bool shorts) {
  SmartPointer<NativeBuffer> block =
      NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(bytes)));
  std::memcpy(block->lockPtr(), data, bytes);
  block->unlockPtr();
  SmartPointer<VertexBuffer> b = new VertexBuffer();
  if (shorts) {
    b->setShortData(block);
  } else {
    b->setFloatData(block);
  }
  return b;
}

// Indexed triangles with picking metadata and a box around them.
SmartPointer<Mesh> pickable(const std::vector<float>& positions,
                            const std::vector<uint16_t>& indices) {
  SmartPointer<Mesh> mesh = new Mesh();
  mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  mesh->addEntry(1, "a_TexCoord0", GL_FLOAT, 2, 0);
  mesh->setVertexData(0, buffer(positions.data(), positions.size() * 4, false));
  std::vector<float> texCoords(positions.size() / 3 * 2, 0.5f);
  mesh->setVertexData(1, buffer(texCoords.data(), texCoords.size() * 4, false));
  mesh->setIndices(buffer(indices.data(), indices.size() * 2, true));
  mesh->setMeshType(4);
  mesh->calculateAABB();
  mesh->buildMetadata(0, 1);
  return mesh;
}

// The quad x, y in [-1, 1] at z = 0.
SmartPointer<Mesh> quad() {
  return pickable({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 1, 2, 0, 2, 3});
}

SmartPointer<GeometryNode> geometry(const SmartPointer<Mesh>& mesh, const std::string& name) {
  SmartPointer<GeometryNode> node = new GeometryNode();
  node->setMesh(mesh);
  node->setName(name);
  return node;
}

std::string names(const tracked_vector<SmartPointer<SceneNode>>& nodes) {
  std::string out;
  for (const SmartPointer<SceneNode>& n : nodes) out += (out.empty() ? "" : " ") + n->getName();
  return out;
}

void expectPoint(const Vector3& p, float x, float y, float z) {
  EXPECT_NEAR(p.x, x, 1e-4f);
  EXPECT_NEAR(p.y, y, 1e-4f);
  EXPECT_NEAR(p.z, z, 1e-4f);
}

// The camera's screen hit test: the pick ray, then the nearest visible leaf.
SceneNode* hitTestScreen(const Camera& camera, float x, float y,
                         const SmartPointer<SceneNode>& root, Vector3& point) {
  point = Vector3();
  Ray ray;
  if (!camera.calculateHitRayScreen(x, y, ray)) return nullptr;
  return IntersectionTester().findLeafIntersection(ray, root, point, true).get();
}

class ScenePicking : public ::testing::Test {
 protected:
  void SetUp() override {
    camera->setViewPort(0, 0, 100, 100);
    camera->setPerspectiveProjection(1, 100, 90);
    g1->getTransform()->translate(0, 0, -5);
    g2->getTransform()->translate(0, 0, -10);
    g2->getTransform()->scale(5);
  }

  SmartPointer<Camera> camera = new Camera();
  SmartPointer<Mesh> q = quad();
  SmartPointer<GeometryNode> g1 = geometry(q, "G1");
  SmartPointer<GeometryNode> g2 = geometry(q, "G2");
  SmartPointer<SceneNode> root = new SceneNode();
  IntersectionTester tester;
};

TEST_F(ScenePicking, ScreenHitsTheNearestVisibleLeaf) {
  root->addChild(g1);
  root->addChild(g2);
  Vector3 point;
  EXPECT_EQ(hitTestScreen(*camera, 50, 50, root, point), g1.get());
  expectPoint(point, 0, 0, -5);
  // Beside G1's quad (and its box) the larger G2 behind it is hit.
  EXPECT_EQ(hitTestScreen(*camera, 70, 50, root, point), g2.get());
  expectPoint(point, 4, 0, -10);
  // Outside the viewport.
  EXPECT_EQ(hitTestScreen(*camera, 100, 50, root, point), nullptr);
  expectPoint(point, 0, 0, 0);

  g1->setVisible(false);
  EXPECT_EQ(hitTestScreen(*camera, 50, 50, root, point), g2.get());
  expectPoint(point, 0, 0, -10);
  g1->setVisible(true);

  // A geometry node with children lets the search through on its box alone:
  // the child beside G1's own quad is found.
  SmartPointer<GeometryNode> child = geometry(q, "C");
  child->getTransform()->translate(3, 0, 0);
  g1->addChild(child);
  EXPECT_EQ(hitTestScreen(*camera, 80, 50, root, point), child.get());
  expectPoint(point, 3, 0, -5);
  // A node with children is never answered itself.
  EXPECT_EQ(hitTestScreen(*camera, 50, 50, root, point), g2.get());
}

TEST_F(ScenePicking, AllHitsSortByEuclideanDistance) {
  SmartPointer<SceneNode> b1 = new SceneNode();
  b1->setName("B1");
  b1->setBoundingVolume(new AABB(Vector3(-1, -1, -8), Vector3(1, 1, -7)));
  root->addChild(b1);
  root->addChild(g2);
  root->addChild(g1);
  // A direction of length 2: B1's box is entered at t = 3.5 but 7 away.
  Ray ray(Vector3(0, 0, 0), Vector3(0, 0, -2));
  const char* expected[] = {"B1 G2 G1", "G1 B1 G2", "G2 B1 G1", "B1 G2 G1"};
  for (int mode = 0; mode < 4; ++mode) {
    tracked_vector<SmartPointer<SceneNode>> hits;
    tester.findAllLeafIntersections(ray, root, hits, mode, true);
    EXPECT_EQ(names(hits), expected[mode]) << "sort mode " << mode;
  }
  float distance = 0;
  EXPECT_EQ(tester.testIntersection(ray, *b1, distance), IntersectionTester::HIT);
  EXPECT_FLOAT_EQ(distance, 7);
  Vector3 point;
  EXPECT_EQ(tester.findLeafIntersection(ray, root, point, true), g1);
  expectPoint(point, 0, 0, -5);

  // Equal distances: sorted nearest first they keep their order, farthest
  // first they come out reversed.
  SmartPointer<SceneNode> b2 = new SceneNode();
  b2->setName("B2");
  b2->setBoundingVolume(new AABB(Vector3(-1, -1, -8), Vector3(1, 1, -7)));
  root->addChild(b2);
  tracked_vector<SmartPointer<SceneNode>> hits;
  tester.findAllLeafIntersections(ray, root, hits, 2, true);
  EXPECT_EQ(names(hits), "G2 B2 B1 G1");
  EXPECT_EQ(tester.findLeafIntersection(ray, root, point, true), g1);

  // A node without bounds is never hit itself; its children are searched.
  SmartPointer<SceneNode> group = new SceneNode();
  group->setAutoBoundingVolume(false);
  EXPECT_EQ(tester.testIntersection(ray, *group, point), IntersectionTester::UNBOUNDED);

  // Rays that cannot hit anything: the box test would take them.
  const float nan = std::nanf("");
  for (const Ray& bad :
       {Ray(Vector3(nan, 0, 0), Vector3(0, 0, -2)), Ray(Vector3(0, 0, 0), Vector3(0, 0, 0)),
        Ray(Vector3(0, 0, 0), Vector3(0, INFINITY, -1))}) {
    hits.clear();
    tester.findAllLeafIntersections(bad, root, hits, 1, true);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(tester.findLeafIntersection(bad, root, point, true), nullptr);
    EXPECT_EQ(tester.testIntersection(bad, *b1, point), IntersectionTester::MISS);
  }
}

TEST_F(ScenePicking, MeshHitsCountOnlyInFrontOfTheOrigin) {
  // Its box holds the origin; its only triangle on the ray lies behind it.
  SmartPointer<GeometryNode> g4 =
      geometry(pickable({-1, -1, 2, 1, -1, 2, 0, 1, 2, 10, 0, -20, 11, 0, -20, 10, 1, -20},
                        {0, 1, 2, 3, 4, 5}),
               "G4");
  root->addChild(g4);
  root->addChild(g1);
  Ray ray(Vector3(0, 0, 0), Vector3(0, 0, -1));
  Vector3 point;
  EXPECT_EQ(tester.findLeafIntersection(ray, root, point, false), g1);
  expectPoint(point, 0, 0, -5);
  tracked_vector<SmartPointer<SceneNode>> hits;
  tester.findAllLeafIntersections(ray, root, hits, 0, false);
  EXPECT_EQ(names(hits), "G1");
}

TEST_F(ScenePicking, NearestTiesGoToTheFirstInDepthFirstOrder) {
  // The group's box is entered first (a box off the ray reaches towards the
  // camera), so it is searched first; its quad ties with the box before it.
  SmartPointer<SceneNode> box = new SceneNode();
  box->setBoundingVolume(new AABB(Vector3(-1, -1, -8), Vector3(1, 1, -7)));
  SmartPointer<SceneNode> group = new SceneNode();
  SmartPointer<SceneNode> aside = new SceneNode();
  aside->setBoundingVolume(new AABB(Vector3(5, -1, -3), Vector3(6, 1, -2.5f)));
  g1->getTransform()->translate(0, 0, -2);
  group->addChild(g1);
  group->addChild(aside);
  root->addChild(box);
  root->addChild(group);
  Vector3 point;
  EXPECT_EQ(tester.findLeafIntersection(Ray(Vector3(), Vector3(0, 0, -1)), root, point, true), box);
  expectPoint(point, 0, 0, -7);
}

}  // namespace
