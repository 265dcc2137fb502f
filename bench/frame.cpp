// The GL side of a frame: replaying 1,000 draw records (50 meshes, 10
// programs, sorted by mesh as the render manager sorts opaque items) on the
// headless context, with the uniform, buffer and state caches warm. Reports ns
// per draw for a static frame and for one in which every model matrix moved.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "BenchJava.h"
#include "HeadlessGL.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "render/gles20/GLES20Op.h"
#include "render/gles20/GLES20QueuedRenderBackend.h"
#include "render/graph/DefaultRenderer.h"
#include "render/graph/RenderManager.h"
#include "render/graph/RendererNode.h"
#include "resources/CustomUniform.h"
#include "resources/Material.h"
#include "resources/ShaderMapping.h"
#include "scene/GeometryNode.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

// Vertex shader for every program in both halves; its attribute names are the ones Scene maps with
// addCustomMapping and record() names in its mesh entries, and u_MVPMatrix takes each draw's
// model-view-projection product.
const char* kVertex =
    "attribute vec3 a_Position;\n"
    "attribute vec2 a_TexCoord0;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = a_TexCoord0; gl_Position = u_MVPMatrix * vec4(a_Position, 1.0); }\n";
// For texture coordinates in [0, 1], step(-1.0, v_uv.x) is 1, so the fragment is exactly u_Color
// while the varying is still read.
const char* kFragment =
    "precision mediump float;\n"
    "uniform vec4 u_Color;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = u_Color * step(-1.0, v_uv.x); }\n";

// GL resources and 1,000 Draw records made directly through the GLES20Op executor, with no scene
// graph; frame() replays the same records each time, and only their matrices are ever changed.
struct Scene {
  static constexpr int kDraws = 1000;
  static constexpr int kMeshes = 50;
  static constexpr int kPrograms = 10;

