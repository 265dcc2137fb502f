/*
 * Implements the out-of-line Vector3 arithmetic, mostly by passing packed float pointers from
 * data() to the shared vecmath kernels.
 */
#include "math/Vector3.h"

#include <cmath>
#include <cstdio>

#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/vecmath.h"

const Vector3 Vector3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vector3 Vector3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vector3 Vector3::UNIT_Z(0.0f, 0.0f, 1.0f);

float Vector3::length() const {
  return vecmath_length3(x, y, z);
}

Vector3& Vector3::normalize() {
  float l = length();
  return set(x / l, y / l, z / l);
}

float Vector3::distance(const Vector3& other) const {
  return vecmath_length3(x - other.x, y - other.y, z - other.z);
}

bool Vector3::isUnit() const {
  return std::fabs(x * x + y * y + z * z) < EPS;
}

float Vector3::dot(const Vector3& other) const {
  return vecmath_dot3(data(), other.data());
}

Vector3 Vector3::cross(const Vector3& other) const {
  Vector3 result;
  vecmath_cross3(result.data(), data(), other.data());
  return result;
}

Vector3& Vector3::mul(const Matrix3& m) {
  vecmath_multiply3x3V3(data(), m.data());
  return *this;
}

Vector3& Vector3::mul(const Matrix4& m, bool isPoint) {
  return mul(m.data(), isPoint);
}

Vector3& Vector3::mul(const float* m, bool isPoint) {
  // w = 1 lets column 3 of m, the translation, contribute, and w = 0 drops it; the resulting w is
  // discarded. Example: a translation of (5,0,0) maps the point (1,2,3) to (6,2,3) and leaves the
  // direction (1,2,3) unchanged.
  float v[4] = {x, y, z, isPoint ? 1.0f : 0.0f};
  vecmath_multiply4x4V4(v, m);
  return set(v[0], v[1], v[2]);
}

std::string Vector3::toString() const {
  // The buffer has room for 64 characters per component plus the brackets, commas and newline;
  // snprintf truncates rather than overrunning.
  char text[3 * 64 + 8];
  std::snprintf(text, sizeof text, "\n[%f,%f,%f]", x, y, z);
  return text;
}
