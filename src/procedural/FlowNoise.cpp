/*
 * Wraps the inline flow templates as plain functions. The angle forms turn the angle into its sine
 * and cosine, each worked in double and stored as float, and pass them to the sine-cosine forms.
 * Those run the derivative instantiation only when every derivative pointer is non-null, and copy
 * its results out.
 */
#include "procedural/FlowNoise.h"

#include <cmath>

#include "procedural/FlowNoiseImpl.h"

using flownoise::toFloat;

void flowRotation(float angle, float& sinAngle, float& cosAngle) {
  sinAngle = toFloat(std::sin(static_cast<double>(angle)));
  cosAngle = toFloat(std::cos(static_cast<double>(angle)));
}

float srdnoise2(float x, float y, float angle, float* dx, float* dy) {
  float sinAngle, cosAngle;
  flowRotation(angle, sinAngle, cosAngle);
  return srdnoise2(x, y, sinAngle, cosAngle, dx, dy);
}

float srdnoise3(float x, float y, float z, float angle, float* dx, float* dy, float* dz) {
  float sinAngle, cosAngle;
  flowRotation(angle, sinAngle, cosAngle);
  return srdnoise3(x, y, z, sinAngle, cosAngle, dx, dy, dz);
}

float srdnoise2(float x, float y, float sinAngle, float cosAngle, float* dx, float* dy) {
  // With any one pointer null, the derivative-free instantiation runs, so neither dx nor dy is
  // written, not even a non-null one.
  if (dx == nullptr || dy == nullptr)
    return flownoise::flow2<false>(x, y, sinAngle, cosAngle, nullptr);
  float d[2];
  const float value = flownoise::flow2<true>(x, y, sinAngle, cosAngle, d);
  *dx = d[0];
  *dy = d[1];
  return value;
}

float srdnoise3(float x, float y, float z, float sinAngle, float cosAngle, float* dx, float* dy,
                float* dz) {
  if (dx == nullptr || dy == nullptr || dz == nullptr)
    return flownoise::flow3<false>(x, y, z, sinAngle, cosAngle, nullptr);
  float d[3];
  const float value = flownoise::flow3<true>(x, y, z, sinAngle, cosAngle, d);
  *dx = d[0];
  *dy = d[1];
  *dz = d[2];
  return value;
}