  // Needs a current GL context on the calling thread; initSurface runs before any program or
  // buffer is created through op.
  explicit Scene(GLES20Op& op) {
    op.initSurface();
    SmartPointer<Camera> camera = new Camera();
    // Eye 30 units out on z looking at the origin, with a 64 by 64 viewport like the headless
    // context; updateMatrices fills the matrices the draws copy below.
    camera->setPerspectiveProjection(0.1f, 100, 60);
    camera->setViewPort(64, 64);
    camera->setLookAt(Vector3(0, 0, 30), Vector3(0, 0, 0), Vector3(0, 1, 0));
    camera->updateMatrices();
    SmartPointer<RenderState> state = new RenderState();
    state->setDefaults();
    state->setDepthTestEnabled(true);
    // Ten programs from the same sources, each with its own client handle, so the draws still
    // switch programs.
    for (int p = 0; p < kPrograms; ++p) {
      GLES20Op::CreateShaderProgram record;
      record.mHandle = op.genClientHandle(HandleLookup::HANDLE_SHADER_PROGRAM);
      record.mVertexSource = kVertex;
      record.mFragmentSource = kFragment;
      record.mHasSources = true;
      op.createShaderProgram(record);
      programs.push_back(record.mHandle);
    }
    for (int m = 0; m < kMeshes; ++m) {
      // Half-size grows by 0.01 per mesh, 0.2 for mesh 0 to 0.69 for mesh 49; each vertex is x, y,
      // z, u, v, five floats or 20 bytes.
      const float s = 0.2f + 0.01f * static_cast<float>(m);
      const float vertices[] = {-s, -s, 0, 0, 0, s, -s, 0, 1, 0, s, s, 0, 1, 1, -s, s, 0, 0, 1};
      const short indices[] = {0, 1, 2, 0, 2, 3};
      // Entry [0] is the vertex buffer handle and [1] the index buffer handle; sizeof gives the
      // byte sizes, 80 and 12.
      meshes.push_back({buffer(op, vertices, sizeof vertices, false),
                        buffer(op, indices, sizeof indices, true)});
    }
    const int position = ShaderMapping::addCustomMapping("a_Position");
    const int uv = ShaderMapping::addCustomMapping("a_TexCoord0");
    const int colour = ShaderMapping::addCustomMapping("u_Color");
    for (int i = 0; i < kDraws; ++i) {
      SmartPointer<Draw> d = new Draw();
      // i * 50 / 1000 is i / 20: draws 0 to 19 use mesh 0, 20 to 39 mesh 1, so neighbours share
      // buffers and the program, mesh % 10, changes every 20 draws.
      const int mesh = i * kMeshes / kDraws;  // sorted by mesh
      d->mViewport[2] = d->mViewport[3] = 64;
      d->mProgram = programs[static_cast<size_t>(mesh % kPrograms)];
      d->mStateMask = state->getMask();
      d->mState = state->getValues();
      d->mP = camera->getProjectionMatrix();
      d->mV = camera->getViewMatrix();
      d->mPV.multiply(d->mP, d->mV);
      d->mMode = GL_TRIANGLES;
      d->mCount = 6;
      d->mIndexBuffer = meshes[static_cast<size_t>(mesh)][1];
      d->mVertexBuffers.push_back({meshes[static_cast<size_t>(mesh)][0], 20});
      // Buffer 0 with stride 20: position is 3 floats at byte 0, the texture coordinate 2 floats
      // at byte 12, right after it.
      d->mAttributes.push_back({0, position, 3, 0, GL_FLOAT});
      d->mAttributes.push_back({0, uv, 2, 12, GL_FLOAT});
      Draw::SetCustomUniform value;
      value.mMapping = colour;
      value.mCount = 1;
      value.mType = 3;
      // Sixteen bytes hold the colour's four floats; blue is mesh % 10 / 10, so the colour follows
      // the program, 0.3 for program 3.
      value.mData.realloc(16);
      const float rgba[] = {1, 0.5f, static_cast<float>(mesh % kPrograms) / kPrograms, 1};
      std::memcpy(value.mData.getPtr(), rgba, 16);
      d->mCustomUniforms.push_back(value);
      place(*d, i, 0.0f);
      draws.push_back(d);
    }
  }
  // Copies size bytes into a Buffer owned by the record, creates the GL buffer at once through op,
  // and returns the client handle the draw records name.
  static int buffer(GLES20Op& op, const void* data, int size, bool index) {
    GLES20Op::CreateVertexBuffer record;
    record.mIndexBuffer = index;
    record.mSize = size;
    record.mData = new Buffer(size);
    std::memcpy(record.mData->getPtr(), data, static_cast<size_t>(size));
    record.mHandle = op.genClientHandle(HandleLookup::HANDLE_VERTEX_BUFFER);
    op.createVertexBuffer(record);
    return record.mHandle;
  }
  // Draws lie on a 40-wide grid: x is i % 40 - 20 plus shift, y is i / 40 - 12, so draw 85 sits at
  // (-15, -10). MV and MVP come from the cached V and PV, two products per draw.
  static void place(Draw& d, int i, float shift) {
    d.mM.setIdentity().translate(static_cast<float>(i % 40) - 20 + shift,
                                 static_cast<float>(i / 40) - 12, 0);
    d.mMV.multiply(d.mV, d.mM);
    d.mMVP.multiply(d.mPV, d.mM);
  }
  // glFinish at the end puts the GPU's work on the frame inside the timed iteration.
  void frame(GLES20Op& op) {
    op.beginFrame();
    for (size_t i = 0; i < draws.size(); ++i) {
      Draw* d = draws[i].get();
      // Only the first draw of each frame has the target flag set; the other 999 have it cleared.
      d->mTargetDirty = i == 0;
      d->addPending();
      op.draw(d);
    }
    gl::api().glFinish();
  }

  std::vector<int> programs;
  std::vector<std::array<int, 2>> meshes;
  std::vector<SmartPointer<Draw>> draws;
};

