#pragma once

// Flow noise in 2D and 3D as inline templates, for the octave sums of Noise.
// kDerivatives selects whether the partial derivatives are written to d.

#include <cstdint>

#include "procedural/NoiseLattice.h"
#include "procedural/NoiseTables.h"
#include "procedural/SimplexKernel.h"

// The published formulation skews and unskews with double constants: each
// step that touches them is worked in double and stored as float. Float steps
// keep its order (this file is built without fused multiply-adds). As in
// simplex noise, the falloff is r^2 = 0.5 and value and derivatives share
// their scale.

namespace flownoise {

using noiselattice::floorToInt;
using noiselattice::sumToFloat;
using noisetables::kPerm;
using simplexkernel::contribution;
using simplexkernel::Corner;
using simplexkernel::derivatives;
using simplexkernel::total;

constexpr double F2 = 0.366025403;
constexpr double G2 = 0.211324865;
constexpr double F3 = 0.333333333;
constexpr double G3 = 0.166666667;

constexpr float kScale2 = 40.0f;
constexpr float kScale3 = 72.0f;

inline float toFloat(double v) {
  return static_cast<float>(v);
}

// The answer to unusable input: 0, with 0 derivatives when they are asked for.
template <bool kDerivatives, int N>
inline float invalid(float* d) {
  if (kDerivatives)
    for (int a = 0; a < N; ++a) d[a] = 0.0f;
  return 0.0f;
}

// False for the NaN rotation of a NaN or infinite angle.
inline bool isRotation(float sinAngle, float cosAngle) {
  return sinAngle == sinAngle && cosAngle == cosAngle;
}

template <bool kDerivatives>
inline float flow2(float x, float y, float sinAngle, float cosAngle, float* d) {
  const float s = toFloat(static_cast<double>(x + y) * F2);
  int i, j;
  if (!isRotation(sinAngle, cosAngle) || !floorToInt(x + s, i) || !floorToInt(y + s, j)) {
    return invalid<kDerivatives, 2>(d);
  }
  const float t = toFloat(static_cast<double>(sumToFloat(int64_t{i} + j)) * G2);
  const float x0 = x - (static_cast<float>(i) - t);
  const float y0 = y - (static_cast<float>(j) - t);
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = 1 - i1;

  Corner<2> c[3];
  c[0].d[0] = x0;
  c[0].d[1] = y0;
  c[1].d[0] = toFloat(static_cast<double>(x0 - static_cast<float>(i1)) + G2);
  c[1].d[1] = toFloat(static_cast<double>(y0 - static_cast<float>(j1)) + G2);
  c[2].d[0] = toFloat(static_cast<double>(x0) - 1.0 + 2.0 * G2);
  c[2].d[1] = toFloat(static_cast<double>(y0) - 1.0 + 2.0 * G2);

  const int ii = i & 0xff;
  const int jj = j & 0xff;
  const int hash[3] = {kPerm[ii + kPerm[jj]], kPerm[ii + i1 + kPerm[jj + j1]],
                       kPerm[ii + 1 + kPerm[jj + 1]]};
  float n[3];
  for (int k = 0; k < 3; ++k) {
    n[k] = contribution(c[k], [&](float* g) {
      const float* base = noisetables::kGrad2[hash[k] & 7];
      g[0] = cosAngle * base[0] - sinAngle * base[1];
      g[1] = sinAngle * base[0] + cosAngle * base[1];
    });
  }

  if (kDerivatives) derivatives(c, kScale2, d);
  return total(n, kScale2);
}

template <bool kDerivatives>
inline float flow3(float x, float y, float z, float sinAngle, float cosAngle, float* d) {
  const float s = toFloat(static_cast<double>((x + y) + z) * F3);
  int i, j, k;
  if (!isRotation(sinAngle, cosAngle) || !floorToInt(x + s, i) || !floorToInt(y + s, j) ||
      !floorToInt(z + s, k)) {
    return invalid<kDerivatives, 3>(d);
  }
  const float t = toFloat(static_cast<double>(sumToFloat(int64_t{i} + j + k)) * G3);
  const float p0[3] = {x - (static_cast<float>(i) - t), y - (static_cast<float>(j) - t),
                       z - (static_cast<float>(k) - t)};
  int o1[3], o2[3];
  simplexkernel::order3(p0[0], p0[1], p0[2], o1, o2);

  Corner<3> c[4];
  for (int a = 0; a < 3; ++a) {
    c[0].d[a] = p0[a];
    c[1].d[a] = toFloat(static_cast<double>(p0[a] - static_cast<float>(o1[a])) + G3);
    c[2].d[a] = toFloat(static_cast<double>(p0[a] - static_cast<float>(o2[a])) + 2.0 * G3);
    c[3].d[a] = toFloat(static_cast<double>(p0[a]) - 1.0 + 3.0 * G3);
  }

  const int ii = i & 0xff;
  const int jj = j & 0xff;
  const int kk = k & 0xff;
  const int hash[4] = {
      kPerm[ii + kPerm[jj + kPerm[kk]]],
      kPerm[ii + o1[0] + kPerm[jj + o1[1] + kPerm[kk + o1[2]]]],
      kPerm[ii + o2[0] + kPerm[jj + o2[1] + kPerm[kk + o2[2]]]],
      kPerm[ii + 1 + kPerm[jj + 1 + kPerm[kk + 1]]],
  };
  float n[4];
  for (int q = 0; q < 4; ++q) {
    n[q] = contribution(c[q], [&](float* g) {
      const float* u = noisetables::kGrad3U[hash[q] & 15];
      const float* v = noisetables::kGrad3V[hash[q] & 15];
      for (int a = 0; a < 3; ++a) g[a] = cosAngle * u[a] + sinAngle * v[a];
    });
  }

  if (kDerivatives) derivatives(c, kScale3, d);
  return total(n, kScale3);
}

}  // namespace flownoise
