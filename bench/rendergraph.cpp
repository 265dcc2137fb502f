// Render graph: one frame of a 10,000-node scene, traverse plus render into a
// backend that only counts draws, beside OpenSceneGraph's cull of the same
// scene (SceneView::cull with its CullVisitor and sorted render bins).
//
// The scene: breadth first from the root, each node gets 4 to 6 children
// (seeded) until 10,000 nodes, 6 levels deep; every node draws one of 50
// meshes (small boxes, shared) with one of 10 materials (2 of them
// transparent). Siblings are spread along x, wider near the root, so a camera
// window sees about 1,000 nodes and whole subtrees fall outside it. In the
// peer every node is a MatrixTransform holding a shared Geometry, with the
// material's StateSet on the transform.
//
// Cases: a static frame that is drawn (the scene unchanged, the frame forced
// as a moved camera would), a frame after every transform changed, and an
// unchanged frame (ours skips it). `--callgrind <case> <ours|osg> <frames>`
// runs frames of one case, each in measuredFrame(), for
// valgrind --tool=callgrind --toggle-collect='*measuredFrame*'.

#include <benchmark/benchmark.h>

#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osgUtil/SceneView>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "math/AABB.h"
#include "render/Camera.h"
#include "render/Condition.h"
#include "render/RenderBackend.h"
#include "render/RenderTarget.h"
#include "render/graph/DefaultRenderer.h"
#include "render/graph/RenderManager.h"
#include "render/graph/RendererNode.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/ShaderProgram.h"
#include "scene/GeometryNode.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kMeshes = 50;
constexpr int kMaterials = 10;
constexpr int kVisible = 1000;
constexpr float kBox = 0.05f;  // half size of every mesh box
// Indexed by a node's level, so entry 0 (the root) goes unused; each level spreads its siblings
// about five times tighter than the one above. For example, five children at level 1 land at x =
// -1200, -600, 0, 600 and 1200 before jitter.
const float kSpacing[] = {0.0f, 600.0f, 120.0f, 24.0f, 5.0f, 1.0f, 0.2f, 0.05f};

// The scene both sides build: per node its parent, local offset, mesh and material.
struct Plan {
  // x and y are offsets from the parent, not world positions; mesh and material index the 50
  // shared meshes and 10 materials that both scenes create in the same order.
  struct Node {
    int parent;
    float x, y;
    int mesh, material;
  };
  std::vector<Node> nodes;
  float left = 0, right = 0;  // the camera's window in x
};

// Built once, from a fixed seed, so every case and both sides see exactly the same tree. The
// camera window is chosen from the tree's own world x values rather than set by hand.
const Plan& plan() {
  static const Plan built = [] {
    Plan p;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> fanOut(4, 6);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    std::vector<int> level{0};
    std::vector<float> worldX{0.0f};
    p.nodes.push_back({-1, 0, 0, 0, 0});
    // Breadth first: parents are always appended before their children, so a child's parent index
    // is always lower than its own. The builders rely on this when they look up nodes[n.parent].
    std::deque<int> open{0};
    while (!open.empty() && static_cast<int>(p.nodes.size()) < kNodes) {
      int parent = open.front();
      open.pop_front();
      int children = fanOut(random);
      // The size check also stops partway through a sibling list, so the last parent may get fewer
      // than four children once 10,000 is reached.
      for (int i = 0; i < children && static_cast<int>(p.nodes.size()) < kNodes; ++i) {
        int index = static_cast<int>(p.nodes.size());
        int l = level[parent] + 1;
        float x = (static_cast<float>(i) - 0.5f * static_cast<float>(children - 1)) * kSpacing[l];
        // Consecutive runs of seven nodes share a material, since material = (index / 7) % 10.
        // Materials 8 and 9 are the transparent ones.
        p.nodes.push_back({parent, x + jitter(random), jitter(random), index % kMeshes,
                           (index / 7) % kMaterials});
        level.push_back(l);
        // level and worldX run parallel to nodes. World x only sums the x offsets; y is never used
        // for the window.
        worldX.push_back(worldX[parent] + p.nodes.back().x);
        open.push_back(index);
      }
    }
    std::vector<float> sorted = worldX;
    std::sort(sorted.begin(), sorted.end());
    // This takes the 1,000 world x values around the median: with 10,000 nodes, first = 5000 - 500
    // = 4500, covering sorted[4500] to sorted[5499]. It needs at least kVisible nodes, or the
    // unsigned subtraction wraps.
    size_t first = sorted.size() / 2 - kVisible / 2;
    // The window edges are padded by half of kBox, which is a quarter of a box's full width.
    p.left = sorted[first] - kBox * 0.5f;
    p.right = sorted[first + kVisible - 1] + kBox * 0.5f;
    return p;
  }();
  return built;
}