// The context is made first so it is current on this thread; the run is skipped when the Java VM
// or the context cannot start.
void replay(benchmark::State& bench, bool moving) {
  tavrintest::HeadlessGL context(64, 64);
  if (!benchjava::start()) {
    bench.SkipWithError("no Java VM");
    return;
  }
  if (!context.ok()) {
    bench.SkipWithError("no headless GL context");
    return;
  }
  GLES20Op op;
  Scene scene(op);
  // One untimed frame warms the uniform, buffer and state caches before the loop.
  scene.frame(op);
  float shift = 0;
  for (auto _ : bench) {
    if (moving) {
      // Shift alternates 0.01 and 0, so every model matrix differs from the frame before; the
      // static run never calls place() after construction.
      shift = shift == 0 ? 0.01f : 0;
      for (size_t i = 0; i < scene.draws.size(); ++i) {
        Scene::place(*scene.draws[i], static_cast<int>(i), shift);
      }
    }
    scene.frame(op);
  }
  // Total draws of the run; as an inverted rate the library reports elapsed time divided by this
  // count, the time per draw.
  bench.counters["ns_per_draw"] =
      benchmark::Counter(static_cast<double>(bench.iterations()) * Scene::kDraws,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReplayStatic(benchmark::State& bench) {
  replay(bench, false);
}
void BM_ReplayMoving(benchmark::State& bench) {
  replay(bench, true);
}
BENCHMARK(BM_ReplayStatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayMoving)->Unit(benchmark::kMicrosecond);

// The application thread's half: 1,000 geometry nodes (50 meshes, 10
// materials) traversed and recorded into the GL backend, a GL thread
// replaying each frame. Manual time is the record alone.
enum Change { FORCED, MOVING, UNCHANGED };

// The application thread records through the queued backend while a thread of its own owns the
// context, creates the surface and replays frames until stop is set.
void record(benchmark::State& bench, Change change) {
  if (!benchjava::start()) {
    bench.SkipWithError("no Java VM");
    return;
  }
  SmartPointer<GLES20QueuedRenderBackend> backend = new GLES20QueuedRenderBackend();
  std::unique_ptr<tavrintest::HeadlessGL> context;
  std::promise<bool> ready;
  std::atomic<bool> stop{false};
  std::thread glThread([&] {
    context.reset(new tavrintest::HeadlessGL(64, 64));
    if (context->ok()) backend->onSurfaceCreated();
    ready.set_value(context->ok());
    while (!stop.load()) backend->runFrame();
    backend->destroy();
    context.reset();
  });
  if (!ready.get_future().get()) {
    // As at shutdown, a frame is ended after stop is set so that a runFrame on the GL thread can
    // return and its loop sees the flag.
    stop = true;
    backend->frameCompleted();
    glThread.join();
    bench.SkipWithError("no headless GL context");
    return;
  }
  SmartPointer<SceneNode> root = new SceneNode();
  root->getRenderState()->setDefaults();
  root->getRenderState()->setDepthTestEnabled(true);
  SmartPointer<RendererNode> top = new RendererNode();
  SmartPointer<DefaultRenderer> renderer = new DefaultRenderer();
  SmartPointer<Camera> camera = new Camera();
  camera->setPerspectiveProjection(0.1f, 100, 60);
  camera->setViewPort(64, 64);
  camera->setLookAt(Vector3(0, 0, 30), Vector3(0, 0, 0), Vector3(0, 1, 0));
  renderer->setCamera(camera);
  top->setRenderer(renderer.get());
  root->addChild(top);
  std::vector<SmartPointer<Mesh>> meshes;
  // All 50 meshes are one 0.4 quad in Scene's x, y, z, u, v layout: init takes 20 floats and 6
  // indices.
  for (int m = 0; m < Scene::kMeshes; ++m) {
    const float v[] = {-0.4f, -0.4f, 0, 0, 0, 0.4f,  -0.4f, 0, 1, 0,
                       0.4f,  0.4f,  0, 1, 1, -0.4f, 0.4f,  0, 0, 1};
    const short i[] = {0, 1, 2, 0, 2, 3};
    SmartPointer<VertexBuffer> data = new VertexBuffer();
    data->init(v, 20);
    SmartPointer<VertexBuffer> indices = new VertexBuffer();
    indices->init(i, 6);
    SmartPointer<Mesh> mesh = new Mesh();
    mesh->setVertexData(0, data);
    mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
    mesh->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 12);
    mesh->setIndices(indices);
    mesh->setMeshType(GL_TRIANGLES);
    mesh->calculateAABB();
    meshes.push_back(mesh);
  }
  std::vector<SmartPointer<Material>> materials;
  // Ten opaque materials; u_Color is created on lookup and given the colour Scene uses for the
  // same program.
  for (int k = 0; k < Scene::kPrograms; ++k) {
    SmartPointer<ShaderProgram> program = new ShaderProgram();
    program->setVertexSource(kVertex);
    program->setFragmentSource(kFragment);
    SmartPointer<Material> material = new Material();
    material->setShader(program);
    material->setTransparent(false);
    const float rgba[] = {1, 0.5f, static_cast<float>(k) / Scene::kPrograms, 1};
    material->getCustomUniforms()
        .getCustomUniform("u_Color", true)
        ->setValue(CustomUniform::TYPE_VECTOR4, rgba);
    materials.push_back(material);
  }
  std::vector<SmartPointer<GeometryNode>> nodes;
  // Unlike Scene's sorted records, nodes interleave meshes (n % 50) and materials (n % 10),
  // leaving the order to the render manager; mesh m always pairs with material m % 10.
  for (int n = 0; n < Scene::kDraws; ++n) {
    SmartPointer<GeometryNode> node = new GeometryNode();
    node->setMesh(meshes[static_cast<size_t>(n % Scene::kMeshes)]);
    node->setMaterial(materials[static_cast<size_t>(n % Scene::kPrograms)]);
    node->getTransform()->translate(static_cast<float>(n % 40) - 20,
                                    static_cast<float>(n / 40) - 12, 0);
    top->addChild(node);
    nodes.push_back(node);
  }
  // One manager for the whole run, so in the unchanged case it sees a frame that was never marked
  // dirty.
  SmartPointer<RenderManager> manager = new RenderManager();
  // Translations accumulate: the sign flips before each move, so iterations translate by -0.01,
  // then +0.01, and nodes swing between their start and 0.01 left of it.
  float shift = 0.01f;
  double graphNanos = 0;  // traverse and render, without ending the frame
  for (auto _ : bench) {
    if (change == MOVING) {
      shift = -shift;
      for (const SmartPointer<GeometryNode>& node : nodes)
        node->getTransform()->translate(shift, 0, 0);
    }
    // The manual time covers traverse, render and the end of the frame; graphNanos stops before
    // frameCompleted.
    const auto start = std::chrono::steady_clock::now();
    backend->getDefaultRenderTarget()->setDirty(true);
    if (change != UNCHANGED) manager->setFrameDirty();
    manager->traverse(root.get());
    manager->render(backend.get(), backend->getDefaultRenderTarget());
    const auto rendered = std::chrono::steady_clock::now();
    backend->frameCompleted();
    const auto end = std::chrono::steady_clock::now();
    graphNanos += std::chrono::duration<double, std::nano>(rendered - start).count();
    bench.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Waiting here keeps the next record from overlapping the replay of this one.
    backend->waitCompletion();  // the replay, outside the time
  }
  bench.counters["draws"] = backend->getNumDrawCallsLastFrame();
  bench.counters["graph_ns"] = graphNanos / static_cast<double>(bench.iterations());
  // Stop, end a frame so the GL thread's runFrame can return, then join; that thread destroys the
  // backend and releases the context.
  stop = true;
  backend->frameCompleted();
  glThread.join();
}

// Every frame dirty (nothing changed but the flag), every transform moved, and
// the unchanged scene the render manager skips.
void BM_RecordStatic(benchmark::State& bench) {
  record(bench, FORCED);
}
void BM_RecordMoving(benchmark::State& bench) {
  record(bench, MOVING);
}
void BM_RecordUnchanged(benchmark::State& bench) {
  record(bench, UNCHANGED);
}
BENCHMARK(BM_RecordStatic)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordMoving)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordUnchanged)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
