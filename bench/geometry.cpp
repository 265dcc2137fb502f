// Geometry nodes: a tree of 10,000 of them over 50 meshes and 10 materials,
// beside the same tree of transforms over shared geometries with state sets.
//
// The tree: breadth first from the root, each node gets 4 to 6 children
// (seeded) until 10,000 nodes; the leaves sit at depth 6. Every node has a
// small translation and draws mesh i % 50 with material i % 10.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <random>
#include <vector>

#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/StateSet>

#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/VertexBuffer.h"
#include "runtime/ByteBuffer.h"
#include "runtime/NativeBuffer.h"
#include "scene/GeometryNode.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kMeshes = 50;
constexpr int kMaterials = 10;
constexpr int kVertices = 24;

// A parent/child plan both trees follow.
std::vector<int> plan() {
  std::vector<int> parents{-1};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> fanOut(4, 6);
  std::deque<int> open{0};
  while (!open.empty() && static_cast<int>(parents.size()) < kNodes) {
    int parent = open.front();
    open.pop_front();
    int children = fanOut(random);
    for (int i = 0; i < children && static_cast<int>(parents.size()) < kNodes; ++i) {
      open.push_back(static_cast<int>(parents.size()));
      parents.push_back(parent);
    }
  }
  return parents;
}

// (i * 7919) % 200 lies in 0 to 199, so offsets span -1 to 0.99; node 1 gets 119, an offset of
// 0.19.
float offset(int i) {
  return static_cast<float>((i * 7919) % 200) / 100.0f - 1.0f;
}

struct Ours {
  std::vector<SmartPointer<Mesh>> meshes;
  std::vector<SmartPointer<Material>> materials;
  std::vector<SmartPointer<GeometryNode>> nodes;

  // Builds 50 meshes, 10 materials and the planned nodes, each with its translation, mesh and
  // material.
  Ours() {
    for (int m = 0; m < kMeshes; ++m) {
      SmartPointer<NativeBuffer> block =
          NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(kVertices * 12));
      float* v = static_cast<float*>(block->lockPtr());
      // Coordinates (k * 13) % 7 - 3 lie in -3 to 3; Theirs fills the same values.
      for (int k = 0; k < kVertices * 3; ++k) v[k] = static_cast<float>((k * 13) % 7) - 3.0f;
      block->unlockPtr();
      SmartPointer<VertexBuffer> buffer = new VertexBuffer();
      buffer->setFloatData(block);
      SmartPointer<Mesh> mesh = new Mesh();
      mesh->addEntry(0, "a_Position", 0x1406, 3, 0);
      mesh->setVertexData(0, buffer);
      mesh->calculateAABB();
      meshes.push_back(mesh);
    }
    // Materials keep their defaults, as the osg::Material state sets do.
    for (int m = 0; m < kMaterials; ++m) materials.push_back(new Material());
    std::vector<int> parents = plan();
    for (size_t i = 0; i < parents.size(); ++i) {
      SmartPointer<GeometryNode> node = new GeometryNode();
      node->getTransform()->translate(offset(static_cast<int>(i)), offset(static_cast<int>(i) + 1),
                                      0.0f);
      node->setMesh(meshes[i % kMeshes]);
      node->setMaterial(materials[i % kMaterials]);
      if (parents[i] >= 0) nodes[static_cast<size_t>(parents[i])]->addChild(node);
      nodes.push_back(node);
    }
    // The root's bounds are asked for once while building, so that first query stays out of the
    // timed loop.
    nodes[0]->getWorldBoundingVolume();
  }
};

// Each geometry is shared by the 200 transforms that draw it, 10,000 / 50.
struct Theirs {
  std::vector<osg::ref_ptr<osg::Geometry>> geometries;
  std::vector<osg::ref_ptr<osg::StateSet>> states;
  std::vector<osg::ref_ptr<osg::MatrixTransform>> nodes;

