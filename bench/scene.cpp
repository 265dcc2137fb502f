// Scene graph: reading derived values of a 10,000-node tree, and what one node
// costs in memory.
//
// The tree: breadth first from the root, each node gets 4 to 6 children
// (seeded), until 10,000 nodes; the leaves sit at depth 6. Every node has a
// small local translation, every leaf a unit box; automatic bounds are on.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "math/AABB.h"
#include "scene/LightSource.h"
#include "scene/SceneNode.h"

namespace {

constexpr int kNodes = 10000;

struct Tree {
  SmartPointer<SceneNode> root;
  std::vector<SceneNode*> nodes;  // breadth-first order
  int depth = 0;
};

Tree buildTree() {
  Tree tree;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> fanOut(4, 6);
  std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
  tree.root = new SceneNode();
  tree.nodes.push_back(tree.root.get());
  std::deque<std::pair<SceneNode*, int>> open{{tree.root.get(), 0}};
  while (!open.empty() && static_cast<int>(tree.nodes.size()) < kNodes) {
    auto [parent, level] = open.front();
    open.pop_front();
    const int children = fanOut(random);
    for (int i = 0; i < children && static_cast<int>(tree.nodes.size()) < kNodes; ++i) {
      SmartPointer<SceneNode> child(new SceneNode());
      child->getTransform()->translate(offset(random), offset(random), offset(random));
      parent->addChild(child);
      tree.nodes.push_back(child.get());
      open.emplace_back(child.get(), level + 1);
      if (level + 1 > tree.depth) tree.depth = level + 1;
    }
  }
  SmartPointer<BoundingVolume> unit(
      new AABB(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)));
  for (SceneNode* node : tree.nodes) {
    if (node->getChildCount() == 0) node->setBoundingVolume(unit);
  }
  return tree;
}

// Reads every node's world transform and world bounds; returns a value that
// depends on all of them.
float readAll(const Tree& tree) {
  float sum = 0.0f;
  for (SceneNode* node : tree.nodes) {
    sum += node->getWorldTransform()->getMatrix().m[12];
    sum += node->getWorldBoundingVolume()->getMax().x;
  }
  return sum;
}

void setCounters(benchmark::State& state, const Tree& tree, long allocations) {
  state.counters["nodes"] = static_cast<double>(tree.nodes.size());
  state.counters["allocs_per_read"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  // Seconds per node read, shown in the time unit of the table.
  state.counters["per_node"] = benchmark::Counter(
      static_cast<double>(tree.nodes.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadAfterRootMove(benchmark::State& state) {
  Tree tree = buildTree();
  readAll(tree);
  float step = 1e-3f;
  const long before = benchalloc::count();
  for (auto _ : state) {
    tree.root->getTransform()->translate(step, 0, 0);  // every world value is stale now
    step = -step;
    benchmark::DoNotOptimize(readAll(tree));
  }
  setCounters(state, tree, benchalloc::count() - before);
}
BENCHMARK(BM_ReadAfterRootMove)->Unit(benchmark::kMicrosecond);

void BM_ReadUnchanged(benchmark::State& state) {
  const long building = benchalloc::count();
  Tree tree = buildTree();
  state.counters["allocs_to_build"] = static_cast<double>(benchalloc::count() - building);
  readAll(tree);
  const long before = benchalloc::count();
  for (auto _ : state) benchmark::DoNotOptimize(readAll(tree));
  setCounters(state, tree, benchalloc::count() - before);
}
BENCHMARK(BM_ReadUnchanged)->Unit(benchmark::kMicrosecond);

// Bytes taken from the heap (with the allocator's own overhead) while f runs.
template <class F>
long heapGrowth(F&& f) {
  const size_t before = mallinfo2().uordblks;
  f();
  return static_cast<long>(mallinfo2().uordblks) - static_cast<long>(before);
}

void printMemory() {
  SmartPointer<SceneNode> node;
  SmartPointer<LightSource> light;
  const long nodeHeap = heapGrowth([&] { node = new SceneNode(); });
  const long lightHeap = heapGrowth([&] { light = new LightSource(); });
  // What the first reads of the derived values add: the boxes and the light list.
  SmartPointer<SceneNode> parent(new SceneNode());
  parent->addChild(node);
  const long derived = heapGrowth([&] {
    node->getWorldBoundingVolume();
    node->getAccumulatedLightSources();
    parent->getWorldBoundingVolume();
  });
  std::printf("memory: sizeof(SceneNode) %zu, sizeof(LightSource) %zu bytes\n", sizeof(SceneNode),
              sizeof(LightSource));
  std::printf("memory: new SceneNode %ld bytes on the heap in all, new LightSource %ld bytes\n",
              nodeHeap, lightHeap);
  std::printf("memory: first reads of bounds and lights (two nodes) add %ld bytes\n", derived);
  Tree tree;
  const long treeHeap = heapGrowth([&] {
    tree = buildTree();
    readAll(tree);
  });
  std::printf(
      "memory: tree of %zu nodes (depth %d) after reading every node: %ld bytes, %.0f per node\n",
      tree.nodes.size(), tree.depth, treeHeap,
      static_cast<double>(treeHeap) / static_cast<double>(tree.nodes.size()));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  printMemory();
  {
    const long before = benchalloc::count();
    {
      AABB box;
      benchmark::DoNotOptimize(&box);
    }
    std::printf("memory: a box on the stack makes %ld allocations\n", benchalloc::count() - before);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
