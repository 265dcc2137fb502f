#include "particle/ConstParticleFrequency.h"

#include <climits>
#include <cmath>

int ConstParticleFrequency::getNumParticles(float dt) {
  if (!std::isfinite(dt)) return 0;
  float x = mCarry + dt * 1000 * mRate;
  float n = std::floor(x);
  // Converting a float past the int range is undefined: clamp it first.
  if (!(n >= static_cast<float>(INT_MIN))) {
    mCarry = 0;
    return std::isnan(n) ? 0 : INT_MIN;
  }
  if (n >= 2147483648.0f) {
    mCarry = 0;
    return INT_MAX;
  }
  mCarry = x - n;
  return static_cast<int>(n);
}
