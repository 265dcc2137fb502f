#pragma once

// Simplex noise in two to four dimensions, as inline templates: the octave
// sums of Noise inline them into their loops. kDerivatives selects whether
// the N partial derivatives are written to d (N floats) or not computed.

#include <cstdint>

#include "procedural/NoiseLattice.h"
#include "procedural/NoiseTables.h"
#include "procedural/SimplexKernel.h"

// Float steps keep the order and grouping of the published formulation (this
// file is built without fused multiply-adds). Of its two revisions this
// follows the later one: falloff r^2 = 0.5 in every dimension above one, and
// value and derivatives scaled alike, so the derivatives are the exact
// gradient of the value and the noise has no jumps at simplex boundaries.

namespace simplexnoise {

using noiselattice::floorToInt;
using noiselattice::sumToFloat;
using noisetables::kPerm;
using simplexkernel::contribution;
using simplexkernel::Corner;
using simplexkernel::derivatives;
using simplexkernel::total;

constexpr float F2 = 0.366025403f;
constexpr float G2 = 0.211324865f;
constexpr float F3 = 0.333333333f;
constexpr float G3 = 0.166666667f;
constexpr float F4 = 0.309016994f;
constexpr float G4 = 0.138196601f;

constexpr float kScale2 = 40.0f;
constexpr float kScale3 = 72.0f;
constexpr float kScale4 = 62.0f;

template <int N>
inline void copy(const float (&from)[N], float* to) {
  for (int a = 0; a < N; ++a) to[a] = from[a];
}

// The answer to unusable input: 0, with 0 derivatives when they are asked for.
template <bool kDerivatives, int N>
inline float invalid(float* d) {
  if (kDerivatives)
    for (int a = 0; a < N; ++a) d[a] = 0.0f;
  return 0.0f;
}

template <bool kDerivatives>
inline float simplex2(float x, float y, float* d) {
  const float s = (x + y) * F2;
  int i, j;
  if (!floorToInt(x + s, i) || !floorToInt(y + s, j)) {
    return invalid<kDerivatives, 2>(d);
  }
  const float t = sumToFloat(int64_t{i} + j) * G2;
  const float x0 = x - (static_cast<float>(i) - t);
  const float y0 = y - (static_cast<float>(j) - t);
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = 1 - i1;

  Corner<2> c[3];
  c[0].d[0] = x0;
  c[0].d[1] = y0;
  c[1].d[0] = (x0 - static_cast<float>(i1)) + G2;
  c[1].d[1] = (y0 - static_cast<float>(j1)) + G2;
  c[2].d[0] = (x0 - 1.0f) + 2.0f * G2;
  c[2].d[1] = (y0 - 1.0f) + 2.0f * G2;

  const int ii = i & 0xff;
  const int jj = j & 0xff;
  const int hash[3] = {kPerm[ii + kPerm[jj]], kPerm[ii + i1 + kPerm[jj + j1]],
                       kPerm[ii + 1 + kPerm[jj + 1]]};
  float n[3];
  for (int k = 0; k < 3; ++k)
    n[k] = contribution(c[k], [&](float* g) { copy(noisetables::kGrad2[hash[k] & 7], g); });

  if (kDerivatives) derivatives(c, kScale2, d);
  return total(n, kScale2);
}

template <bool kDerivatives>
inline float simplex3(float x, float y, float z, float* d) {
  const float s = ((x + y) + z) * F3;
  int i, j, k;
  if (!floorToInt(x + s, i) || !floorToInt(y + s, j) || !floorToInt(z + s, k)) {
    return invalid<kDerivatives, 3>(d);
  }
  const float t = sumToFloat(int64_t{i} + j + k) * G3;
  const float x0 = x - (static_cast<float>(i) - t);
  const float y0 = y - (static_cast<float>(j) - t);
  const float z0 = z - (static_cast<float>(k) - t);
  int o1[3], o2[3];
  simplexkernel::order3(x0, y0, z0, o1, o2);

  Corner<3> c[4];
  const float p0[3] = {x0, y0, z0};
  for (int a = 0; a < 3; ++a) {
    c[0].d[a] = p0[a];
    c[1].d[a] = (p0[a] - static_cast<float>(o1[a])) + G3;
    c[2].d[a] = (p0[a] - static_cast<float>(o2[a])) + 2.0f * G3;
    c[3].d[a] = (p0[a] - 1.0f) + 3.0f * G3;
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
  for (int q = 0; q < 4; ++q)
    n[q] = contribution(c[q], [&](float* g) { copy(noisetables::kGrad3[hash[q] & 15], g); });

  if (kDerivatives) derivatives(c, kScale3, d);
  return total(n, kScale3);
}

template <bool kDerivatives>
inline float simplex4(float x, float y, float z, float w, float* d) {
  const float s = (((x + y) + z) + w) * F4;
  int i, j, k, l;
  if (!floorToInt(x + s, i) || !floorToInt(y + s, j) || !floorToInt(z + s, k) ||
      !floorToInt(w + s, l)) {
    return invalid<kDerivatives, 4>(d);
  }
  const float t = sumToFloat(int64_t{i} + j + k + l) * G4;
  const float p0[4] = {x - (static_cast<float>(i) - t), y - (static_cast<float>(j) - t),
                       z - (static_cast<float>(k) - t), w - (static_cast<float>(l) - t)};

  // Rank the offsets to find the simplex the point is in.
  const int c32 = p0[0] > p0[1] ? 32 : 0;
  const int c16 = p0[0] > p0[2] ? 16 : 0;
  const int c8 = p0[1] > p0[2] ? 8 : 0;
  const int c4 = p0[0] > p0[3] ? 4 : 0;
  const int c2 = p0[1] > p0[3] ? 2 : 0;
  const int c1 = p0[2] > p0[3] ? 1 : 0;
  const unsigned char* rank = noisetables::kSimplex4[c32 + c16 + c8 + c4 + c2 + c1];

  int o[5][4];
  Corner<4> c[5];
  const float step[5] = {0.0f, G4, 2.0f * G4, 3.0f * G4, 4.0f * G4};
  for (int a = 0; a < 4; ++a) {
    o[0][a] = 0;
    o[1][a] = rank[a] >= 3 ? 1 : 0;
    o[2][a] = rank[a] >= 2 ? 1 : 0;
    o[3][a] = rank[a] >= 1 ? 1 : 0;
    o[4][a] = 1;
    c[0].d[a] = p0[a];
    for (int q = 1; q < 5; ++q) c[q].d[a] = (p0[a] - static_cast<float>(o[q][a])) + step[q];
  }

  const int ii = i & 0xff;
  const int jj = j & 0xff;
  const int kk = k & 0xff;
  const int ll = l & 0xff;
  float n[5];
  for (int q = 0; q < 5; ++q) {
    const int* oq = o[q];
    n[q] = contribution(c[q], [&](float* g) {
      const int h = kPerm[ii + oq[0] + kPerm[jj + oq[1] + kPerm[kk + oq[2] + kPerm[ll + oq[3]]]]];
      copy(noisetables::kGrad4[h & 31], g);
    });
  }

  if (kDerivatives) derivatives(c, kScale4, d);
  return total(n, kScale4);
}

}  // namespace simplexnoise
