#pragma once

// Simplex and flow noise in 3D at four points side by side, for the octave
// sums. One evaluation is a long chain of dependent steps (skew, floor,
// corner order, hash, falloff); four independent chains in vector lanes keep
// the core busy where a single chain would wait. Every lane takes exactly the
// float (and, for flow noise, double) steps of the single evaluation in
// SimplexNoiseImpl.h and FlowNoiseImpl.h, in the same order, so the results
// are bit for bit the same. Only the permutation and gradient lookups are
// done lane by lane.
//
// The vectors are the compiler's generic ones. Only SSE2 and 64-bit ARM NEON
// round every lane as a scalar float would; 32-bit ARM NEON flushes subnormal
// values to zero, so elsewhere the sums keep to one point at a time.

#include <cstdint>
#include <cstring>

#include "procedural/FlowNoiseImpl.h"
#include "procedural/NoiseTables.h"
#include "procedural/SimplexKernel.h"
#include "procedural/SimplexNoiseImpl.h"

namespace simplexbatch {

#if defined(__SSE2__) || defined(__aarch64__)
constexpr bool kEnabled = true;
#else
constexpr bool kEnabled = false;
#endif

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef double D4 __attribute__((vector_size(32)));

// The lattice indices of the fast path stay below this in magnitude: their
// floats are exact and the sum of three cannot overflow an int. Lanes beyond
// it (huge, infinite or NaN input among them) go the single evaluation's way.
constexpr float kFastLimit = 16777216.0f;  // 2^24

inline F4 splat(float v) {
  return F4{v, v, v, v};
}

// 1.0f where the mask is set, 0.0f elsewhere.
inline F4 ones(I4 mask) {
  return reinterpret_cast<F4>(mask & reinterpret_cast<I4>(splat(1.0f)));
}

// x < 0 ? 0 : x in every lane.
inline F4 zeroBelow(F4 x) {
  const I4 negative = x < 0.0f;
  return reinterpret_cast<F4>(reinterpret_cast<I4>(x) & ~negative);
}

// The largest int not above x, for x within kFastLimit.
inline I4 floor4(F4 x) {
  const I4 t = __builtin_convertvector(x, I4);
  return t + (__builtin_convertvector(t, F4) > x);  // a set mask is -1
}

inline bool all(I4 mask) {
  return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
}

// Skew and corner offsets with float constants (simplex noise).
struct FloatSkew {
  static constexpr float F3 = simplexnoise::F3;
  static constexpr float G3 = simplexnoise::G3;
  static F4 skew(F4 sum) { return sum * F3; }
  static F4 unskew(F4 sum) { return sum * G3; }
  static F4 corner1(F4 p, F4 o) { return (p - o) + G3; }
  static F4 corner2(F4 p, F4 o) { return (p - o) + 2.0f * G3; }
  static F4 corner3(F4 p) { return (p - 1.0f) + 3.0f * G3; }
};

// Skew and corner offsets with double constants, each step worked in double
// and stored as float (flow noise).
struct DoubleSkew {
  static constexpr double F3 = flownoise::F3;
  static constexpr double G3 = flownoise::G3;
  static F4 skew(F4 sum) { return times(sum, F3); }
  static F4 unskew(F4 sum) { return times(sum, G3); }
  static F4 corner1(F4 p, F4 o) { return plus(p - o, G3); }
  static F4 corner2(F4 p, F4 o) { return plus(p - o, 2.0 * G3); }
  static F4 corner3(F4 p) {
    const D4 wide = __builtin_convertvector(p, D4);
    return __builtin_convertvector((wide - 1.0) + 3.0 * G3, F4);
  }

