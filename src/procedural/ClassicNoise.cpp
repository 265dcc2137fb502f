#include "procedural/ClassicNoise.h"

#include "procedural/NoiseLattice.h"
#include "procedural/NoiseTables.h"

// Every float step keeps the order and grouping of the published formulation
// (this file is built without fused multiply-adds), so results are exact.

namespace {

using noiselattice::floorToInt;
using noiselattice::wrapPeriod;
using noisetables::kPerm;

// One axis of a lattice cell: the two wrapped corner indices and the offsets
// of the point from them.
struct Axis {
  int i0, i1;
  float f0, f1;
};

inline void setOffsets(float x, int i, Axis& a) {
  a.f0 = x - static_cast<float>(i);
  a.f1 = a.f0 - 1.0f;
}

inline bool axis(float x, Axis& a) {
  int i;
  if (!floorToInt(x, i)) return false;
  setOffsets(x, i, a);
  a.i0 = i & 0xff;
  a.i1 = (a.i0 + 1) & 0xff;
  return true;
}

// The lattice index is reduced by the period before the 0..255 wrap, so the
// cell at i + period hashes like the cell at i.
inline bool axis(float x, int period, Axis& a) {
  int i;
  if (!floorToInt(x, i)) return false;
  setOffsets(x, i, a);
  const int r = wrapPeriod(i, period);
  a.i0 = r & 0xff;
  a.i1 = ((r + 1) % period) & 0xff;
  return true;
}

inline float fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float lerp(float t, float a, float b) {
  return a + t * (b - a);
}

// The gradients chosen by the low bits of a hash, written out as vectors
// from the published selection rules so that a gradient costs a table read
// instead of branches on random bits. A dot product with a 0 component adds
// an exact 0, and the terms keep their axis order, so the sums round as the
// published selections do.
struct Gradients {
  float g1[16];
  float g2[8][2];
  float g3[16][3];
  float g4[32][4];
};

constexpr Gradients makeGradients() {
  Gradients t{};
  for (int h = 0; h < 16; ++h) {
    // 1 + (h & 7), negated by bit 3.
    t.g1[h] = (h & 8) ? -(1.0f + (h & 7)) : 1.0f + (h & 7);
  }
  for (int h = 0; h < 8; ++h) {
    // u + 2v with (u, v) = (x, y) below 4, else (y, x); signs from bits 0 and 1.
    const float su = (h & 1) ? -1.0f : 1.0f, sv = (h & 2) ? -2.0f : 2.0f;
    t.g2[h][h < 4 ? 0 : 1] = su;
    t.g2[h][h < 4 ? 1 : 0] = sv;
  }
  for (int h = 0; h < 16; ++h) {
    // u is x below 8, else y; v is y below 4, x for 12 and 14, else z.
    const float su = (h & 1) ? -1.0f : 1.0f, sv = (h & 2) ? -1.0f : 1.0f;
    t.g3[h][h < 8 ? 0 : 1] += su;
    t.g3[h][h < 4 ? 1 : (h == 12 || h == 14) ? 0 : 2] += sv;
  }
  for (int h = 0; h < 32; ++h) {
    // u is x below 24, else y; v is y below 16, else z; w is z below 8, else w.
    t.g4[h][h < 24 ? 0 : 1] = (h & 1) ? -1.0f : 1.0f;
    t.g4[h][h < 16 ? 1 : 2] = (h & 2) ? -1.0f : 1.0f;
    t.g4[h][h < 8 ? 2 : 3] = (h & 4) ? -1.0f : 1.0f;
  }
  return t;
}

constexpr Gradients kGradients = makeGradients();

inline float grad1(int hash, float x) {
  return kGradients.g1[hash & 15] * x;
}

inline float grad2(int hash, float x, float y) {
  const float* g = kGradients.g2[hash & 7];
  return g[0] * x + g[1] * y;
}

inline float grad3(int hash, float x, float y, float z) {
  const float* g = kGradients.g3[hash & 15];
  return g[0] * x + g[1] * y + g[2] * z;
}

inline float grad4(int hash, float x, float y, float z, float w) {
  const float* g = kGradients.g4[hash & 31];
  return g[0] * x + g[1] * y + g[2] * z + g[3] * w;
}

float classic1(const Axis& x) {
  const float s = fade(x.f0);
  const float n0 = grad1(kPerm[x.i0], x.f0);
  const float n1 = grad1(kPerm[x.i1], x.f1);
  return 0.188f * lerp(s, n0, n1);
}

// Interpolates along the last axis first and along x last.
float classic2(const Axis& x, const Axis& y) {
  const float t = fade(y.f0);
  const float s = fade(x.f0);
  float a = grad2(kPerm[x.i0 + kPerm[y.i0]], x.f0, y.f0);
  float b = grad2(kPerm[x.i0 + kPerm[y.i1]], x.f0, y.f1);
  const float n0 = lerp(t, a, b);
  a = grad2(kPerm[x.i1 + kPerm[y.i0]], x.f1, y.f0);
  b = grad2(kPerm[x.i1 + kPerm[y.i1]], x.f1, y.f1);
  const float n1 = lerp(t, a, b);
  return 0.507f * lerp(s, n0, n1);
}

// The x-slice of a 3D cell at one x corner.
inline float slice3(int ix, float fx, const Axis& y, const Axis& z, float t, float r) {
  const unsigned char* p = kPerm;
  const float a = grad3(p[ix + p[y.i0 + p[z.i0]]], fx, y.f0, z.f0);
  const float b = grad3(p[ix + p[y.i0 + p[z.i1]]], fx, y.f0, z.f1);
  const float nA = lerp(r, a, b);
  const float c = grad3(p[ix + p[y.i1 + p[z.i0]]], fx, y.f1, z.f0);
  const float d = grad3(p[ix + p[y.i1 + p[z.i1]]], fx, y.f1, z.f1);
  const float nB = lerp(r, c, d);
  return lerp(t, nA, nB);
}

float classic3(const Axis& x, const Axis& y, const Axis& z) {
  const float r = fade(z.f0);
  const float t = fade(y.f0);
  const float s = fade(x.f0);
  const float n0 = slice3(x.i0, x.f0, y, z, t, r);
  const float n1 = slice3(x.i1, x.f1, y, z, t, r);
  return 0.936f * lerp(s, n0, n1);
}

// One (x, y) corner column of a 4D cell, interpolated over w and then z.
inline float column4(int ix, float fx, int iy, float fy, const Axis& z, const Axis& w, float r,
                     float q) {
  const unsigned char* p = kPerm;
  const float a = grad4(p[ix + p[iy + p[z.i0 + p[w.i0]]]], fx, fy, z.f0, w.f0);
  const float b = grad4(p[ix + p[iy + p[z.i0 + p[w.i1]]]], fx, fy, z.f0, w.f1);
  const float nA = lerp(q, a, b);
  const float c = grad4(p[ix + p[iy + p[z.i1 + p[w.i0]]]], fx, fy, z.f1, w.f0);
  const float d = grad4(p[ix + p[iy + p[z.i1 + p[w.i1]]]], fx, fy, z.f1, w.f1);
  const float nB = lerp(q, c, d);
  return lerp(r, nA, nB);
}

float classic4(const Axis& x, const Axis& y, const Axis& z, const Axis& w) {
  const float q = fade(w.f0);
  const float r = fade(z.f0);
  const float t = fade(y.f0);
  const float s = fade(x.f0);
  const float n00 = column4(x.i0, x.f0, y.i0, y.f0, z, w, r, q);
  const float n01 = column4(x.i0, x.f0, y.i1, y.f1, z, w, r, q);
  const float n0 = lerp(t, n00, n01);
  const float n10 = column4(x.i1, x.f1, y.i0, y.f0, z, w, r, q);
  const float n11 = column4(x.i1, x.f1, y.i1, y.f1, z, w, r, q);
  const float n1 = lerp(t, n10, n11);
  return 0.87f * lerp(s, n0, n1);
}

}  // namespace

