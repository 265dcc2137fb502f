#pragma once

#include <jni.h>

#include <string>

#include "math/Matrix3.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

// A 4x4 matrix of 32-bit floats, column-major: element (row i, column j) at
// m[j*4+i], the translation of an affine matrix at 12, 13, 14. A default-made
// matrix is all zeros, not the identity.
class Matrix4 {
 public:
  float m[16];

  Matrix4() : m{} {}
  // From sixteen column-major floats.
  explicit Matrix4(const float* values) { set(values); }

  static Matrix4 identity();
  Matrix4& setIdentity();
  Matrix4& setZero();
  Matrix4& set(const float* values);

  float* data() { return m; }
  const float* data() const { return m; }
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  float& operator()(int row, int column) { return m[column * 4 + row]; }
  float operator()(int row, int column) const { return m[column * 4 + row]; }

  // this = a*b (a or b may be this).
  Matrix4& multiply(const Matrix4& a, const Matrix4& b);
  // this = this*b.
  Matrix4& operator*=(const Matrix4& b) { return multiply(*this, b); }
  Matrix4 operator*(const Matrix4& b) const;
  Vector4 operator*(const Vector4& v) const;

  // this = this^-1 (general 4x4); false (and unchanged) when the determinant
  // is exactly 0.
  bool invert();
  // this = in^-1; false (and this unchanged) when in is singular.
  bool invert(const Matrix4& in);
  Matrix4& transpose();

  // Rotation matrices (degrees): the whole matrix is written, translation 0.
  Matrix4& setRotation(float angle, float x, float y, float z);
  Matrix4& setRotationEuler(float x, float y, float z);
  // this = this*R.
  Matrix4& rotate(float angle, float x, float y, float z);
  Matrix4& rotateEuler(float x, float y, float z);
  // this = this*R(q), q = (x, y, z, w) a unit quaternion.
  Matrix4& rotateQuat(const Vector4& q);
  // this = this*T(x, y, z).
  Matrix4& translate(float x, float y, float z);
  // this = this*S(x, y, z).
  Matrix4& scale(float x, float y, float z);
  // Elements 12, 13, 14.
  Matrix4& setTranslation(float x, float y, float z);
  Vector3 getTranslation() const { return Vector3(m[12], m[13], m[14]); }

  // The point (w = 1) or direction (w = 0) transformed, without division by w.
  Vector3 transformPoint(const Vector3& p) const { return Vector3(p).mul(*this, true); }
  Vector3 transformDirection(const Vector3& d) const { return Vector3(d).mul(*this, false); }

  // The upper-left 3x3.
  void get3x3(Matrix3& out) const;
  Matrix3 get3x3() const;

  bool operator==(const Matrix4& o) const;
  bool operator!=(const Matrix4& o) const { return !(*this == o); }

  // Four lines, one per row: "\n[" then the row's elements as "%f"
  // separated by ", ", then "]".
  std::string toString() const;

  // Exchange with a com.brindlewaxen.tavrin.math.Matrix4 (its float[] v, first
  // sixteen elements). A null object, or a null or short array, is ignored.
  void readJavaObject(JNIEnv* env, jobject object);
  void writeJavaObject(JNIEnv* env, jobject object) const;
};