// A backend that only counts draws.
class CountingBackend : public RenderBackend {
 public:
  const JAccess* getClassAccess() const override { return nullptr; }
  RenderTarget* getDefaultRenderTarget() override { return nullptr; }
  void draw(RenderTarget*, const RenderState&, const Camera&, const GeometryNode&, const Mesh&,
            Material&, ShaderProgram*) override {
    ++mDraws;
  }
  void beginFrame(RenderTarget*) override { mDraws = 0; }
  // endFrame latches the count, so getNumDrawCallsLastFrame reports the last finished frame even
  // after the next beginFrame has reset mDraws.
  void endFrame() override { mLastFrame = mDraws; }
  void createVertexBuffer(VertexBuffer&) override {}
  void deleteVertexBuffer(VertexBuffer&) override {}
  void deleteShaderProgram(ShaderProgram&) override {}
  void createShaderProgram(ShaderProgram&) override {}
  void createTexture(Texture&) override {}
  void resetTextureData(Texture&, const SmartPointer<TextureData>&) override {}
  void deleteTexture(Texture&) override {}
  void createFrameBuffer(FrameBuffer&) override {}
  void deleteFrameBuffer(FrameBuffer&) override {}
  void createRenderBuffer(RenderBuffer&) override {}
  void deleteRenderBuffer(RenderBuffer&) override {}
  void setCustomUniform(const SmartPointer<CustomUniform>&) override {}
  void clearRenderTarget(RenderTarget*, int, int, float, float, float, float, float) override {}
  // No buffer is ever mapped; callers get nullptr.
  void* mapVertexBuffer(VertexBuffer&) override { return nullptr; }
  bool unmapVertexBuffer(VertexBuffer&) override { return false; }
  int getNumDrawCallsLastFrame() override { return mLastFrame; }
  SmartPointer<Condition> beginWaitCompletion() override { return nullptr; }
  void endWaitCompletion(const SmartPointer<Condition>&) override {}

 private:
  int mDraws = 0;
  int mLastFrame = 0;
};

class Target : public RenderTarget {
 public:
  const JAccess* getClassAccess() const override { return nullptr; }
  void setDirty(bool) override {}
  int getId() const override { return 0; }
  // Never dirty, so the target itself gives the manager no reason to draw.
  bool isDirty() const override { return false; }
};

struct Ours {
  SmartPointer<SceneNode> root = new SceneNode();
  SmartPointer<RendererNode> host = new RendererNode();
  // Held in plan order, so a plan index finds the matching GeometryNode.
  std::vector<GeometryNode*> nodes;
  SmartPointer<RenderManager> manager = new RenderManager();
  SmartPointer<CountingBackend> backend = new CountingBackend();
  SmartPointer<RenderTarget> target = new Target();
  // The sign flips on each moveAll, so successive moves go back and forth by 1e-4 instead of
  // drifting.
  float step = 1e-4f;

  Ours() {
    const Plan& p = plan();
    root->getRenderState()->setDefaults();
    SmartPointer<Camera> camera = new Camera();
    camera->setAutoAdjustAspect(false);
    // A fixed 64 x 64 viewport with aspect adjustment off, so the projection below is not
    // rescaled. It matches the peer's setViewport.
    camera->setViewPort(64, 64);
    float half = 0.5f * (p.right - p.left);
    camera->setPosition(Vector3(0.5f * (p.left + p.right), 0, 10));
    // The same orthographic volume as the peer's: x from -half to half around the window centre, y
    // from -50 to 50, depth 0.1 to 20 from a camera at z = 10.
    camera->setOrthoProjection(0.1f, 20, -half, half, -50, 50);
    SmartPointer<DefaultRenderer> renderer = new DefaultRenderer();
    renderer->setCamera(camera);
    host->setRenderer(renderer);
    root->addChild(host);
    std::vector<SmartPointer<Mesh>> meshes;
    for (int i = 0; i < kMeshes; ++i) {
      meshes.push_back(new Mesh());
      meshes.back()->setBoundingVolume(
          new AABB(Vector3(-kBox, -kBox, -kBox), Vector3(kBox, kBox, kBox)));
    }
    std::vector<SmartPointer<::Material>> materials;
    for (int i = 0; i < kMaterials; ++i) {
      materials.push_back(new ::Material());
      materials.back()->setShader(new ShaderProgram());
      materials.back()->setTransparent(i >= kMaterials - 2);
    }
    for (const Plan::Node& n : p.nodes) {
      SmartPointer<GeometryNode> node = new GeometryNode();
      node->setMesh(meshes[n.mesh]);
      node->setMaterial(materials[n.material]);
      node->getTransform()->translate(n.x, n.y, 0);
      (n.parent < 0 ? static_cast<SceneNode*>(host.get()) : nodes[n.parent])->addChild(node);
      nodes.push_back(node.get());
    }
    for (int i = 0; i < 4; ++i) frame();  // settles: the steady frame allocates nothing
  }
  void frame() {
    manager->traverse(root.get());
    manager->render(backend, target);
  }
  void forcedFrame() {
    // Without this notice an unchanged scene would skip the frame; this is the static case that
    // still draws.
    root->notifyChange(CAMERA_CHANGED);  // as a camera move would
    frame();
  }
  // Every transform changes (outside the timed frame).
  void moveAll() {
    for (GeometryNode* node : nodes) node->getTransform()->translate(step, 0, 0);
    step = -step;
  }
  int draws() { return backend->getNumDrawCallsLastFrame(); }
};

