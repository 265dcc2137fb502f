#pragma once

#include <cstdint>

#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// Procedural noise for particle effects and textures: single evaluations of
// each noise function, and octave sums over arrays of points with this
// object's octave count, base frequency and base amplitude.
//
// An octave sum gives for each point p
//   out = sum over i < octaves of amplitude * 0.5^i * noise(p * frequency * 2^i)
// and 0 with fewer than one octave. A point with a NaN or infinite coordinate
// gets 0 (and 0 derivatives). A sum never allocates.
class Noise : public NativeClass {
  TAVRIN_NATIVE_CLASS(Noise)

  Noise() = default;

  void init(int octaves, float frequency, float amplitude);
  int getOctaves() const { return mOctaves; }
  float getFrequency() const { return mFrequency; }
  float getAmplitude() const { return mAmplitude; }

  // Classic gradient noise: in holds count points of N floats, out count floats.
  void perlinNoise1v(const float* in, float* out, int count) const;
  void perlinNoise2v(const float* in, float* out, int count) const;
  void perlinNoise3v(const float* in, float* out, int count) const;
  void perlinNoise4v(const float* in, float* out, int count) const;

  // Periodic classic noise; the periods stay the same in every octave. With
  // a period below 1 nothing is written.
  void perlinPeriodicNoise1v(const float* in, float* out, int count, int px) const;
  void perlinPeriodicNoise2v(const float* in, float* out, int count, int px, int py) const;
  void perlinPeriodicNoise3v(const float* in, float* out, int count, int px, int py, int pz) const;
  void perlinPeriodicNoise4v(const float* in, float* out, int count, int px, int py, int pz,
                             int pw) const;

  // Simplex noise. A non-null derivatives array receives N floats per point:
  // the plain sum over the octaves of each octave's derivatives (not weighted
  // by amplitude or frequency).
  void simplexNoise1v(const float* in, float* out, int count, float* derivatives) const;
  void simplexNoise2v(const float* in, float* out, int count, float* derivatives) const;
  void simplexNoise3v(const float* in, float* out, int count, float* derivatives) const;
  void simplexNoise4v(const float* in, float* out, int count, float* derivatives) const;

  // Flow noise with the same rotation angle (radians) in every octave;
  // derivatives as for simplex noise.
  void simplexFlowNoise2v(const float* in, float* out, int count, float angle,
                          float* derivatives) const;
  void simplexFlowNoise3v(const float* in, float* out, int count, float angle,
                          float* derivatives) const;

  // Single evaluations, one octave, independent of the object's fields.
  static float perlinNoise1(float x);
  static float perlinNoise2(float x, float y);
  static float perlinNoise3(float x, float y, float z);
  static float perlinNoise4(float x, float y, float z, float w);
  static float perlinPeriodicNoise1(float x, int px);
  static float perlinPeriodicNoise2(float x, float y, int px, int py);
  static float perlinPeriodicNoise3(float x, float y, float z, int px, int py, int pz);
  static float perlinPeriodicNoise4(float x, float y, float z, float w, int px, int py, int pz,
                                    int pw);
  // The derivatives are written when every pointer is non-null.
  static float simplexNoise1(float x, float* dx);
  static float simplexNoise2(float x, float y, float* dx, float* dy);
  static float simplexNoise3(float x, float y, float z, float* dx, float* dy, float* dz);
  static float simplexNoise4(float x, float y, float z, float w, float* dx, float* dy, float* dz,
                             float* dw);
  static float simplexFlowNoise2(float x, float y, float angle, float* dx, float* dy);
  static float simplexFlowNoise3(float x, float y, float z, float angle, float* dx, float* dy,
                                 float* dz);

  // Cellular noise at a point (3 floats): for each of the maxOrder (1 to 5)
  // nearest feature points, in increasing distance, its distance into F[i],
  // its offset from the point into delta[3i..3i+2] and its identifier (a
  // non-negative 32-bit value) into ID[i]. Writes nothing and returns false
  // for another order or an unusable point.
  static bool worley(const float* at, int maxOrder, float* F, float* delta, int64_t* ID);

 private:
  int mOctaves = 1;
  float mFrequency = 1.0f;
  float mAmplitude = 1.0f;
};
