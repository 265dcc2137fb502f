/*
 * Implements the column-major 3x3 matrix. The setters write the nine floats directly, while
 * products, inverse, determinant, transpose and rotations are handed to vecmath functions that use
 * the same layout. Mutating methods return *this so calls can chain, and the value-returning forms
 * build a fresh result and then call the mutating ones.
 */
#include "math/Matrix3.h"

#include <cstring>

#include "math/Matrix4.h"
#include "math/vecmath.h"

Matrix3 Matrix3::identity() {
  Matrix3 result;
  return result.setIdentity();
}

Matrix3& Matrix3::setIdentity() {
  setZero();
  // The diagonal elements (0,0), (1,1) and (2,2) sit at j*3+i = 0, 4 and 8.
  m[0] = m[4] = m[8] = 1.0f;
  return *this;
}

Matrix3& Matrix3::setZero() {
  std::memset(m, 0, sizeof m);
  return *this;
}

Matrix3& Matrix3::set(const float* values) {
  // memmove still copies correctly when values points into m itself.
  std::memmove(m, values, sizeof m);
  return *this;
}

Matrix3& Matrix3::setColumn(int column, const Vector3& v) {
  // Column c fills m[c*3..c*3+2], so column 1 goes to m[3], m[4] and m[5].
  m[column * 3] = v.x;
  m[column * 3 + 1] = v.y;
  m[column * 3 + 2] = v.z;
  return *this;
}

Matrix3& Matrix3::multiply(const Matrix3& a, const Matrix3& b) {
  vecmath_multiply3x3(m, a.m, b.m);
  return *this;
}

Matrix3 Matrix3::operator*(const Matrix3& b) const {
  Matrix3 result;
  return result.multiply(*this, b);
}

Vector3 Matrix3::operator*(const Vector3& v) const {
  return Vector3(v).mul(*this);
}

float Matrix3::determinant() const {
  return vecmath_determinant3x3(m);
}

bool Matrix3::invert() {
  // vecmath's nonzero result becomes true. Input and output are both m.
  return vecmath_invert3x3(m, m) != 0;
}

bool Matrix3::invert(const Matrix3& in) {
  return vecmath_invert3x3(m, in.m) != 0;
}

Matrix3& Matrix3::transpose() {
  vecmath_transpose3x3(m, m);
  return *this;
}

Matrix3& Matrix3::setRotation(float angle, float x, float y, float z) {
  vecmath_createRot3x3_angleaxis(m, angle, x, y, z);
  return *this;
}

Matrix3& Matrix3::setRotationEuler(float x, float y, float z) {
  vecmath_createRot3x3_euler(m, x, y, z);
  return *this;
}

Matrix3& Matrix3::rotate(float angle, float x, float y, float z) {
  vecmath_rotate3x3_angleaxis(m, angle, x, y, z);
  return *this;
}

Matrix3& Matrix3::rotateEuler(float x, float y, float z) {
  vecmath_rotate3x3_euler(m, x, y, z);
  return *this;
}

void Matrix3::get4x4(Matrix4& out) const {
  for (int j = 0; j < 3; ++j) {
    // The column stride changes from 3 to 4, so element (row 2, column 1) at m[5] goes to
    // out.m[6].
    for (int i = 0; i < 3; ++i) out.m[j * 4 + i] = m[j * 3 + i];
  }
}

Matrix4 Matrix3::get4x4() const {
  Matrix4 result;
  get4x4(result);
  return result;
}

bool Matrix3::operator==(const Matrix3& o) const {
  for (int i = 0; i < 9; ++i) {
    // The comparison is exact: 0 and -0 compare equal, and a NaN element makes a matrix unequal
    // even to itself.
    if (m[i] != o.m[i]) return false;
  }
  return true;
}
