#pragma once

#include <cstdint>

// Lattice helpers shared by the noise functions.
namespace noiselattice {

// The largest int not above x. False for NaN, infinities and floors outside
// the int range, which must never reach a float-to-int conversion.
inline bool floorToInt(float x, int& out) {
  if (!(x >= -2147483648.0f && x < 2147483648.0f)) return false;
  const int t = static_cast<int>(x);
  out = static_cast<float>(t) > x ? t - 1 : t;
  return true;
}

// The non-negative remainder of i by a period of at least 1, so that a
// periodic lattice repeats on both sides of zero.
inline int wrapPeriod(int i, int period) {
  const int r = i % period;
  return r < 0 ? r + period : r;
}

// The float of a sum of lattice indices; the sum is formed wide so that
// indices near the int limits cannot overflow.
inline float sumToFloat(int64_t sum) {
  return static_cast<float>(sum);
}

}  // namespace noiselattice
