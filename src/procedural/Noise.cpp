/*
 * Evaluates noise in batches. Each vector method sums octaves of one noise kind over count points
 * of N consecutive floats, writing one value per point and, when asked, N summed derivatives per
 * point. octaveSum is the scalar loop. derivativeSum splits it into a loop with derivatives and
 * one without, so the noise template inlines. octaveSum3 runs 3D simplex and flow noise four
 * points at a time, and hands declined octaves, non-finite groups and leftover points to the
 * scalar path. The single-point methods forward to the free noise functions, and worley converts
 * to and from double.
 */
#include "procedural/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "procedural/ClassicNoise.h"
#include "procedural/FlowNoise.h"
#include "procedural/FlowNoiseImpl.h"
#include "procedural/SimplexBatch.h"
#include "procedural/SimplexNoise.h"
#include "procedural/SimplexNoiseImpl.h"
#include "procedural/Worley.h"

namespace {

// After this many halvings any float amplitude is 0, so further octaves add
// nothing; the bound keeps a huge octave count from running for ages.
constexpr int kMaxOctaves = 300;

// The octave sum of eval(point, derivatives or null) over count points of N
// floats. With derivatives, each point's N derivatives are summed plainly.
template <int N, class Eval>
void octaveSum(const Noise& noise, const float* in, float* out, int count, float* derivatives,
               Eval&& eval) {
  // The cap only bounds the loop. An octave count of 0 or below runs no octave, so every point
  // gets 0 and zero derivatives.
  const int octaves = std::min(noise.getOctaves(), kMaxOctaves);
  for (int p = 0; p < count; ++p) {
    const float* x = in + static_cast<size_t>(p) * N;
    bool finite = true;
    // A point with any NaN or infinite coordinate skips eval entirely and keeps sum 0 and all-zero
    // d, so such input never reaches the noise.
    for (int a = 0; a < N; ++a) finite = finite && std::isfinite(x[a]);
    float sum = 0.0f;
    float d[N] = {};
    if (finite) {
      float amplitude = noise.getAmplitude();
      float frequency = noise.getFrequency();
      for (int o = 0; o < octaves; ++o) {
        float at[N];
        for (int a = 0; a < N; ++a) at[a] = x[a] * frequency;
        float dn[N];
        // dn is handed over only when derivatives are wanted. Each octave's derivatives are added
        // as eval writes them, with neither amplitude nor frequency applied, while the value is
        // weighted by amplitude.
        sum += amplitude * eval(at, derivatives != nullptr ? dn : nullptr);
        if (derivatives != nullptr)
          for (int a = 0; a < N; ++a) d[a] += dn[a];
        // Example: amplitude 1, frequency 1 and three octaves give n(x) + 0.5 n(2x) + 0.25 n(4x).
        amplitude *= 0.5f;
        frequency *= 2.0f;
      }
    }
    out[p] = sum;
    // Written for every point, finite or not, so no derivative slot keeps old data.
    if (derivatives != nullptr) std::copy(d, d + N, derivatives + static_cast<size_t>(p) * N);
  }
}

// The octave sum of eval(withDerivatives, point, derivatives), with and
// without derivatives each a loop of its own, so the noise inlines into it.
template <int N, class Eval>
void derivativeSum(const Noise& noise, const float* in, float* out, int count, float* derivatives,
                   Eval&& eval) {
  // eval receives std::true_type or std::false_type, and the callers use its ::value as the
  // noise's template argument. Each branch therefore compiles its own instantiation instead of
  // testing a flag per call.
  if (derivatives != nullptr) {
    octaveSum<N>(noise, in, out, count, derivatives,
                 [&](const float* p, float* d) { return eval(std::true_type(), p, d); });
  } else {
    octaveSum<N>(noise, in, out, count, nullptr,
                 [&](const float* p, float*) { return eval(std::false_type(), p, nullptr); });
  }
}

// The octave sum of 3D simplex or flow noise: four points at a time through
// simplexbatch::noise3 (grad its gradient table, scale its value scale),
// single(withDerivatives, point, derivatives) for the octaves of a group that
// the batch declines, and octaveSum for the last points, any group with
// unusable input and every point where four lanes are not enabled. Each
// point sees the same steps as in octaveSum.
template <class Skew, class Single>
void octaveSum3(const Noise& noise, const float* in, float* out, int count, float* derivatives,
                const float (*grad)[3], float scale, Single&& single) {
  using simplexbatch::F4;
  const int octaves = std::min(noise.getOctaves(), kMaxOctaves);
  int p = 0;
  // Each group takes four points, twelve floats. With kEnabled false the loop never runs and p
  // stays 0, so every point goes to the tail call below.
  for (; simplexbatch::kEnabled && p + 4 <= count; p += 4) {
    const float* x = in + static_cast<size_t>(p) * 3;
    bool finite = true;
    for (int k = 0; k < 12; ++k) finite = finite && std::isfinite(x[k]);
    // A group with any non-finite coordinate goes whole through the scalar path. That path gives
    // those points 0 and still evaluates the group's finite points normally.
    if (!finite) {
      derivativeSum<3>(noise, x, out + p, 4,
                       derivatives != nullptr ? derivatives + static_cast<size_t>(p) * 3 : nullptr,
                       single);
      continue;
    }
    // Transposes the group from point-major to axis-major. Lane l of point[a] is coordinate a of
    // point p + l; for example, the x lanes come from x[0], x[3], x[6] and x[9].
    const F4 point[3] = {F4{x[0], x[3], x[6], x[9]}, F4{x[1], x[4], x[7], x[10]},
                         F4{x[2], x[5], x[8], x[11]}};
    F4 sum = {}, d[3] = {};
    float amplitude = noise.getAmplitude();
    float frequency = noise.getFrequency();
    for (int o = 0; o < octaves; ++o) {
      const F4 at[3] = {point[0] * frequency, point[1] * frequency, point[2] * frequency};
      F4 value, dn[3];
      // The batch answers false for an octave it declines. value and dn are then filled lane by
      // lane from single at the same scaled coordinates, so that octave still counts.
      const bool done =
          derivatives != nullptr
              ? simplexbatch::noise3<Skew, true>(at, grad, scale, value, dn)
              : simplexbatch::noise3<Skew, false>(at, grad, scale, value, nullptr);
      if (!done) {
        for (int l = 0; l < 4; ++l) {
          const float lane[3] = {at[0][l], at[1][l], at[2][l]};
          float dl[3];
          value[l] = derivatives != nullptr ? single(std::true_type(), lane, dl)
                                            : single(std::false_type(), lane, nullptr);
          for (int a = 0; derivatives != nullptr && a < 3; ++a) dn[a][l] = dl[a];
        }
      }
      // Amplitude, frequency and the additions follow octaveSum's order per lane, so a point sees
      // the same steps whichever path it takes.
      sum += amplitude * value;
      if (derivatives != nullptr)
        for (int a = 0; a < 3; ++a) d[a] += dn[a];
      amplitude *= 0.5f;
      frequency *= 2.0f;
    }
    // Untransposes the lane sums back into each point's output and its three derivatives.
    for (int l = 0; l < 4; ++l) {
      out[p + l] = sum[l];
      if (derivatives != nullptr)
        for (int a = 0; a < 3; ++a) derivatives[static_cast<size_t>(p + l) * 3 + a] = d[a][l];
    }
  }
  // Handles the remaining count - p points, fewer than four when batching is enabled. For example,
  // count 10 batches points 0 to 7 and leaves 8 and 9 for here; count 3 sends all three here.
  derivativeSum<3>(noise, in + static_cast<size_t>(p) * 3, out + p, count - p,
                   derivatives != nullptr ? derivatives + static_cast<size_t>(p) * 3 : nullptr,
                   single);
}

}  // namespace

