#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

class Matrix3;
class Matrix4;

// A 3-vector of 32-bit floats. A default-made vector is (0, 0, 0).
class Vector3 {
 public:
  float x;
  float y;
  float z;

  static const Vector3 UNIT_X;
  static const Vector3 UNIT_Y;
  static const Vector3 UNIT_Z;
  static constexpr float EPS = 1e-6f;

  constexpr Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
  // From three packed floats.
  explicit Vector3(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

  Vector3& set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
    return *this;
  }
  Vector3& set(const float* v) { return set(v[0], v[1], v[2]); }

  // The three floats in order, for the kernels.
  float* data() { return &x; }
  const float* data() const { return &x; }
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }

  float length() const;
  float lengthSquared() const { return x * x + y * y + z * z; }
  // Divides by the length; a zero vector becomes non-finite (see isUnit).
  Vector3& normalize();
  float distance(const Vector3& other) const;
  // True when the vector is (nearly) zero: |x^2 + y^2 + z^2| < 1e-6. Callers
  // normalise only when this is false. It does not test for unit length.
  bool isUnit() const;
  float dot(const Vector3& other) const;
  Vector3 cross(const Vector3& other) const;

  // v = m*v.
  Vector3& mul(const Matrix3& m);
  // v = (m*(x, y, z, isPoint ? 1 : 0)).xyz without division by w: a point
  // gets the translation, a direction does not.
  Vector3& mul(const Matrix4& m, bool isPoint);
  Vector3& mul(const float* m, bool isPoint);

  Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
  Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
  Vector3 operator-() const { return Vector3(-x, -y, -z); }
  Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
  Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }
  Vector3& operator+=(const Vector3& o) { return set(x + o.x, y + o.y, z + o.z); }
  Vector3& operator-=(const Vector3& o) { return set(x - o.x, y - o.y, z - o.z); }
  Vector3& operator*=(float s) { return set(x * s, y * s, z * s); }
  // Exact comparison.
  bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }

  // "\n[x,y,z]" with each component as "%f".
  std::string toString() const;

  // Exchange with a com.brindlewaxen.tavrin.math.Vector3; a null object is ignored.
  void readJavaObject(JNIEnv* env, jobject object);
  void writeJavaObject(JNIEnv* env, jobject object) const;
};

inline Vector3 operator*(float s, const Vector3& v) {
  return v * s;
}

static_assert(sizeof(Vector3) == 3 * sizeof(float) && offsetof(Vector3, z) == 2 * sizeof(float),
              "Vector3 is three packed floats");
