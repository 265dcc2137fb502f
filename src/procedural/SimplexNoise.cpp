/*
 * Exposes simplex noise with derivatives. The one-dimensional case is computed here from its two
 * lattice neighbours. The two- to four-dimensional cases forward to the simplexnoise templates:
 * they use the derivative-free instantiation when any derivative pointer is null, and otherwise
 * copy the derivatives out of a local array.
 */
#include "procedural/SimplexNoise.h"

#include "procedural/SimplexNoiseImpl.h"

namespace {

using noiselattice::floorToInt;
using noisetables::kPerm;

// Takes the low four bits of the hash as a gradient of magnitude 1 to 8, negated when bit 8 is
// set; hash 13 gives h & 7 = 5, so g = 6, and bit 8 is set, giving -6.
inline float grad1(int hash) {
  const int h = hash & 15;
  const float g = 1.0f + static_cast<float>(h & 7);
  return (h & 8) ? -g : g;
}

}  // namespace

float sdnoise1(float x, float* dx) {
  int i0;
  if (!floorToInt(x, i0)) {
    if (dx != nullptr) *dx = 0.0f;
    return 0.0f;
  }
  const float x0 = x - static_cast<float>(i0);
  const float x1 = x0 - 1.0f;
  // The mask keeps ii in 0..255, so the two table reads below use indexes 0 to 256.
  const int ii = i0 & 0xff;

  const float x20 = x0 * x0;
  const float t0 = 1.0f - x20;
  const float t20 = t0 * t0;
  const float t40 = t20 * t20;
  const float g0 = grad1(kPerm[ii]);
  const float n0 = t40 * g0 * x0;

  const float x21 = x1 * x1;
  const float t1 = 1.0f - x21;
  const float t21 = t1 * t1;
  const float t41 = t21 * t21;
  const float g1 = grad1(kPerm[ii + 1]);
  const float n1 = t41 * g1 * x1;

  if (dx != nullptr) {
    // With t = 1 - x^2, the derivative of t^4 g x is t^4 g - 8 t^3 g x^2; these lines sum the
    // second term over both neighbours before adding the first.
    float d = t20 * t0 * g0 * x20;
    d += t21 * t1 * g1 * x21;
    d *= -8.0f;
    d += t40 * g0 + t41 * g1;
    *dx = d * 0.25f;
  }
  return 0.25f * (n0 + n1);
}

float sdnoise2(float x, float y, float* dx, float* dy) {
  if (dx == nullptr || dy == nullptr) return simplexnoise::simplex2<false>(x, y, nullptr);
  float d[2];
  const float value = simplexnoise::simplex2<true>(x, y, d);
  *dx = d[0];
  *dy = d[1];
  return value;
}

float sdnoise3(float x, float y, float z, float* dx, float* dy, float* dz) {
  if (dx == nullptr || dy == nullptr || dz == nullptr)
    return simplexnoise::simplex3<false>(x, y, z, nullptr);
  float d[3];
  const float value = simplexnoise::simplex3<true>(x, y, z, d);
  *dx = d[0];
  *dy = d[1];
  *dz = d[2];
  return value;
}

float sdnoise4(float x, float y, float z, float w, float* dx, float* dy, float* dz, float* dw) {
  if (dx == nullptr || dy == nullptr || dz == nullptr || dw == nullptr)
    return simplexnoise::simplex4<false>(x, y, z, w, nullptr);
  float d[4];
  const float value = simplexnoise::simplex4<true>(x, y, z, w, d);
  *dx = d[0];
  *dy = d[1];
  *dz = d[2];
  *dw = d[3];
  return value;
}