  Theirs() {
    for (int m = 0; m < kMeshes; ++m) {
      osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array(kVertices);
      for (int k = 0; k < kVertices * 3; ++k) {
        (*v)[k / 3][k % 3] = static_cast<float>((k * 13) % 7) - 3.0f;
      }
      osg::ref_ptr<osg::Geometry> g = new osg::Geometry();
      g->setVertexArray(v.get());
      g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, kVertices));
      geometries.push_back(g);
    }
    for (int m = 0; m < kMaterials; ++m) {
      osg::ref_ptr<osg::StateSet> s = new osg::StateSet();
      s->setAttribute(new osg::Material());
      states.push_back(s);
    }
    std::vector<int> parents = plan();
    for (size_t i = 0; i < parents.size(); ++i) {
      osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform(osg::Matrix::translate(
          offset(static_cast<int>(i)), offset(static_cast<int>(i) + 1), 0.0f));
      osg::Geometry* g = geometries[i % kMeshes].get();
      node->addChild(g);
      // A state set per geometry would be shared by all its parents; put it on the transform.
      node->setStateSet(states[i % kMaterials].get());
      if (parents[i] >= 0) nodes[static_cast<size_t>(parents[i])]->addChild(node.get());
      nodes.push_back(node);
    }
    nodes[0]->getBound();
  }
};

// Each iteration moves one vertex of mesh 7, drawn by the 200 nodes with i % 50 == 7, recomputes
// its box and reads the root's world bound; the growing step makes each value new.
void BM_mesh_bounds_ours(benchmark::State& state) {
  Ours tree;
  Mesh& mesh = *tree.meshes[7];
  float step = 0.0f;
  for (auto _ : state) {
    float* v = static_cast<float*>(mesh.getVertexData(0)->getBuffer()->lockPtr());
    v[0] = (step += 0.001f);
    mesh.getVertexData(0)->getBuffer()->unlockPtr();
    mesh.calculateAABB();
    benchmark::DoNotOptimize(tree.nodes[0]->getWorldBoundingVolume()->getMax().x);
  }
}
BENCHMARK(BM_mesh_bounds_ours)->Unit(benchmark::kMicrosecond);

// The peer: the changed array and the geometry's bound are marked dirty, then the root's bound is
// read back.
void BM_mesh_bounds_osg(benchmark::State& state) {
  Theirs tree;
  osg::Geometry& g = *tree.geometries[7];
  auto* v = static_cast<osg::Vec3Array*>(g.getVertexArray());
  float step = 0.0f;
  for (auto _ : state) {
    (*v)[0].x() = (step += 0.001f);
    v->dirty();
    g.dirtyBound();
    benchmark::DoNotOptimize(tree.nodes[0]->getBound().radius());
  }
}
BENCHMARK(BM_mesh_bounds_osg)->Unit(benchmark::kMicrosecond);

// One colour change until the root's sinks have heard it.
class RootSink : private ChangeSink {
 public:
  explicit RootSink(ChangeSource& root) { addMonitoredSource(&root); }
  unsigned int heard = 0;

 private:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override {
    source->resetChanges();
    heard |= mask;
  }
};

// Material 3 is used by the 1,000 nodes with i % 10 == 3; each iteration sets a new diffuse red
// and reads what the root's sink has heard. There is no peer.
void BM_material_colour_ours(benchmark::State& state) {
  Ours tree;
  RootSink sink(*tree.nodes[0]);
  Material& material = *tree.materials[3];
  float step = 0.0f;
  for (auto _ : state) {
    material.setDiffuse(step += 0.001f, 0.5f, 0.5f, 1.0f);
    benchmark::DoNotOptimize(sink.heard);
  }
}
BENCHMARK(BM_material_colour_ours)->Unit(benchmark::kMicrosecond);

}  // namespace

// Prints object sizes of both libraries before the benchmarks, which run with the default
// reporter.
int main(int argc, char** argv) {
  std::printf(
      "sizeof: GeometryNode %zu (container %zu, draw cache %zu), Material %zu; "
      "osg::Geometry %zu, osg::StateSet %zu, osg::Material %zu\n",
      sizeof(GeometryNode), sizeof(CustomUniformContainer), sizeof(GeometryNode::DrawCache),
      sizeof(Material), sizeof(osg::Geometry), sizeof(osg::StateSet), sizeof(osg::Material));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