float noise1(float x) {
  Axis ax;
  return axis(x, ax) ? classic1(ax) : 0.0f;
}

float noise2(float x, float y) {
  Axis ax, ay;
  return axis(x, ax) && axis(y, ay) ? classic2(ax, ay) : 0.0f;
}

float noise3(float x, float y, float z) {
  Axis ax, ay, az;
  return axis(x, ax) && axis(y, ay) && axis(z, az) ? classic3(ax, ay, az) : 0.0f;
}

float noise4(float x, float y, float z, float w) {
  Axis ax, ay, az, aw;
  return axis(x, ax) && axis(y, ay) && axis(z, az) && axis(w, aw) ? classic4(ax, ay, az, aw) : 0.0f;
}

float pnoise1(float x, int px) {
  Axis ax;
  if (px < 1) return 0.0f;
  return axis(x, px, ax) ? classic1(ax) : 0.0f;
}

float pnoise2(float x, float y, int px, int py) {
  Axis ax, ay;
  if (px < 1 || py < 1) return 0.0f;
  return axis(x, px, ax) && axis(y, py, ay) ? classic2(ax, ay) : 0.0f;
}

float pnoise3(float x, float y, float z, int px, int py, int pz) {
  Axis ax, ay, az;
  if (px < 1 || py < 1 || pz < 1) return 0.0f;
  return axis(x, px, ax) && axis(y, py, ay) && axis(z, pz, az) ? classic3(ax, ay, az) : 0.0f;
}

float pnoise4(float x, float y, float z, float w, int px, int py, int pz, int pw) {
  Axis ax, ay, az, aw;
  if (px < 1 || py < 1 || pz < 1 || pw < 1) return 0.0f;
  return axis(x, px, ax) && axis(y, py, ay) && axis(z, pz, az) && axis(w, pw, aw)
             ? classic4(ax, ay, az, aw)
             : 0.0f;
}