struct Osg {
  osg::ref_ptr<osg::Group> root = new osg::Group();
  std::vector<osg::MatrixTransform*> nodes;
  // A copy of each transform's matrix, so moveAll can edit its translation and set it again.
  std::vector<osg::Matrix> base;
  osg::ref_ptr<osgUtil::SceneView> view = new osgUtil::SceneView();
  float step = 1e-4f;

  Osg() {
    const Plan& p = plan();
    std::vector<osg::ref_ptr<osg::Geometry>> meshes;
    for (int i = 0; i < kMeshes; ++i) {
      osg::ref_ptr<osg::Geometry> g = new osg::Geometry();
      osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array();
      for (int c = 0; c < 8; ++c) {
        // Bits 0, 1 and 2 of c choose the sign of x, y and z. For example, c = 5 (binary 101)
        // gives (+kBox, -kBox, +kBox).
        v->push_back(osg::Vec3(c & 1 ? kBox : -kBox, c & 2 ? kBox : -kBox, c & 4 ? kBox : -kBox));
      }
      g->setVertexArray(v);
      // Only a bound is needed, since the frame is only culled; eight points give the same box as
      // ours' AABB.
      g->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 8));
      g->setUseDisplayList(false);
      g->setUseVertexBufferObjects(true);
      meshes.push_back(g);
    }
    std::vector<osg::ref_ptr<osg::StateSet>> materials;
    for (int i = 0; i < kMaterials; ++i) {
      osg::ref_ptr<osg::StateSet> s = new osg::StateSet();
      s->setAttribute(new osg::Material());
      if (i >= kMaterials - 2) {
        s->setMode(GL_BLEND, osg::StateAttribute::ON);
        // The last two materials go to the transparent bin, matching setTransparent on ours'
        // materials 8 and 9.
        s->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
      }
      materials.push_back(s);
    }
    for (const Plan::Node& n : p.nodes) {
      osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform();
      osg::Matrix m = osg::Matrix::translate(n.x, n.y, 0);
      t->setMatrix(m);
      t->setStateSet(materials[n.material]);
      t->addChild(meshes[n.mesh]);
      (n.parent < 0 ? root.get() : static_cast<osg::Group*>(nodes[n.parent]))->addChild(t);
      nodes.push_back(t.get());
      base.push_back(m);
    }
    view->setDefaults();
    view->setSceneData(root);
    view->setViewport(0, 0, 64, 64);
    float half = 0.5f * (p.right - p.left), cx = 0.5f * (p.left + p.right);
    view->setProjectionMatrixAsOrtho(-half, half, -50, 50, 0.1, 20);
    view->setViewMatrixAsLookAt(osg::Vec3(cx, 0, 10), osg::Vec3(cx, 0, 0), osg::Vec3(0, 1, 0));
    // Ours culls only against the frustum and computes no near and far.
    view->setCullingMode(view->getCullingMode() & ~osg::CullSettings::SMALL_FEATURE_CULLING);
    view->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    for (int i = 0; i < 4; ++i) frame();
  }
  // A frame here is cull only. Nothing is drawn, just as ours draws into a backend that only
  // counts.
  void frame() { view->cull(); }
  void moveAll() {
    for (size_t i = 0; i < nodes.size(); ++i) {
      // osg::Matrix keeps its translation in row 3, so (3,0) is x. Flipping the step makes every
      // second call restore the original matrix.
      base[i](3, 0) += step;
      nodes[i]->setMatrix(base[i]);
    }
    step = -step;
  }
  int draws() {
    // Leaves of the render bins, counted through the stage's bins.
    int leaves = 0;
    countLeaves(view->getRenderStage(), leaves);
    return leaves;
  }
  // Child bins first, then this bin's own leaves and the leaves under each state graph. The total
  // stands in for ours' draw count.
  static void countLeaves(osgUtil::RenderBin* bin, int& leaves) {
    for (auto& child : bin->getRenderBinList()) countLeaves(child.second.get(), leaves);
    leaves += static_cast<int>(bin->getRenderLeafList().size());
    for (osgUtil::StateGraph* graph : bin->getStateGraphList()) {
      leaves += static_cast<int>(graph->_leaves.size());
    }
  }
};

