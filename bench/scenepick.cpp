// Scene picking: the nearest leaf and all hit leaves sorted by distance, for
// 10,000 random screen pixels, beside OpenSceneGraph's LineSegmentIntersector
// (with kd-trees from KdTreeBuilder) on the same scene.
//
// The scene: breadth first from the root, each node gets 4 to 6 children
// (seeded), 5 levels below the root, 4,000 geometry nodes. Each node has its
// own rotation, a scale of 0.5 to 0.7 and an offset; the leaves are scaled up
// 5 times more so that they cover the view. Every node draws one of 10 shared
// meshes (bumpy spheres of 1,058 to 5,000 triangles) with picking metadata at
// the default octree settings. Only leaves are picked, so in the peer only the
// leaves hold a geometry (with a kd-tree); every node is a MatrixTransform
// with the same matrix as ours.
//
// Both sides get the same world rays (ours from the camera's hit ray); the
// peer's segment runs from the eye 200 units along it, past the scene. Before
// timing, the picks of both are compared ray by ray and a nearest pass counts
// its heap allocations.
//
// `--callgrind <nearest|all> <ours|osg>` runs one pass of 10,000 picks in
// measuredPicks(), for valgrind --tool=callgrind --toggle-collect='*measuredPicks*'.

#include <benchmark/benchmark.h>

#include <osg/Geometry>
#include <osg/KdTree>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "math/Ray.h"
#include "picking/IntersectionTester.h"
#include "render/Camera.h"
#include "resources/Mesh.h"
#include "scene/GeometryNode.h"

namespace {

constexpr int kNodes = 4000;
constexpr int kDepth = 5;
constexpr int kMeshes = 10;
constexpr int kRays = 10000;
constexpr int kViewport = 1000;
constexpr float kSegment = 200.0f;

// One bumpy sphere: an n x n grid of quads wrapped round, 2 n^2 triangles.
struct MeshData {
  std::vector<float> positions, uvs;
  std::vector<uint16_t> indices;
};

MeshData makeSphere(int n, int seed) {
  MeshData m;
  const float pi = 3.14159265f;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      float theta = pi * static_cast<float>(j) / static_cast<float>(n);
      float phi = 2 * pi * static_cast<float>(i) / static_cast<float>(n);
      float r =
          0.5f * (1 + 0.15f * std::sin(5 * theta + static_cast<float>(seed)) * std::sin(4 * phi));
      m.positions.insert(m.positions.end(),
                         {r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                          r * std::sin(theta) * std::sin(phi)});
      m.uvs.insert(m.uvs.end(), {static_cast<float>(i) / static_cast<float>(n),
                                 static_cast<float>(j) / static_cast<float>(n)});
    }
  }
  auto v = [n](int i, int j) { return static_cast<uint16_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      m.indices.insert(m.indices.end(), {v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j),
                                         v(i + 1, j + 1), v(i, j + 1)});
    }
  }
  return m;
}

const std::vector<MeshData>& meshData() {
  static const std::vector<MeshData> all = [] {
    std::vector<MeshData> m;
    for (int k = 0; k < kMeshes; ++k) m.push_back(makeSphere(23 + 3 * k, k));
    return m;
  }();
  return all;
}

// The tree both sides build: per node its parent, mesh and local matrix.
struct Plan {
  struct Node {
    int parent;
    int mesh;
    bool leaf;
    Matrix4 local;
  };
  std::vector<Node> nodes;
  std::deque<Ray> rays;  // rays are not copyable
};

const Plan& plan() {
  static const Plan built = [] {
    Plan p;
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> fanOut(4, 6);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 0.7f);
    std::vector<int> level{0};
    std::deque<int> open{0};
    p.nodes.push_back({-1, 0, true, Matrix4()});
    p.nodes[0].local.setIdentity();
    while (!open.empty() && static_cast<int>(p.nodes.size()) < kNodes) {
      int parent = open.front();
      open.pop_front();
      if (level[parent] == kDepth) continue;
      p.nodes[parent].leaf = false;
      int children = fanOut(random);
      for (int i = 0; i < children && static_cast<int>(p.nodes.size()) < kNodes; ++i) {
        Transform t;
        t.translate(3.0f * unit(random), 3.0f * unit(random), 3.0f * unit(random));
        t.rotate(180.0f * unit(random), unit(random), unit(random), 0.5f + unit(random));
        t.scale(scale(random));
        int index = static_cast<int>(p.nodes.size());
        p.nodes.push_back({parent, index % kMeshes, true, t.getMatrix()});
        level.push_back(level[parent] + 1);
        open.push_back(index);
      }
    }
    for (Plan::Node& n : p.nodes) {
      if (!n.leaf) continue;
      Transform t;
      t.set(n.local);
      t.scale(5.0f);
      n.local = t.getMatrix();
    }
    // Rays through random pixels of a camera that sees the whole scene.
    Camera camera;
    camera.setPosition(Vector3(0, 0, 25));
    camera.setViewPort(0, 0, kViewport, kViewport);
    camera.setPerspectiveProjection(1, 100, 30);
    std::uniform_real_distribution<float> pixel(0.0f, static_cast<float>(kViewport) - 0.01f);
    for (int i = 0; i < kRays; ++i) {
      const float x = pixel(random);
      const float y = pixel(random);
      p.rays.emplace_back();
      camera.calculateHitRayScreen(x, y, p.rays.back());
    }
    return p;
  }();
  return built;
}

