// The vector and matrix kernels beside the same operations written with GLM
// and Eigen, all compiled in this file with the same flags. Each case checks
// once that the three agree before it is timed, so a fast wrong answer shows.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "RatioReporter.h"
#include "math/vecmath.h"

namespace {

// Must stay a power of two, because the loops advance with k = (k + 1) & (kMatrices - 1). With 64
// the index runs 0..63 and then wraps to 0; with 48 it would jump from 47 back to 32 and never
// revisit 0..31.
constexpr int kMatrices = 64;  // inputs cycled through, so nothing folds to a constant
constexpr int kPoints = 1000;
constexpr int kVectors = 10000;

// Each call uses a fixed seed, so the ours, glm and eigen instantiations of a case, each with its
// own static copy, get identical inputs on every run.
std::vector<float> randomFloats(size_t n, float lo, float hi, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  std::vector<float> v(n);
  for (float& f : v) f = d(rng);
  return v;
}

// Well-conditioned matrices: a random affine transform with a perspective row
// kept small, so inverses exist and stay in range.
std::vector<float> randomMatrices(unsigned seed) {
  // Entries start uniform in [-1, 1).
  std::vector<float> m = randomFloats(16 * kMatrices, -1.0f, 1.0f, seed);
  for (int k = 0; k < kMatrices; ++k) {
    float* a = &m[16 * k];
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 array, lifted into [3, 5) so it outweighs
    // every other entry.
    for (int i = 0; i < 4; ++i) a[i * 5] += 4.0f;
    // Read column-major, as glm::mat4 and Eigen::Matrix4f read these floats, indices 3, 7 and 11
    // are the first three entries of the bottom row; scaling them to [-0.1, 0.1) keeps the
    // projective terms small beside the corner entry.
    a[3] *= 0.1f;
    a[7] *= 0.1f;
    a[11] *= 0.1f;
  }
  return m;
}

// Aborts the whole program on the first mismatch and prints the index and both values. The bound
// is absolute for expected values within 1 in magnitude and relative above: with tolerance 1e-5, a
// = 200 allows a difference of 2e-3, while a = 0.3 allows 1e-5. The test is written as !(diff <=
// bound) so that a NaN on either side also fails.
void expectClose(const char* what, const float* a, const float* b, int n, float tolerance) {
  for (int i = 0; i < n; ++i) {
    float scale = std::max(1.0f, std::fabs(a[i]));
    if (!(std::fabs(a[i] - b[i]) <= tolerance * scale)) {
      std::fprintf(stderr, "%s: results differ at %d: %.9g vs %.9g\n", what, i, a[i], b[i]);
      std::abort();
    }
  }
}

// ---- multiply4x4 -----------------------------------------------------------

void glmMultiply(float* out, const float* a, const float* b) {
  // glm::mat4 is sixteen packed floats in column-major order, so the caller's arrays are
  // reinterpreted in place with no copy.
  glm::mat4 r = *reinterpret_cast<const glm::mat4*>(a) * *reinterpret_cast<const glm::mat4*>(b);
  *reinterpret_cast<glm::mat4*>(out) = r;
}
void eigenMultiply(float* out, const float* a, const float* b) {
  Eigen::Map<Eigen::Matrix4f> result(out);
  // noalias lets Eigen write the product straight into out with no temporary; every caller passes
  // an out that overlaps neither input.
  result.noalias() = Eigen::Map<const Eigen::Matrix4f>(a) * Eigen::Map<const Eigen::Matrix4f>(b);
}

template <void (*Multiply)(float*, const float*, const float*)>
void BM_multiply4x4(benchmark::State& state) {
  // Static, so the inputs are built once per instantiation rather than on each of the benchmark
  // library's repeated calls of this function.
  static const std::vector<float> a = randomMatrices(1), b = randomMatrices(2);
  // Each iteration stores into its own 16-float slot, so the next iteration does not overwrite the
  // previous result.
  float out[16 * kMatrices];
  float expected[16], got[16];
  // Our kernel's result on the first pair is the reference, so in the ours variant the check
  // compares the kernel with itself. Only this first pair is checked.
  vecmath_multiply4x4(expected, &a[0], &b[0]);
  Multiply(got, &a[0], &b[0]);
  expectClose("multiply4x4", expected, got, 16, 1e-6f);
  int k = 0;
  for (auto _ : state) {
    Multiply(out + 16 * k, &a[16 * k], &b[16 * k]);
    // Forces the stores into out to happen on every iteration, instead of being merged or moved
    // out of the loop.
    benchmark::ClobberMemory();
    k = (k + 1) & (kMatrices - 1);
  }
  benchmark::DoNotOptimize(out);
}
BENCHMARK(BM_multiply4x4<vecmath_multiply4x4>)->Name("multiply4x4/ours");
BENCHMARK(BM_multiply4x4<glmMultiply>)->Name("multiply4x4/glm");
BENCHMARK(BM_multiply4x4<eigenMultiply>)->Name("multiply4x4/eigen");

// ---- invert4x4 -------------------------------------------------------------

void oursInvert(float* out, const float* in) { benchmark::DoNotOptimize(vecmath_invert4x4(out, in)); }
void glmInvert(float* out, const float* in) {
  *reinterpret_cast<glm::mat4*>(out) = glm::inverse(*reinterpret_cast<const glm::mat4*>(in));
}
void eigenInvert(float* out, const float* in) {
  Eigen::Map<Eigen::Matrix4f> result(out);
  result = Eigen::Map<const Eigen::Matrix4f>(in).inverse();
}

template <void (*Invert)(float*, const float*)>
void BM_invert4x4(benchmark::State& state) {
  static const std::vector<float> m = randomMatrices(3);
  float out[16 * kMatrices];
  float expected[16], got[16];
  oursInvert(expected, &m[0]);
  Invert(got, &m[0]);
  // A looser bound here than the 1e-6 that multiply4x4 uses.
  expectClose("invert4x4", expected, got, 16, 1e-5f);
  int k = 0;
  for (auto _ : state) {
    Invert(out + 16 * k, &m[16 * k]);
    benchmark::ClobberMemory();
    k = (k + 1) & (kMatrices - 1);
  }
  benchmark::DoNotOptimize(out);
}
BENCHMARK(BM_invert4x4<oursInvert>)->Name("invert4x4/ours");
BENCHMARK(BM_invert4x4<glmInvert>)->Name("invert4x4/glm");
BENCHMARK(BM_invert4x4<eigenInvert>)->Name("invert4x4/eigen");

// ---- multiply4x4V3_array: 1,000 points through a projective matrix ---------

void oursTransformPoints(const float* src, float* dst, int n, const float* m) {
  // The two 12s match the 12-byte step between packed three-float points that the glm and Eigen
  // versions walk.
  vecmath_multiply4x4V3_array(src, dst, n, 12, 12, m, true);
}
void glmTransformPoints(const float* src, float* dst, int n, const float* m) {
  const glm::mat4& matrix = *reinterpret_cast<const glm::mat4*>(m);
  const glm::vec3* in = reinterpret_cast<const glm::vec3*>(src);
  glm::vec3* out = reinterpret_cast<glm::vec3*>(dst);
  for (int i = 0; i < n; ++i) {
    glm::vec4 v = matrix * glm::vec4(in[i], 1.0f);
    // The divide by w belongs to the compared result, so ours must produce the same projected
    // point to pass the check.
    out[i] = glm::vec3(v) / v.w;
  }
}
void eigenTransformPoints(const float* src, float* dst, int n, const float* m) {
  Eigen::Map<const Eigen::Matrix4f> matrix(m);
  for (int i = 0; i < n; ++i) {
    // homogeneous() appends w = 1 to the point before the product.
    Eigen::Vector4f v = matrix * Eigen::Map<const Eigen::Vector3f>(src + 3 * i).homogeneous();
    Eigen::Map<Eigen::Vector3f> result(dst + 3 * i);
    result = v.head<3>() / v.w();
  }
}

template <void (*Transform)(const float*, float*, int, const float*)>
void BM_multiply4x4V3_array(benchmark::State& state) {
  static const std::vector<float> points = randomFloats(3 * kPoints, -10.0f, 10.0f, 4);
  static const std::vector<float> m = randomMatrices(5);
  std::vector<float> out(3 * kPoints), expected(3 * kPoints);
  oursTransformPoints(points.data(), expected.data(), kPoints, &m[0]);
  Transform(points.data(), out.data(), kPoints, &m[0]);
  expectClose("multiply4x4V3_array", expected.data(), out.data(), 3 * kPoints, 1e-5f);
  int k = 0;
  for (auto _ : state) {
    // The points stay fixed while the timed loop cycles through all 64 matrices; only matrix 0 was
    // checked.
    Transform(points.data(), out.data(), kPoints, &m[16 * k]);
    benchmark::ClobberMemory();
    k = (k + 1) & (kMatrices - 1);
  }
  // Rates are reported per point: 1,000 per iteration.
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_multiply4x4V3_array<oursTransformPoints>)->Name("multiply4x4V3_array 1000/ours");
BENCHMARK(BM_multiply4x4V3_array<glmTransformPoints>)->Name("multiply4x4V3_array 1000/glm");
BENCHMARK(BM_multiply4x4V3_array<eigenTransformPoints>)->Name("multiply4x4V3_array 1000/eigen");

// ---- mulV3V3add3_array: 10,000 vectors, out = a + b*s ----------------------

void oursMulAdd(const float* a, const float* b, const float* s, float* out, int n) {
  vecmath_mulV3V3add3_array(a, b, s, out, n);
}
void glmMulAdd(const float* a, const float* b, const float* s, float* out, int n) {
  const glm::vec3* va = reinterpret_cast<const glm::vec3*>(a);
  const glm::vec3* vb = reinterpret_cast<const glm::vec3*>(b);
  // One scale for every vector, applied component by component.
  const glm::vec3 scale(s[0], s[1], s[2]);
  glm::vec3* vo = reinterpret_cast<glm::vec3*>(out);
  for (int i = 0; i < n; ++i) vo[i] = va[i] + vb[i] * scale;
}
void eigenMulAdd(const float* a, const float* b, const float* s, float* out, int n) {
  using Vectors = Eigen::Map<const Eigen::Array3Xf>;
  Eigen::Map<Eigen::Array3Xf> result(out, 3, n);
  // Array3Xf views the packed floats as 3 x n columns, and colwise() multiplies every column of b
  // by s componentwise. For example, a = (1, 1, 1), b = (2, 2, 2) and this file's s = (0.5, -2,
  // 0.25) give (2, -3, 1.5).
  result = Vectors(a, 3, n) + Vectors(b, 3, n).colwise() * Eigen::Map<const Eigen::Array3f>(s);
}

template <void (*MulAdd)(const float*, const float*, const float*, float*, int)>
void BM_mulV3V3add3_array(benchmark::State& state) {
  static const std::vector<float> a = randomFloats(3 * kVectors, -10.0f, 10.0f, 6);
  static const std::vector<float> b = randomFloats(3 * kVectors, -10.0f, 10.0f, 7);
  const float s[3] = {0.5f, -2.0f, 0.25f};
  std::vector<float> out(3 * kVectors), expected(3 * kVectors);
  oursMulAdd(a.data(), b.data(), s, expected.data(), kVectors);
  MulAdd(a.data(), b.data(), s, out.data(), kVectors);
  expectClose("mulV3V3add3_array", expected.data(), out.data(), 3 * kVectors, 1e-6f);
  // No inputs are cycled here: every iteration processes the same 10,000 vectors.
  for (auto _ : state) {
    MulAdd(a.data(), b.data(), s, out.data(), kVectors);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_mulV3V3add3_array<oursMulAdd>)->Name("mulV3V3add3_array 10000/ours");
BENCHMARK(BM_mulV3V3add3_array<glmMulAdd>)->Name("mulV3V3add3_array 10000/glm");
BENCHMARK(BM_mulV3V3add3_array<eigenMulAdd>)->Name("mulV3V3add3_array 10000/eigen");

// ---- createRot4x4_euler: degrees in, Rx*Ry*Rz out --------------------------

constexpr float kRadians = 0.017453292f;

void oursEuler(float* m, float x, float y, float z) { vecmath_createRot4x4_euler(m, x, y, z); }
// glm's eulerAngleXYZ takes radians, so the degrees are scaled by kRadians (pi / 180).
void glmEuler(float* m, float x, float y, float z) {
  *reinterpret_cast<glm::mat4*>(m) = glm::eulerAngleXYZ(x * kRadians, y * kRadians, z * kRadians);
}
void eigenEuler(float* m, float x, float y, float z) {
  Eigen::Map<Eigen::Matrix4f> out(m);
  out.setIdentity();
  // setIdentity leaves the last row and column as (0, 0, 0, 1) around the 3x3 rotation. The
  // AngleAxis product in X, Y, Z order gives Rx*Ry*Rz.
  out.topLeftCorner<3, 3>() = (Eigen::AngleAxisf(x * kRadians, Eigen::Vector3f::UnitX()) *
                               Eigen::AngleAxisf(y * kRadians, Eigen::Vector3f::UnitY()) *
                               Eigen::AngleAxisf(z * kRadians, Eigen::Vector3f::UnitZ()))
                                  .toRotationMatrix();
}

template <void (*Euler)(float*, float, float, float)>
void BM_createRot4x4_euler(benchmark::State& state) {
  // Three angles per output slot, each in [-180, 180) degrees; triple k feeds slot k.
  static const std::vector<float> angles = randomFloats(3 * kMatrices, -180.0f, 180.0f, 8);
  float out[16 * kMatrices];
  float expected[16], got[16];
  oursEuler(expected, angles[0], angles[1], angles[2]);
  Euler(got, angles[0], angles[1], angles[2]);
  expectClose("createRot4x4_euler", expected, got, 16, 1e-5f);
  int k = 0;
  for (auto _ : state) {
    Euler(out + 16 * k, angles[3 * k], angles[3 * k + 1], angles[3 * k + 2]);
    benchmark::ClobberMemory();
    k = (k + 1) & (kMatrices - 1);
  }
  benchmark::DoNotOptimize(out);
}
BENCHMARK(BM_createRot4x4_euler<oursEuler>)->Name("createRot4x4_euler/ours");
BENCHMARK(BM_createRot4x4_euler<glmEuler>)->Name("createRot4x4_euler/glm");
BENCHMARK(BM_createRot4x4_euler<eigenEuler>)->Name("createRot4x4_euler/eigen");

}  // namespace

TAVRIN_BENCHMARK_MAIN_WITH_RATIOS("ours", "glm", "eigen")