// Function-local statics, built on first use. The callgrind path constructs them before its frames
// so that setup is not counted.
Ours& ours() {
  static Ours o;
  return o;
}
Osg& osgScene() {
  static Osg o;
  return o;
}

// allocs_per_frame divides by iterations. per_node, as an inverted iteration-invariant rate, gives
// time per node: a 500 µs frame over 10,000 nodes reads 50 ns.
void setCounters(benchmark::State& state, long allocations, int draws) {
  state.counters["draws"] = draws;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["per_node"] = benchmark::Counter(
      kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Scene, class Frame>
void run(benchmark::State& state, Scene& scene, Frame frame) {
  // One untimed frame first, so anything the first frame of a case allocates is left out of the
  // count.
  frame(scene);
  const long before = benchalloc::count();
  for (auto _ : state) frame(scene);
  setCounters(state, benchalloc::count() - before, scene.draws());
}

// The frame after every transform changed; the changes are not timed.
template <class Scene>
void runMoved(benchmark::State& state, Scene& scene) {
  // A moved frame before timing brings the scene into the state the loop repeats.
  scene.moveAll();
  scene.frame();
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.moveAll();
    // The count starts after the untimed moveAll, so only the frame's own allocations are added.
    const long before = benchalloc::count();
    state.ResumeTiming();
    scene.frame();
    allocations += benchalloc::count() - before;
  }
  setCounters(state, allocations, scene.draws());
}

void BM_static_ours(benchmark::State& s) {
  run(s, ours(), [](Ours& o) { o.forcedFrame(); });
}
void BM_static_osg(benchmark::State& s) {
  run(s, osgScene(), [](Osg& o) { o.frame(); });
}
void BM_moved_ours(benchmark::State& s) {
  runMoved(s, ours());
}
void BM_moved_osg(benchmark::State& s) {
  runMoved(s, osgScene());
}
void BM_unchanged_ours(benchmark::State& s) {
  Ours& o = ours();
  // The unchanged case reports no draw count, only allocations per skipped frame.
  for (int i = 0; i < 3; ++i) o.frame();  // past the two frames after a change
  const long before = benchalloc::count();
  for (auto _ : s) o.frame();
  s.counters["allocs_per_frame"] =
      static_cast<double>(benchalloc::count() - before) / static_cast<double>(s.iterations());
}

BENCHMARK(BM_static_ours)->Name("frame static/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_static_osg)->Name("frame static/osg")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_moved_ours)->Name("frame moved/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_moved_osg)->Name("frame moved/osg")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_unchanged_ours)->Name("frame unchanged/ours")->Unit(benchmark::kNanosecond);

}  // namespace

// Only the frame is counted under callgrind, not the changes before it.
__attribute__((noinline)) void measuredFrame(const std::string& what, const std::string& who) {
  if (who == "ours") {
    // Ours forces the static frame but lets the moved and unchanged frames decide for themselves.
    // The peer culls on every case.
    if (what == "static") ours().forcedFrame();
    if (what != "static") ours().frame();
  } else {
    osgScene().frame();
  }
}

void callgrindFrames(const std::string& what, const std::string& who, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (what == "moved") {
      // Moves happen outside measuredFrame, so the toggle counts only the frame.
      if (who == "ours") ours().moveAll();
      if (who != "ours") osgScene().moveAll();
    }
    measuredFrame(what, who);
  }
}

int main(int argc, char** argv) {
  // This needs exactly four arguments after the program name. Any other form goes to the benchmark
  // library, which rejects --callgrind as unrecognized. atoi gives 0 frames for a non-number.
  if (argc == 5 && std::strcmp(argv[1], "--callgrind") == 0) {
    std::string what = argv[2], who = argv[3];
    int frames = std::atoi(argv[4]);
    if (who == "ours") {
      ours();
      if (what == "unchanged") {
        // The same three frames BM_unchanged_ours runs, so the measured frames are the skipped
        // ones.
        for (int i = 0; i < 3; ++i) ours().frame();
      }
    } else {
      osgScene();
    }
    callgrindFrames(what, who, frames);
    // Draws come from the last frame run; for the peer, that is its render bins' leaves.
    std::printf("%s %s: %d frames, %d draws\n", what.c_str(), who.c_str(), frames,
                who == "ours" ? ours().draws() : osgScene().draws());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({"ours", "osg"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
