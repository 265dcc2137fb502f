#pragma once

#include <jni.h>

#include "math/Vector3.h"

class Matrix4;

// A 3x3 matrix of 32-bit floats, column-major: element (row i, column j) at
// m[j*3+i]. A default-made matrix is all zeros, not the identity.
class Matrix3 {
 public:
  float m[9];

  Matrix3() : m{} {}
  // From nine column-major floats.
  explicit Matrix3(const float* values) { set(values); }

  static Matrix3 identity();
  Matrix3& setIdentity();
  Matrix3& setZero();
  Matrix3& set(const float* values);

  float* data() { return m; }
  const float* data() const { return m; }
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  float& operator()(int row, int column) { return m[column * 3 + row]; }
  float operator()(int row, int column) const { return m[column * 3 + row]; }
  Vector3 getColumn(int column) const { return Vector3(m + column * 3); }
  Matrix3& setColumn(int column, const Vector3& v);

  // this = a*b (a or b may be this).
  Matrix3& multiply(const Matrix3& a, const Matrix3& b);
  // this = this*b.
  Matrix3& operator*=(const Matrix3& b) { return multiply(*this, b); }
  Matrix3 operator*(const Matrix3& b) const;
  Vector3 operator*(const Vector3& v) const;

  float determinant() const;
  // this = this^-1; false (and unchanged) when the determinant is exactly 0.
  bool invert();
  // this = in^-1; false (and this unchanged) when in is singular.
  bool invert(const Matrix3& in);
  Matrix3& transpose();

  // The rotation by angle (degrees) about an axis of any non-zero length.
  Matrix3& setRotation(float angle, float x, float y, float z);
  // Rx(x)*Ry(y)*Rz(z), degrees.
  Matrix3& setRotationEuler(float x, float y, float z);
  // this = this*R.
  Matrix3& rotate(float angle, float x, float y, float z);
  Matrix3& rotateEuler(float x, float y, float z);

  // Writes the three columns into the upper-left 3x3 of out; out's other
  // seven elements are left as they are.
  void get4x4(Matrix4& out) const;
  // The upper-left 3x3 of sixteen zeros (so element 15 is 0 too).
  Matrix4 get4x4() const;

  bool operator==(const Matrix3& o) const;
  bool operator!=(const Matrix3& o) const { return !(*this == o); }

  // Exchange with a com.brindlewaxen.tavrin.math.Matrix3 (its float[] v, first
  // nine elements). A null object, or a null or short array, is ignored.
  void readJavaObject(JNIEnv* env, jobject object);
  void writeJavaObject(JNIEnv* env, jobject object) const;
};
