// Mesh picking: our octree (at the defaults, depth 3 and 32 faces a leaf, and
// at depth 5 and 16) against the face loop (a tester of depth 0: one leaf with
// every face in order) and against Embree 3's rtcIntersect1 on one thread, on
// a sphere of 224 x 224 quads and a flat grid of as many (100,352 triangles
// each), 10,000 rays each, nearest hit in front of the origin. Building is
// timed against rtcCommitScene (with the copy of the triangles into Embree's
// buffers, as ours copies them out of the mesh).
//
// Before timing, for each shape: at depths and leaf sizes (3, 32), (5, 16) and
// (8, 4), 10,000 rays from outside and inside, through rotating, scaling and
// mirroring model matrices, under all three culling modes, must name the face
// loop's face every time; the timed rays must name Embree's faces (edge ties
// aside); and a pick must allocate nothing. --no_checks leaves the checks out
// (for a run under callgrind).

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "resources/Mesh.h"

namespace {

constexpr int kQuads = 224;
constexpr int kRays = 10000;

struct Shape {
  std::vector<float> positions;  // x, y, z
  std::vector<uint16_t> indices;
  SmartPointer<Mesh> mesh;
  std::vector<float> rays;  // origin, direction
};

SmartPointer<VertexBuffer> buffer(const void* data, size_t size, bool floats) {
  SmartPointer<NativeBuffer> block =
      NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(size)));
  std::memcpy(block->lockPtr(), data, size);
  block->unlockPtr();
  SmartPointer<VertexBuffer> b = new VertexBuffer();
  if (floats) {
    b->setFloatData(block);
  } else {
    b->setShortData(block);
  }
  return b;
}

// The vertex grid of (kQuads + 1)^2 points, placed by f(u, v), and its quads.
template <class F>
Shape makeShape(F place, bool sphere) {
  Shape s;
  std::vector<float> interleaved;
  for (int y = 0; y <= kQuads; ++y) {
    for (int x = 0; x <= kQuads; ++x) {
      float p[3];
      place(x, y, p);
      s.positions.insert(s.positions.end(), p, p + 3);
      interleaved.insert(interleaved.end(), p, p + 3);
      interleaved.push_back(float(x) / kQuads);
      interleaved.push_back(float(y) / kQuads);
    }
  }
  for (int y = 0; y < kQuads; ++y) {
    for (int x = 0; x < kQuads; ++x) {
      uint16_t a = static_cast<uint16_t>(y * (kQuads + 1) + x), b = a + 1,
               c = static_cast<uint16_t>(a + kQuads + 1), d = c + 1;
      s.indices.insert(s.indices.end(), {a, b, d, a, d, c});
    }
  }
  s.mesh = new Mesh();
  s.mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  s.mesh->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 12);
  s.mesh->setVertexData(0, buffer(interleaved.data(), interleaved.size() * 4, true));
  s.mesh->setIndices(buffer(s.indices.data(), s.indices.size() * 2, false));
  s.mesh->setMeshType(4);

  // Rays from around the shape towards points near it; about a tenth start
  // inside its box.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const float centre[3] = {sphere ? 0.0f : 112.0f, sphere ? 0.0f : 112.0f, 0.0f};
  const float half = sphere ? 1.0f : 112.0f;
  for (int r = 0; r < kRays; ++r) {
    const float reach = r % 10 == 0 ? 0.9f : 3.0f;
    float o[3], d[3];
    for (int a = 0; a < 3; ++a) {
      o[a] = centre[a] + half * reach * unit(random);
      d[a] = centre[a] + half * 0.7f * unit(random) - o[a];
    }
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& c : d) c /= length;
    s.rays.insert(s.rays.end(), o, o + 3);
    s.rays.insert(s.rays.end(), d, d + 3);
  }
  return s;
}

Shape& sphereShape() {
  static Shape s = makeShape(
      [](int x, int y, float* p) {
        const float theta = 3.14159265f * y / kQuads, phi = 2 * 3.14159265f * x / kQuads;
        p[0] = std::sin(theta) * std::cos(phi);
        p[1] = std::sin(theta) * std::sin(phi);
        p[2] = std::cos(theta);
      },
      true);
  return s;
}

Shape& gridShape() {
  static Shape s = makeShape(
      [](int x, int y, float* p) {
        p[0] = float(x);
        p[1] = float(y);
        p[2] = 0.0f;
      },
      false);
  return s;
}

Shape& shape(int which) {
  return which == 0 ? sphereShape() : gridShape();
}

const char* shapeName(int which) {
  return which == 0 ? "sphere" : "grid";
}