// ---- ours ---------------------------------------------------------------------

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

struct Ours {
  std::vector<SmartPointer<Mesh>> meshes;
  std::vector<SmartPointer<SceneNode>> nodes;
  std::unordered_map<const SceneNode*, int> index;
  IntersectionTester tester;
  tracked_vector<SmartPointer<SceneNode>> hits;

  Ours() {
    for (const MeshData& d : meshData()) {
      SmartPointer<Mesh> mesh = new Mesh();
      mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
      mesh->addEntry(1, "a_TexCoord0", GL_FLOAT, 2, 0);
      mesh->setVertexData(0, buffer(d.positions.data(), d.positions.size() * 4, false));
      mesh->setVertexData(1, buffer(d.uvs.data(), d.uvs.size() * 4, false));
      mesh->setIndices(buffer(d.indices.data(), d.indices.size() * 2, true));
      mesh->setMeshType(4);
      mesh->calculateAABB();
      mesh->buildMetadata(0, 1);
      meshes.push_back(mesh);
    }
    for (const Plan::Node& n : plan().nodes) {
      SmartPointer<GeometryNode> node = new GeometryNode();
      node->setMesh(meshes[n.mesh]);
      node->getTransform()->set(n.local);
      index[node.get()] = static_cast<int>(nodes.size());
      if (n.parent >= 0) nodes[n.parent]->addChild(node);
      nodes.push_back(node);
    }
    // Bounds and world transforms are brought up to date by a first pass.
    Vector3 point;
    for (const Ray& ray : plan().rays) tester.findLeafIntersection(ray, nodes[0], point, true);
  }

  int nearest(const Ray& ray) const {
    Vector3 point;
    SmartPointer<SceneNode> hit = tester.findLeafIntersection(ray, nodes[0], point, true);
    return hit ? index.at(hit.get()) : -1;
  }
  const tracked_vector<SmartPointer<SceneNode>>& all(const Ray& ray) {
    hits.clear();
    tester.findAllLeafIntersections(ray, nodes[0], hits, IntersectionTester::SORT_NEAREST_FIRST,
                                    true);
    return hits;
  }
};

Ours& ours() {
  static Ours o;
  return o;
}

// ---- OpenSceneGraph -----------------------------------------------------------

struct Osg {
  std::vector<osg::ref_ptr<osg::Geometry>> geometries;
  std::vector<osg::ref_ptr<osg::MatrixTransform>> nodes;
  std::unordered_map<const osg::Node*, int> index;
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector;
  osgUtil::IntersectionVisitor visitor;

  Osg() {
    osg::ref_ptr<osg::KdTreeBuilder> kdTrees = new osg::KdTreeBuilder;
    for (const MeshData& d : meshData()) {
      osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
      osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
      for (size_t i = 0; i < d.positions.size(); i += 3) {
        v->push_back(osg::Vec3(d.positions[i], d.positions[i + 1], d.positions[i + 2]));
      }
      g->setVertexArray(v.get());
      g->addPrimitiveSet(
          new osg::DrawElementsUShort(GL_TRIANGLES, d.indices.size(), d.indices.data()));
      g->accept(*kdTrees);
      geometries.push_back(g);
    }
    for (const Plan::Node& n : plan().nodes) {
      osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
      node->setMatrix(osg::Matrixd(n.local.m));
      if (n.leaf) node->addChild(geometries[n.mesh].get());
      index[node.get()] = static_cast<int>(nodes.size());
      if (n.parent >= 0) nodes[n.parent]->addChild(node.get());
      nodes.push_back(node);
    }
    intersector = new osgUtil::LineSegmentIntersector(osg::Vec3d(), osg::Vec3d(0, 0, 1));
    nodes[0]->getBound();
  }