// Stores the values unchecked. An octave count above kMaxOctaves is capped only when sums are
// taken.
void Noise::init(int octaves, float frequency, float amplitude) {
  mOctaves = octaves;
  mFrequency = frequency;
  mAmplitude = amplitude;
}

void Noise::perlinNoise1v(const float* in, float* out, int count) const {
  octaveSum<1>(*this, in, out, count, nullptr, [](const float* p, float*) { return noise1(p[0]); });
}

void Noise::perlinNoise2v(const float* in, float* out, int count) const {
  octaveSum<2>(*this, in, out, count, nullptr,
               [](const float* p, float*) { return noise2(p[0], p[1]); });
}

void Noise::perlinNoise3v(const float* in, float* out, int count) const {
  octaveSum<3>(*this, in, out, count, nullptr,
               [](const float* p, float*) { return noise3(p[0], p[1], p[2]); });
}

void Noise::perlinNoise4v(const float* in, float* out, int count) const {
  octaveSum<4>(*this, in, out, count, nullptr,
               [](const float* p, float*) { return noise4(p[0], p[1], p[2], p[3]); });
}

void Noise::perlinPeriodicNoise1v(const float* in, float* out, int count, int px) const {
  // A period below 1 returns before any point is written, so out keeps whatever it held, not the 0
  // that pnoise1 would give.
  if (px < 1) return;
  octaveSum<1>(*this, in, out, count, nullptr,
               [=](const float* p, float*) { return pnoise1(p[0], px); });
}

