// The 3D octave sums over a million points beside the gradient noise module
// of libnoise at the same octave count (frequency 1, amplitude halving and
// frequency doubling per octave in both). Reported per point.

#include <benchmark/benchmark.h>
#include <noise.h>

#include <random>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "procedural/Noise.h"

namespace {

constexpr int kPoints = 1000000;

const std::vector<float>& points() {
  // The points are generated on the first call only and reused by every case. Seed 1 makes the
  // points repeat from run to run.
  static std::vector<float> in;
  if (in.empty()) {
    std::mt19937 rng(1);
    // Each point is three coordinates drawn from -100 to 100.
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    in.resize(3 * kPoints);
    for (float& v : in) v = u(rng);
  }
  return in;
}

void perPoint(benchmark::State& state) {
  // The counter value is kPoints per iteration. kIsIterationInvariantRate multiplies it by the
  // iteration count and divides by time, and kInvert turns that rate into time per point.
  state.counters["per point"] = benchmark::Counter(
      kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

enum Kind { kClassic, kPeriodic, kSimplex, kSimplexDerivatives, kFlow };

void ours(benchmark::State& state, Kind kind, int octaves) {
  const std::vector<float>& in = points();
  std::vector<float> out(kPoints), d(3 * kPoints);
  Noise* noise = new Noise();
  // The Noise object is reference counted: addRef holds it during the run and releaseObject drops
  // it after the timed loop.
  noise->addRef();
  noise->init(octaves, 1.0f, 1.0f);
  for (auto _ : state) {
    switch (kind) {
      case kClassic:
        noise->perlinNoise3v(in.data(), out.data(), kPoints);
        break;
      case kPeriodic:
        noise->perlinPeriodicNoise3v(in.data(), out.data(), kPoints, 64, 64, 64);
        break;
      case kSimplex:
        noise->simplexNoise3v(in.data(), out.data(), kPoints, nullptr);
        break;
      case kSimplexDerivatives:
        // d receives three values per point, which is why it was sized 3 * kPoints.
        noise->simplexNoise3v(in.data(), out.data(), kPoints, d.data());
        break;
      case kFlow:
        noise->simplexFlowNoise3v(in.data(), out.data(), kPoints, 0.5f, nullptr);
        break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perPoint(state);
  _mem_::releaseObject(noise);
}

void libnoise(benchmark::State& state, int octaves) {
  const std::vector<float>& in = points();
  std::vector<float> out(kPoints);
  noise::module::Perlin perlin;
  perlin.SetOctaveCount(octaves);
  perlin.SetFrequency(1.0);
  perlin.SetPersistence(0.5);
  perlin.SetLacunarity(2.0);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i)
      out[i] = static_cast<float>(perlin.GetValue(in[3 * i], in[3 * i + 1], in[3 * i + 2]));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perPoint(state);
}

void registerAll() {
  const struct {
    Kind kind;
    const char* name;
  } kinds[] = {{kClassic, "classic"},
               {kPeriodic, "periodic"},
               {kSimplex, "simplex"},
               {kSimplexDerivatives, "simplex+derivatives"},
               {kFlow, "flow"}};
  // Five kinds at 1 and 4 octaves give 10 pairs, 20 benchmarks in all. The libnoise case is the
  // same for every kind and is registered under each kind's name so it pairs with that kind.
  for (int octaves : {1, 4}) {
    for (const auto& k : kinds) {
      // For example, "simplex 3D x4", which then gets "/ours" or "/libnoise" appended.
      const std::string name = std::string(k.name) + " 3D x" + std::to_string(octaves);
      benchmark::RegisterBenchmark((name + "/ours").c_str(), ours, k.kind, octaves)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((name + "/libnoise").c_str(), libnoise, octaves)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Registration follows Initialize and the argument check, so unrecognized flags end the run
  // before any case is registered.
  registerAll();
  RatioReporter reporter({"ours", "libnoise"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
