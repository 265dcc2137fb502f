/*
 * Declares a packed four-float vector with the same layout rules as Vector3, so that data() can be
 * handed to the column-major kernels and xyz() narrows it back to three floats.
 */
#pragma once

#include <jni.h>

#include <cstddef>

#include "math/Vector3.h"

class Matrix4;

// A 4-vector of 32-bit floats. A default-made vector is (0, 0, 0, 0).
class Vector4 {
 public:
  float x;
  float y;
  float z;
  float w;

  constexpr Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  // w = 1 makes a point that picks up translation under mul, and w = 0 makes a direction that does
  // not.
  constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
  // From four packed floats.
  explicit Vector4(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

  Vector4& set(float nx, float ny, float nz, float nw) {
    x = nx;
    y = ny;
    z = nz;
    w = nw;
    return *this;
  }
  Vector4& set(const Vector3& v, float nw) { return set(v.x, v.y, v.z, nw); }
  Vector4& set(const float* v) { return set(v[0], v[1], v[2], v[3]); }

  float* data() { return &x; }
  const float* data() const { return &x; }
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  // Drops w without dividing by it.
  Vector3 xyz() const { return Vector3(x, y, z); }

  // v = m*v.
  Vector4& mul(const Matrix4& m);

  bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  bool operator!=(const Vector4& o) const { return !(*this == o); }

  // Exchange with a com.brindlewaxen.tavrin.math.Vector4; a null object is ignored.
  void readJavaObject(JNIEnv* env, jobject object);
  void writeJavaObject(JNIEnv* env, jobject object) const;
};

// Guarantees that the members are contiguous with no padding, which data() and operator[] rely on
// when they index past x.
static_assert(sizeof(Vector4) == 4 * sizeof(float) && offsetof(Vector4, w) == 3 * sizeof(float),
              "Vector4 is four packed floats");