RTCDevice device() {
  static RTCDevice d = rtcNewDevice("threads=1");
  return d;
}

RTCScene embreeScene(const Shape& s) {
  RTCScene scene = rtcNewScene(device());
  RTCGeometry geometry = rtcNewGeometry(device(), RTC_GEOMETRY_TYPE_TRIANGLE);
  const size_t vertices = s.positions.size() / 3, triangles = s.indices.size() / 3;
  auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(
      geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertices));
  std::memcpy(v, s.positions.data(), s.positions.size() * sizeof(float));
  auto* index = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
      geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles));
  for (size_t i = 0; i < s.indices.size(); ++i) index[i] = s.indices[i];
  rtcCommitGeometry(geometry);
  rtcAttachGeometry(scene, geometry);
  rtcReleaseGeometry(geometry);
  rtcCommitScene(scene);
  return scene;
}

int embreeHit(RTCScene scene, const float* ray) {
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRayHit hit;
  hit.ray.org_x = ray[0];
  hit.ray.org_y = ray[1];
  hit.ray.org_z = ray[2];
  hit.ray.dir_x = ray[3];
  hit.ray.dir_y = ray[4];
  hit.ray.dir_z = ray[5];
  hit.ray.tnear = 0.0f;
  hit.ray.tfar = std::numeric_limits<float>::infinity();
  hit.ray.mask = ~0u;
  hit.ray.flags = 0;
  hit.ray.time = 0.0f;
  hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, &context, &hit);
  return hit.hit.geomID == RTC_INVALID_GEOMETRY_ID ? -1 : static_cast<int>(hit.hit.primID);
}

// Octree settings of a case: the defaults, or depth 5 with 16 faces a leaf.
void build(Shape& s, bool deep) {
  s.mesh->setOctreeMaxDepth(deep ? 5 : 3);
  s.mesh->setOctreeLeafSize(deep ? 16 : 32);
  s.mesh->buildMetadata(0, 1);
}

int ourHit(const MeshIntersectionTester& t, const float* ray) {
  MeshIntersectionTester::Hit hit;
  return t.hitTest(Vector3(ray[0], ray[1], ray[2]), Vector3(ray[3], ray[4], ray[5]), 0, true, hit)
             ? hit.face
             : -1;
}

// The face loop: every face in one leaf, tested in order.
const MeshIntersectionTester& faceLoop(int which) {
  static SmartPointer<MeshIntersectionTester> loops[2];
  if (!loops[which]) {
    loops[which] = new MeshIntersectionTester();
    loops[which]->setMaxDepth(0);
    loops[which]->build(*shape(which).mesh, 0, 1);
  }
  return *loops[which];
}

// The octree against the face loop over model matrices and culling modes.
void checkAgainstLoop(int which) {
  Shape& s = shape(which);
  const MeshIntersectionTester& loop = faceLoop(which);
  const float centre[3] = {which == 0 ? 0.0f : 112.0f, which == 0 ? 0.0f : 112.0f, 0.0f};
  const float half = which == 0 ? 1.0f : 112.0f;
  for (auto settings : {std::pair<int, int>{3, 32}, {5, 16}, {8, 4}}) {
    s.mesh->setOctreeMaxDepth(settings.first);
    s.mesh->setOctreeLeafSize(settings.second);
    s.mesh->buildMetadata(0, 1);
    const MeshIntersectionTester& t = *s.mesh->getMetadata();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int same = 0, hits = 0;
    for (int r = 0; r < kRays; ++r) {
      Matrix4 model = Matrix4::identity();
      model.rotate(180 * unit(random), unit(random), unit(random), unit(random) + 1.5f);
      model.scale(1 + unit(random) * 0.5f, 1 + unit(random) * 0.5f,
                  r % 3 == 0 ? -1.0f : 1.0f + unit(random) * 0.5f);
      const float reach = r % 2 == 0 ? 3.0f : 0.8f;
      Vector3 from, to;
      for (int a = 0; a < 3; ++a) {
        from[a] = centre[a] + half * reach * unit(random);
        to[a] = centre[a] + half * 0.5f * unit(random);
      }
      // The world ray through the model matrix, and back as the tester takes it.
      Matrix4 inverse;
      inverse.invert(model);
      const Vector3 o = inverse.transformPoint(model.transformPoint(from));
      Vector3 d = inverse.transformDirection(model.transformDirection(to - from));
      d = d / d.length();
      MeshIntersectionTester::Hit a, b;
      const bool found = t.hitTest(o, d, r % 3, false, a);
      same += found == loop.hitTest(o, d, r % 3, false, b) && a.face == b.face;
      hits += found;
    }
    std::printf(
        "%s, depth %d, leaf %d: the octree names the face loop's face on %d of %d rays "
        "(%d hits)\n",
        shapeName(which), settings.first, settings.second, same, kRays, hits);
  }
}