  void run(const Ray& ray, osgUtil::Intersector::IntersectionLimit limit) {
    const Vector3& o = ray.getOrigin();
    const Vector3 e = o + ray.getDirection() * kSegment;
    intersector->reset();
    intersector->setIntersectionLimit(limit);
    intersector->setStart(osg::Vec3d(o.x, o.y, o.z));
    intersector->setEnd(osg::Vec3d(e.x, e.y, e.z));
    visitor.reset();
    visitor.setIntersector(intersector.get());
    nodes[0]->accept(visitor);
  }
  // The transform above the geometry hit.
  int owner(const osgUtil::LineSegmentIntersector::Intersection& hit) const {
    return index.at(hit.nodePath[hit.nodePath.size() - 2]);
  }
  int nearest(const Ray& ray) {
    run(ray, osgUtil::Intersector::LIMIT_NEAREST);
    auto& hits = intersector->getIntersections();
    return hits.empty() ? -1 : owner(*hits.begin());
  }
  // Nodes by their nearest hit (the intersections come sorted by distance).
  std::vector<int> all(const Ray& ray) {
    run(ray, osgUtil::Intersector::NO_LIMIT);
    std::vector<int> out;
    for (const auto& hit : intersector->getIntersections()) {
      int node = owner(hit);
      bool seen = false;
      for (int n : out) seen |= n == node;
      if (!seen) out.push_back(node);
    }
    return out;
  }
};

Osg& osgScene() {
  static Osg o;
  return o;
}

// ---- agreement, allocations ---------------------------------------------------

void check() {
  Ours& a = ours();
  Osg& b = osgScene();
  int hit = 0, sameNearest = 0, sameAll = 0;
  long hitsAll = 0;
  for (const Ray& ray : plan().rays) {
    int mine = a.nearest(ray);
    hit += mine >= 0;
    sameNearest += mine == b.nearest(ray);
    std::vector<int> theirs = b.all(ray);
    const auto& list = a.all(ray);
    std::vector<int> ourList;
    for (const SmartPointer<SceneNode>& n : list) ourList.push_back(a.index.at(n.get()));
    hitsAll += static_cast<long>(ourList.size());
    sameAll += ourList == theirs;
  }
  const long before = benchalloc::count();
  int picked = 0;
  for (const Ray& ray : plan().rays) picked += a.nearest(ray) >= 0;
  const long allocations = benchalloc::count() - before;
  std::printf(
      "%d rays: %d hit a leaf, %.2f leaves per ray; nearest agrees with osg on %d, sorted "
      "all-hits on %d; %ld heap allocations in %d nearest picks (%d hit)\n",
      kRays, hit, static_cast<double>(hitsAll) / kRays, sameNearest, sameAll, allocations, kRays,
      picked);
  std::fflush(stdout);
}

// ---- timing -------------------------------------------------------------------

void BM_nearest_ours(benchmark::State& s) {
  Ours& o = ours();
  int found = 0;
  for (auto _ : s) {
    for (const Ray& ray : plan().rays) found += o.nearest(ray) >= 0;
  }
  benchmark::DoNotOptimize(found);
  s.SetItemsProcessed(s.iterations() * kRays);
}
void BM_nearest_osg(benchmark::State& s) {
  Osg& o = osgScene();
  int found = 0;
  for (auto _ : s) {
    for (const Ray& ray : plan().rays) found += o.nearest(ray) >= 0;
  }
  benchmark::DoNotOptimize(found);
  s.SetItemsProcessed(s.iterations() * kRays);
}
void BM_all_ours(benchmark::State& s) {
  Ours& o = ours();
  size_t found = 0;
  for (auto _ : s) {
    for (const Ray& ray : plan().rays) found += o.all(ray).size();
  }
  benchmark::DoNotOptimize(found);
  s.SetItemsProcessed(s.iterations() * kRays);
}
void BM_all_osg(benchmark::State& s) {
  Osg& o = osgScene();
  size_t found = 0;
  for (auto _ : s) {
    for (const Ray& ray : plan().rays) found += o.all(ray).size();
  }
  benchmark::DoNotOptimize(found);
  s.SetItemsProcessed(s.iterations() * kRays);
}

BENCHMARK(BM_nearest_ours)->Name("nearest 10k pixels/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nearest_osg)->Name("nearest 10k pixels/osg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_all_ours)->Name("all sorted 10k pixels/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_all_osg)->Name("all sorted 10k pixels/osg")->Unit(benchmark::kMillisecond);

}  // namespace

// Only the picks are counted under callgrind, not building the scenes.
__attribute__((noinline)) size_t measuredPicks(const std::string& what, const std::string& who) {
  size_t found = 0;
  for (const Ray& ray : plan().rays) {
    if (who == "ours") {
      found += what == "nearest" ? ours().nearest(ray) >= 0 : ours().all(ray).size();
    } else {
      found += what == "nearest" ? osgScene().nearest(ray) >= 0 : osgScene().all(ray).size();
    }
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--callgrind") == 0) {
    std::string what = argv[2], who = argv[3];
    if (who == "ours") {
      ours();
    } else {
      osgScene();
    }
    size_t found = measuredPicks(what, who);
    std::printf("%s %s: %d rays, %zu hits\n", what.c_str(), who.c_str(), kRays, found);
    return 0;
  }
  check();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({"ours", "osg"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