void Noise::perlinPeriodicNoise2v(const float* in, float* out, int count, int px, int py) const {
  if (px < 1 || py < 1) return;
  octaveSum<2>(*this, in, out, count, nullptr,
               [=](const float* p, float*) { return pnoise2(p[0], p[1], px, py); });
}

void Noise::perlinPeriodicNoise3v(const float* in, float* out, int count, int px, int py,
                                  int pz) const {
  if (px < 1 || py < 1 || pz < 1) return;
  octaveSum<3>(*this, in, out, count, nullptr,
               [=](const float* p, float*) { return pnoise3(p[0], p[1], p[2], px, py, pz); });
}

void Noise::perlinPeriodicNoise4v(const float* in, float* out, int count, int px, int py, int pz,
                                  int pw) const {
  if (px < 1 || py < 1 || pz < 1 || pw < 1) return;
  octaveSum<4>(*this, in, out, count, nullptr, [=](const float* p, float*) {
    return pnoise4(p[0], p[1], p[2], p[3], px, py, pz, pw);
  });
}

// 1D has no template form, so octaveSum passes d, or null, straight to sdnoise1.
void Noise::simplexNoise1v(const float* in, float* out, int count, float* derivatives) const {
  octaveSum<1>(*this, in, out, count, derivatives,
               [](const float* p, float* d) { return sdnoise1(p[0], d); });
}

void Noise::simplexNoise2v(const float* in, float* out, int count, float* derivatives) const {
  derivativeSum<2>(*this, in, out, count, derivatives, [](auto withD, const float* p, float* d) {
    return simplexnoise::simplex2<decltype(withD)::value>(p[0], p[1], d);
  });
}

// The batch gets simplex3's gradient table and scale, so its lanes match single, the scalar form
// used for declined octaves and leftover points.
void Noise::simplexNoise3v(const float* in, float* out, int count, float* derivatives) const {
  octaveSum3<simplexbatch::FloatSkew>(
      *this, in, out, count, derivatives, noisetables::kGrad3, simplexnoise::kScale3,
      [](auto withD, const float* p, float* d) {
        return simplexnoise::simplex3<decltype(withD)::value>(p[0], p[1], p[2], d);
      });
}

void Noise::simplexNoise4v(const float* in, float* out, int count, float* derivatives) const {
  derivativeSum<4>(*this, in, out, count, derivatives, [](auto withD, const float* p, float* d) {
    return simplexnoise::simplex4<decltype(withD)::value>(p[0], p[1], p[2], p[3], d);
  });
}

void Noise::simplexFlowNoise2v(const float* in, float* out, int count, float angle,
                               float* derivatives) const {
  float s, c;
  // Worked once per call and captured by value, so every point and octave turns its gradients by
  // the same sine and cosine.
  flowRotation(angle, s, c);
  derivativeSum<2>(*this, in, out, count, derivatives, [=](auto withD, const float* p, float* d) {
    return flownoise::flow2<decltype(withD)::value>(p[0], p[1], s, c, d);
  });
}