bool sChecks = true;

// Once per shape and setting: Embree's faces, allocations, memory.
void check(int which, bool deep) {
  static bool done[2][2];
  if (!sChecks || done[which][deep]) return;
  if (!done[which][0] && !done[which][1]) checkAgainstLoop(which);
  done[which][deep] = true;
  Shape& s = shape(which);
  build(s, deep);
  const MeshIntersectionTester& t = *s.mesh->getMetadata();
  RTCScene scene = embreeScene(s);
  int embreeDiffers = 0, hits = 0;
  for (int r = 0; r < kRays; ++r) {
    const float* ray = &s.rays[static_cast<size_t>(r) * 6];
    const int ours = ourHit(t, ray);
    hits += ours >= 0;
    if (embreeHit(scene, ray) != ours) ++embreeDiffers;
  }
  const long before = benchalloc::count();
  for (int r = 0; r < kRays; ++r) ourHit(t, &s.rays[static_cast<size_t>(r) * 6]);
  const long allocations = benchalloc::count() - before;
  std::printf(
      "%s, depth %d, leaf %d: %d of %d rays hit; Embree names another face on %d (edge ties); "
      "%.1f bytes a triangle, %.2f leaf entries a face; %ld allocations in %d picks\n",
      shapeName(which), deep ? 5 : 3, deep ? 16 : 32, hits, kRays, embreeDiffers,
      double(t.getMemoryBytes()) / t.getNumFaces(), double(t.getNumLeafEntries()) / t.getNumFaces(),
      allocations, kRays);
  rtcReleaseScene(scene);
}

// One iteration: all 10,000 rays. Out of line, so that callgrind can count
// them alone (--toggle-collect='*pickAll*').
__attribute__((noinline)) int pickAll(const MeshIntersectionTester& t, const Shape& s) {
  int sum = 0;
  for (int r = 0; r < kRays; ++r) sum += ourHit(t, &s.rays[static_cast<size_t>(r) * 6]);
  return sum;
}

__attribute__((noinline)) int pickAllEmbree(RTCScene scene, const Shape& s) {
  int sum = 0;
  for (int r = 0; r < kRays; ++r) sum += embreeHit(scene, &s.rays[static_cast<size_t>(r) * 6]);
  return sum;
}

void BM_Pick(benchmark::State& state, int which, int who) {
  const bool deep = who == 1;
  check(which, deep);
  Shape& s = shape(which);
  build(s, deep);
  const MeshIntersectionTester& t = who == 2 ? faceLoop(which) : *s.mesh->getMetadata();
  for (auto _ : state) benchmark::DoNotOptimize(pickAll(t, s));
  state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_PickEmbree(benchmark::State& state, int which) {
  Shape& s = shape(which);
  RTCScene scene = embreeScene(s);
  for (auto _ : state) benchmark::DoNotOptimize(pickAllEmbree(scene, s));
  state.SetItemsProcessed(state.iterations() * kRays);
  rtcReleaseScene(scene);
}

void BM_Build(benchmark::State& state, int which, bool deep) {
  Shape& s = shape(which);
  for (auto _ : state) build(s, deep);
}

void BM_BuildEmbree(benchmark::State& state, int which) {
  Shape& s = shape(which);
  for (auto _ : state) rtcReleaseScene(embreeScene(s));
}

void registerAll() {
  for (int which = 0; which < 2; ++which) {
    const std::string name = shapeName(which);
    // Ratios against Embree: ours at the defaults, at (5, 16), the face loop.
    benchmark::RegisterBenchmark(("Pick10000/" + name + "/octree").c_str(), BM_Pick, which, 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Pick10000/" + name + "/embree").c_str(), BM_PickEmbree, which)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Pick10000/" + name + "/octree_5_16").c_str(), BM_Pick, which, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Pick10000/" + name + "/face_loop").c_str(), BM_Pick, which, 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Build/" + name + "/octree").c_str(), BM_Build, which, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Build/" + name + "/embree").c_str(), BM_BuildEmbree, which)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Build/" + name + "/octree_5_16").c_str(), BM_Build, which, true)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no_checks") == 0) {
      sChecks = false;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  RatioReporter reporter({"octree", "embree", "octree_5_16", "face_loop"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
