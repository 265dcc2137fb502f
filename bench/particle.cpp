// The particle mesh beside plain loops over packed arrays: one integration
// step of 100,000 particles, and the removal of 1/64 of them per frame at
// random indices, on the same blocks. The blocks live first in native memory
// (no VM), then, as on a device, in Java direct buffers, whose address and
// size each operation asks the VM for. Starts with the allocation count of
// steady frames (counted before the VM runs, which allocates on its own).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "BenchJava.h"
#include "RatioReporter.h"
#include "particle/ParticleMesh.h"

// Under callgrind (--collect-atstart=no) only the timed work is counted:
// instruction counts repeat exactly where the clock of a shared machine does not.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define COUNT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define COUNT_TOGGLE()
#endif

namespace {

constexpr int kParticles = 100000;
constexpr int kRemovedPerFrame = kParticles / 64;
constexpr float kDt = 1.0f / 60;

// Positions, colour and texture coordinates as attributes; velocity,
// acceleration and time left as CPU data: what an emitter of sprites holds.
SmartPointer<ParticleMesh> makeMesh() {
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(kParticles);
  mesh->addParticleData(ParticleMesh::COLOR, true);
  mesh->addParticleData(ParticleMesh::TEXCOORD, true);
  mesh->addParticleData(ParticleMesh::VELOCITY, false);
  mesh->addParticleData(ParticleMesh::ACCELERATION, false);
  mesh->addParticleData(ParticleMesh::TIME_LEFT, false);
  mesh->addParticles(kParticles);
  return mesh;
}

float* floats(NativeBuffer* block) {
  float* f = static_cast<float*>(block->lockPtr());
  block->unlockPtr();  // native memory stays put
  return f;
}

void fill(float* f, int n, float base) {
  for (int i = 0; i < n; ++i) f[i] = base + static_cast<float>(i % 97) * 1e-3f;
}

void BM_Integrate_Mesh(benchmark::State& state, bool direct) {
  if (direct && !benchjava::start()) return state.SkipWithError("no Java VM");
  SmartPointer<ParticleMesh> mesh = makeMesh();
  fill(floats(mesh->getPositionData()), kParticles * 3, 0);
  fill(floats(mesh->getParticleData(ParticleMesh::VELOCITY)), kParticles * 3, 1);
  fill(floats(mesh->getParticleData(ParticleMesh::ACCELERATION)), kParticles * 3, -9);
  for (auto _ : state) {
    COUNT_TOGGLE();
    mesh->calculateVelocityAndPosition(kDt);
    COUNT_TOGGLE();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(kParticles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Integrate_Plain(benchmark::State& state, bool direct) {
  if (direct && !benchjava::start()) return state.SkipWithError("no Java VM");
  std::vector<float> p(kParticles * 3), v(kParticles * 3), a(kParticles * 3);
  fill(p.data(), kParticles * 3, 0);
  fill(v.data(), kParticles * 3, 1);
  fill(a.data(), kParticles * 3, -9);
  for (auto _ : state) {
    COUNT_TOGGLE();
    float* pp = p.data();
    float* vv = v.data();
    const float* aa = a.data();
    for (int i = 0; i < kParticles * 3; ++i) {
      vv[i] += aa[i] * kDt;
      pp[i] += vv[i] * kDt;
    }
    COUNT_TOGGLE();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(kParticles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same random indices for both sides: drawn below the live count.
std::vector<unsigned> randomNumbers() {
  std::mt19937 random(7);
  std::vector<unsigned> r(kRemovedPerFrame);
  for (unsigned& x : r) x = static_cast<unsigned>(random());
  return r;
}

void BM_Remove_Mesh(benchmark::State& state, bool direct) {
  if (direct && !benchjava::start()) return state.SkipWithError("no Java VM");
  SmartPointer<ParticleMesh> mesh = makeMesh();
  const std::vector<unsigned> r = randomNumbers();
  for (auto _ : state) {
    COUNT_TOGGLE();
    for (unsigned x : r) mesh->removeParticle(static_cast<int>(x % mesh->getNumParticles()));
    COUNT_TOGGLE();
    state.PauseTiming();
    mesh->addParticles(kRemovedPerFrame);
    state.ResumeTiming();
  }
  state.counters["ns_per_removal"] = benchmark::Counter(
      static_cast<double>(kRemovedPerFrame) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Remove_Plain(benchmark::State& state, bool direct) {
  if (direct && !benchjava::start()) return state.SkipWithError("no Java VM");
  SmartPointer<ParticleMesh> mesh = makeMesh();
  // The mesh's own blocks and record sizes, swapped by a plain loop.
  std::vector<std::pair<unsigned char*, int>> blocks;
  for (int i = 0; i < mesh->getNumVertexBuffers(); ++i) {
    blocks.emplace_back(
        reinterpret_cast<unsigned char*>(floats(mesh->getVertexData(i)->getBuffer().get())),
        mesh->getStride(i));
  }
  for (int i = 0; i < mesh->getNumCustomData(); ++i) {
    blocks.emplace_back(reinterpret_cast<unsigned char*>(floats(mesh->getCustomData(i))),
                        mesh->getCustomDataBytesPerParticle(i));
  }
  const std::vector<unsigned> r = randomNumbers();
  for (auto _ : state) {
    COUNT_TOGGLE();
    int count = kParticles;
    for (unsigned x : r) {
      const int index = static_cast<int>(x % static_cast<unsigned>(count));
      const int last = count - 1;
      if (index != last) {
        for (const auto& [bytes, record] : blocks) {
          unsigned char* a = bytes + static_cast<size_t>(index) * record;
          unsigned char* b = bytes + static_cast<size_t>(last) * record;
          for (int k = 0; k < record; ++k) std::swap(a[k], b[k]);
        }
      }
      count = last;
    }
    COUNT_TOGGLE();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_removal"] = benchmark::Counter(
      static_cast<double>(kRemovedPerFrame) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Native memory first: the VM, once started, stays.
#define PARTICLE_CASES(suffix, direct)                  \
  BENCHMARK_CAPTURE(BM_Integrate_Mesh, direct, direct)  \
      ->Name("integrate_100k" suffix "/mesh")           \
      ->Unit(benchmark::kMicrosecond);                  \
  BENCHMARK_CAPTURE(BM_Integrate_Plain, direct, direct) \
      ->Name("integrate_100k" suffix "/plain")          \
      ->Unit(benchmark::kMicrosecond);                  \
  BENCHMARK_CAPTURE(BM_Remove_Mesh, direct, direct)     \
      ->Name("remove_1/64_of_100k" suffix "/mesh")      \
      ->Unit(benchmark::kMicrosecond);                  \
  BENCHMARK_CAPTURE(BM_Remove_Plain, direct, direct)    \
      ->Name("remove_1/64_of_100k" suffix "/plain")     \
      ->Unit(benchmark::kMicrosecond)
PARTICLE_CASES("", false);
PARTICLE_CASES("_direct", true);
#undef PARTICLE_CASES

// A frame of adds, removals and integration within capacity.
void countSteadyFrameAllocations() {
  SmartPointer<ParticleMesh> mesh = makeMesh();
  while (mesh->getNumParticles() > kParticles / 2) mesh->removeParticle(0);
  const std::vector<unsigned> r = randomNumbers();
  const long before = benchalloc::count();
  for (int frame = 0; frame < 4; ++frame) {
    for (int i = 0; i < 100; ++i) mesh->addParticle(Vector3(0, 1, 2));
    mesh->addParticles(50);
    for (int i = 0; i < 150; ++i) mesh->removeParticle(static_cast<int>(r[i] % 1000));
    mesh->calculateVelocityAndPosition(kDt);
    mesh->calculateVelocity(kDt);
    mesh->calculatePosition(kDt);
  }
  std::printf("allocations in 4 steady frames of adds, removals and integration: %ld\n",
              benchalloc::count() - before);
}

}  // namespace

int main(int argc, char** argv) {
  countSteadyFrameAllocations();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({"mesh", "plain"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