void Noise::simplexFlowNoise3v(const float* in, float* out, int count, float angle,
                               float* derivatives) const {
  float s, c;
  flowRotation(angle, s, c);
  auto single = [=](auto withD, const float* p, float* d) {
    return flownoise::flow3<decltype(withD)::value>(p[0], p[1], p[2], s, c, d);
  };
  // A NaN or infinite angle gives a NaN rotation. The batch is skipped and every point goes to
  // flow3, which answers 0 with zero derivatives.
  if (!flownoise::isRotation(s, c)) {
    derivativeSum<3>(*this, in, out, count, derivatives, single);
    return;
  }
  // The turned gradients, worked once per call as flow3 works them per corner.
  float grad[16][3];
  // The 16 rows follow hash & 15 in flow3 and use the same c * u + s * v per axis, so the batch
  // lanes and the scalar fallback use the same gradients.
  for (int h = 0; h < 16; ++h)
    for (int a = 0; a < 3; ++a)
      grad[h][a] = c * noisetables::kGrad3U[h][a] + s * noisetables::kGrad3V[h][a];
  octaveSum3<simplexbatch::DoubleSkew>(*this, in, out, count, derivatives, grad,
                                       flownoise::kScale3, single);
}

// The single-point forms forward unchanged to the free functions, with those functions' rules for
// NaN, range and null pointers.
float Noise::perlinNoise1(float x) {
  return noise1(x);
}
float Noise::perlinNoise2(float x, float y) {
  return noise2(x, y);
}
float Noise::perlinNoise3(float x, float y, float z) {
  return noise3(x, y, z);
}
float Noise::perlinNoise4(float x, float y, float z, float w) {
  return noise4(x, y, z, w);
}

float Noise::perlinPeriodicNoise1(float x, int px) {
  return pnoise1(x, px);
}
float Noise::perlinPeriodicNoise2(float x, float y, int px, int py) {
  return pnoise2(x, y, px, py);
}
float Noise::perlinPeriodicNoise3(float x, float y, float z, int px, int py, int pz) {
  return pnoise3(x, y, z, px, py, pz);
}
float Noise::perlinPeriodicNoise4(float x, float y, float z, float w, int px, int py, int pz,
                                  int pw) {
  return pnoise4(x, y, z, w, px, py, pz, pw);
}

float Noise::simplexNoise1(float x, float* dx) {
  return sdnoise1(x, dx);
}
float Noise::simplexNoise2(float x, float y, float* dx, float* dy) {
  return sdnoise2(x, y, dx, dy);
}
float Noise::simplexNoise3(float x, float y, float z, float* dx, float* dy, float* dz) {
  return sdnoise3(x, y, z, dx, dy, dz);
}
float Noise::simplexNoise4(float x, float y, float z, float w, float* dx, float* dy, float* dz,
                           float* dw) {
  return sdnoise4(x, y, z, w, dx, dy, dz, dw);
}
float Noise::simplexFlowNoise2(float x, float y, float angle, float* dx, float* dy) {
  return srdnoise2(x, y, angle, dx, dy);
}
float Noise::simplexFlowNoise3(float x, float y, float z, float angle, float* dx, float* dy,
                               float* dz) {
  return srdnoise3(x, y, z, angle, dx, dy, dz);
}

// Worley works in double. The point is widened, and on success the first maxOrder distances,
// offsets (three floats per order in delta) and ids are copied into the caller's arrays. ids are
// uint32_t, so no ID is negative. On failure nothing is written and false is returned.
bool Noise::worley(const float* at, int maxOrder, float* F, float* delta, int64_t* ID) {
  const double point[3] = {at[0], at[1], at[2]};
  double distance[kWorleyMaxOrder];
  double offset[kWorleyMaxOrder][3];
  uint32_t id[kWorleyMaxOrder];
  if (!Worley(point, maxOrder, distance, offset, id)) return false;
  for (int i = 0; i < maxOrder; ++i) {
    F[i] = static_cast<float>(distance[i]);
    for (int a = 0; a < 3; ++a) delta[3 * i + a] = static_cast<float>(offset[i][a]);
    ID[i] = id[i];
  }
  return true;
}