 private:
  // Double vectors stay inside these: passed by value they would need AVX.
  static F4 times(F4 v, double m) {
    return __builtin_convertvector(__builtin_convertvector(v, D4) * m, F4);
  }
  static F4 plus(F4 v, double c) {
    return __builtin_convertvector(__builtin_convertvector(v, D4) + c, F4);
  }
};

// One corner's offset, gradient and falloff terms in four lanes.
struct Corner4 {
  F4 d[3];
  F4 g[3];
  F4 t, t2, t4, dot;
};

// The corner's contribution t^4 (g.d), as simplexkernel::contribution.
inline F4 contribution(Corner4& c) {
  F4 t = splat(simplexkernel::kRadius2);
  for (int a = 0; a < 3; ++a) t -= c.d[a] * c.d[a];
  t = zeroBelow(t);
  c.t = t;
  c.t2 = t * t;
  c.t4 = c.t2 * c.t2;
  F4 dot = c.g[0] * c.d[0];
  for (int a = 1; a < 3; ++a) dot += c.g[a] * c.d[a];
  c.dot = dot;
  return c.t4 * dot;
}

// Noise value (times scale) at four points, and with kDerivatives its three
// partial derivatives into d. grad is the 16-entry gradient table indexed by
// the corner hash. False, with nothing computed, when a lane is beyond the
// fast path's limit.
template <class Skew, bool kDerivatives>
inline bool noise3(const F4 (&p)[3], const float (*grad)[3], float scale, F4& value, F4* d) {
  const F4 s = Skew::skew((p[0] + p[1]) + p[2]);
  F4 skewed[3];
  I4 usable = ~I4{};
  for (int a = 0; a < 3; ++a) {
    skewed[a] = p[a] + s;
    usable &= (skewed[a] > -kFastLimit) & (skewed[a] < kFastLimit);
  }
  if (!all(usable)) return false;

  I4 cell[3];
  for (int a = 0; a < 3; ++a) cell[a] = floor4(skewed[a]);
  const F4 t = Skew::unskew(__builtin_convertvector((cell[0] + cell[1]) + cell[2], F4));
  F4 p0[3];
  for (int a = 0; a < 3; ++a) p0[a] = p[a] - (__builtin_convertvector(cell[a], F4) - t);

  // The corner order of simplexkernel::order3, as lane masks.
  const I4 xy = p0[0] >= p0[1], yz = p0[1] >= p0[2], xz = p0[0] >= p0[2];
  const I4 o1[3] = {xy & xz, ~xy & yz, ~xz & ~yz};
  const I4 o2[3] = {xy | xz, ~(xy & ~yz), ~(yz & xz)};

  Corner4 c[4];
  for (int a = 0; a < 3; ++a) {
    c[0].d[a] = p0[a];
    c[1].d[a] = Skew::corner1(p0[a], ones(o1[a]));
    c[2].d[a] = Skew::corner2(p0[a], ones(o2[a]));
    c[3].d[a] = Skew::corner3(p0[a]);
  }

  // Hashes lane by lane; a set mask is -1, so a step of one is subtracted.
  int32_t base[3][4], step1[3][4], step2[3][4];
  for (int a = 0; a < 3; ++a) {
    const I4 b = cell[a] & 0xff, n1 = -o1[a], n2 = -o2[a];
    std::memcpy(base[a], &b, sizeof b);
    std::memcpy(step1[a], &n1, sizeof n1);
    std::memcpy(step2[a], &n2, sizeof n2);
  }
  using noisetables::kPerm;
  const float* g[4][4];  // [corner][lane]
  for (int l = 0; l < 4; ++l) {
    const int ii = base[0][l], jj = base[1][l], kk = base[2][l];
    g[0][l] = grad[kPerm[ii + kPerm[jj + kPerm[kk]]] & 15];
    g[1][l] = grad[kPerm[ii + step1[0][l] + kPerm[jj + step1[1][l] + kPerm[kk + step1[2][l]]]] & 15];
    g[2][l] = grad[kPerm[ii + step2[0][l] + kPerm[jj + step2[1][l] + kPerm[kk + step2[2][l]]]] & 15];
    g[3][l] = grad[kPerm[ii + 1 + kPerm[jj + 1 + kPerm[kk + 1]]] & 15];
  }
  for (int q = 0; q < 4; ++q)
    for (int a = 0; a < 3; ++a) c[q].g[a] = F4{g[q][0][a], g[q][1][a], g[q][2][a], g[q][3][a]};

  F4 sum = contribution(c[0]);
  for (int q = 1; q < 4; ++q) sum += contribution(c[q]);
  value = scale * sum;

  if (kDerivatives) {
    F4 temp[4];
    for (int q = 0; q < 4; ++q) temp[q] = c[q].t2 * c[q].t * c[q].dot;
    for (int a = 0; a < 3; ++a) {
      F4 da = temp[0] * c[0].d[a];
      for (int q = 1; q < 4; ++q) da += temp[q] * c[q].d[a];
      da *= -8.0f;
      F4 ga = c[0].t4 * c[0].g[a];
      for (int q = 1; q < 4; ++q) ga += c[q].t4 * c[q].g[a];
      da += ga;
      d[a] = da * scale;
    }
  }
  return true;
}

}  // namespace simplexbatch
