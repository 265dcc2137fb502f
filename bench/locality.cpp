// The locality query's bin lattice beside a k-d tree (nanoflann) and brute
// force, over 100,000 points uniform in a box and in clusters, with radius
// queries that find about 20 neighbours: time per batch of queries, time to
// build, and one particle frame (move every point, then query again).

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "RatioReporter.h"
#include "math/Vector3.h"
#include "procedural/LocalityQuery.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kQueries = 1000;
constexpr int kNeighbours = 20;

// nanoflann's dataset adaptor over packed x, y, z floats; kdtree_get_bbox returning false makes
// nanoflann compute the bounds itself.
struct Cloud {
  std::vector<float> pts;
  size_t kdtree_get_point_count() const { return pts.size() / 3; }
  float kdtree_get_pt(size_t i, size_t dim) const { return pts[3 * i + dim]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};

using KdTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, 3>;

struct Scene {
  Cloud cloud;
  std::vector<float> queries;  // 3 floats each, at points of the set
  std::vector<float> jitter;   // per-point move of one frame
  float radius = 0.0f;
  Vector3 origin, size;
  // Bins per axis, set from the radius by scene().
  int div[3] = {1, 1, 1};
};

// Uniform in [0, 100)^3, or 40 Gaussian clusters in it; the radius is set
// so that a query finds about 20 points, the lattice bins about as wide.
const Scene& scene(bool clustered) {
  // Each set is built on first use and cached by clustered, 0 or 1; the reference stays valid for
  // the program's life.
  static std::unique_ptr<Scene> scenes[2];
  std::unique_ptr<Scene>& s = scenes[clustered];
  if (s) return *s;
  s.reset(new Scene);
  std::mt19937 rng(clustered ? 5 : 3);
  std::uniform_real_distribution<float> u(0.0f, 100.0f);
  std::normal_distribution<float> spread(0.0f, 4.0f);
  // The 40 centres are drawn in both modes, so the uniform set's stream also starts after them.
  std::vector<float> centres(3 * 40);
  for (float& c : centres) c = u(rng);
  s->cloud.pts.resize(3 * kPoints);
  for (int i = 0; i < kPoints; ++i) {
    for (int a = 0; a < 3; ++a) {
      // In the clustered set this draw is discarded and point i is taken from cluster i % 40,
      // spread 4 about its centre.
      float v = u(rng);
      // A cluster's points are redrawn until they fall in the box.
      while (clustered && !((v = centres[3 * (i % 40) + a] + spread(rng)) >= 0.0f && v < 100.0f)) {
      }
      s->cloud.pts[3 * i + a] = v;
    }
  }
  std::uniform_int_distribution<int> pick(0, kPoints - 1);
  std::vector<float> kth;
  std::vector<float> d2(kPoints);
  for (int q = 0; q < kQueries; ++q) {
    // Queries are copies of random points, so each finds at least the point it sits on.
    const float* p = &s->cloud.pts[3 * pick(rng)];
    s->queries.insert(s->queries.end(), p, p + 3);
    if (q % 10 != 0) continue;  // the radius from every tenth query
    for (int i = 0; i < kPoints; ++i) {
      const float* o = &s->cloud.pts[3 * i];
      d2[i] = (o[0] - p[0]) * (o[0] - p[0]) + (o[1] - p[1]) * (o[1] - p[1]) +
              (o[2] - p[2]) * (o[2] - p[2]);
    }
    // After nth_element index 20 holds the 21st smallest squared distance; index 0 is the point
    // itself at 0, so this is the 20th neighbour's distance.
    std::nth_element(d2.begin(), d2.begin() + kNeighbours, d2.end());
    kth.push_back(std::sqrt(d2[kNeighbours]));
  }
  // The radius is the median of the 100 sampled distances, every tenth of 1,000 queries: element
  // 50 after nth_element.
  std::nth_element(kth.begin(), kth.begin() + kth.size() / 2, kth.end());
  s->radius = kth[kth.size() / 2];
  s->origin = Vector3(0, 0, 0);
  s->size = Vector3(100, 100, 100);
  // Bins are about one radius wide: a radius of 4.2 gives ceil(23.8) = 24 bins of 4.17 per axis.
  for (int a = 0; a < 3; ++a) s->div[a] = static_cast<int>(std::ceil(100.0f / s->radius));
  std::uniform_real_distribution<float> move(-0.05f, 0.05f);
  s->jitter.resize(3 * kPoints);
  // Each coordinate moves by up to 5% of the radius; the frame benchmarks add and subtract it in
  // turn, so the points swing back and forth.
  for (float& j : s->jitter) j = move(rng) * s->radius;
  return *s;
}

// The added reference makes the caller the owner; each user releases it with _mem_::releaseObject.
LocalityQuery* makeLattice(const Scene& s, const float* points) {
  auto* query = new LocalityQuery();
  query->addRef();
  query->init(s.origin, s.size, s.div[0], s.div[1], s.div[2]);
  query->set(points, kPoints);
  return query;
}

// The batches of queries, kept out of line so that callgrind can count them alone.
__attribute__((noinline)) size_t latticeQueries(LocalityQuery& query, const Scene& s) {
  size_t found = 0;
  for (int q = 0; q < kQueries; ++q)
    found += query.findInRadius(&s.queries[3 * q], s.radius).size();
  return found;
}

__attribute__((noinline)) size_t kdTreeQueries(const KdTree& tree, const Scene& s,
                                               std::vector<std::pair<uint32_t, float>>& matches) {
  nanoflann::SearchParams params;
  params.sorted = true;
  size_t found = 0;
  for (int q = 0; q < kQueries; ++q)
    found += tree.radiusSearch(&s.queries[3 * q], s.radius * s.radius, matches, params);
  return found;
}

void queryLattice(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  LocalityQuery* query = makeLattice(s, s.cloud.pts.data());
  size_t found = 0;
  for (auto _ : state) {
    found += latticeQueries(*query, s);
    benchmark::DoNotOptimize(found);
  }
  // Mean hits per query, a check that each structure finds about 20; per query divides the time by
  // the 1,000 queries of each iteration.
  state.counters["found/query"] = static_cast<double>(found) / (state.iterations() * kQueries);
  state.counters["per query"] = benchmark::Counter(
      kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  _mem_::releaseObject(query);
}

void queryKdTree(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  // Leaf size 10, as in every tree here.
  KdTree tree(3, s.cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  std::vector<std::pair<uint32_t, float>> matches;
  size_t found = 0;
  for (auto _ : state) {
    found += kdTreeQueries(tree, s, matches);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found/query"] = static_cast<double>(found) / (state.iterations() * kQueries);
  state.counters["per query"] = benchmark::Counter(
      kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Scans all 100,000 points for each query and sorts what it finds.
void queryBrute(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  const float r2 = s.radius * s.radius;
  std::vector<std::pair<float, int>> hits;
  size_t found = 0;
  for (auto _ : state) {
    for (int q = 0; q < kQueries; ++q) {
      const float* p = &s.queries[3 * q];
      hits.clear();
      for (int i = 0; i < kPoints; ++i) {
        const float* o = &s.cloud.pts[3 * i];
        const float dx = o[0] - p[0], dy = o[1] - p[1], dz = o[2] - p[2];
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Strict comparison on squared distances; hits sort by distance, then index.
        if (d2 < r2) hits.emplace_back(d2, i);
      }
      std::sort(hits.begin(), hits.end());
      found += hits.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["found/query"] = static_cast<double>(found) / (state.iterations() * kQueries);
  state.counters["per query"] = benchmark::Counter(
      kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void buildLattice(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  // Each iteration allocates, bins and releases a whole lattice.
  for (auto _ : state) _mem_::releaseObject(makeLattice(s, s.cloud.pts.data()));
}

void buildKdTree(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  for (auto _ : state) {
    KdTree tree(3, s.cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    benchmark::DoNotOptimize(tree.size(tree));
  }
}

// One frame: every point moves a little (back and forth), the structure
// follows, and the batch of queries runs again.
void frameLattice(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  // The moving copy leaves the shared scene intact; queries stay at their original places.
  Cloud moving = s.cloud;
  LocalityQuery* query = makeLattice(s, moving.pts.data());
  float sign = 1.0f;
  size_t found = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < moving.pts.size(); ++i) moving.pts[i] += sign * s.jitter[i];
    sign = -sign;
    // The lattice re-bins the moved points each frame; the kd tree below is rebuilt from scratch.
    query->set(moving.pts.data(), kPoints);
    found += latticeQueries(*query, s);
    benchmark::DoNotOptimize(found);
  }
  _mem_::releaseObject(query);
}

void frameKdTree(benchmark::State& state, bool clustered) {
  const Scene& s = scene(clustered);
  Cloud moving = s.cloud;
  // The tree refers to the moving cloud, so each buildIndex reads the moved points.
  KdTree tree(3, moving, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  std::vector<std::pair<uint32_t, float>> matches;
  float sign = 1.0f;
  size_t found = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < moving.pts.size(); ++i) moving.pts[i] += sign * s.jitter[i];
    sign = -sign;
    tree.buildIndex();
    found += kdTreeQueries(tree, s, matches);
    benchmark::DoNotOptimize(found);
  }
}

// Names follow "<case>/<who>" so RatioReporter can group them; build and frame cases have no brute
// entry and show "-" in its column.
void registerAll() {
  // BENCH_ITERATIONS fixes the iteration count, for instruction and cache-miss
  // counts under callgrind.
  const char* fixed = std::getenv("BENCH_ITERATIONS");
  auto configure = [&](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
    if (fixed) b->Iterations(std::atoi(fixed));
  };
  for (int c = 0; c < 2; ++c) {
    const bool clustered = c == 1;
    const std::string set = clustered ? "clustered" : "uniform";
    configure(benchmark::RegisterBenchmark((set + " 1000 queries/lattice").c_str(), queryLattice,
                                           clustered));
    configure(benchmark::RegisterBenchmark((set + " 1000 queries/kdtree").c_str(), queryKdTree,
                                           clustered));
    configure(
        benchmark::RegisterBenchmark((set + " 1000 queries/brute").c_str(), queryBrute, clustered));
    configure(
        benchmark::RegisterBenchmark((set + " build/lattice").c_str(), buildLattice, clustered));
    configure(
        benchmark::RegisterBenchmark((set + " build/kdtree").c_str(), buildKdTree, clustered));
    configure(benchmark::RegisterBenchmark((set + " move+query frame/lattice").c_str(),
                                           frameLattice, clustered));
    configure(benchmark::RegisterBenchmark((set + " move+query frame/kdtree").c_str(), frameKdTree,
                                           clustered));
  }
}

}  // namespace

// Benchmarks are registered after Initialize has parsed the flags; lattice is ours and kdtree the
// reference, so the ratio column is lattice / kdtree.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  RatioReporter reporter({"lattice", "kdtree", "brute"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
