/*
 * Implements Matrix4 on its sixteen column-major floats: filling it with zero, identity or copied
 * values, and products, inversion, transposition and rotations handed to the vecmath kernels.
 * Translation and scale are applied in place, and the upper 3x3 can be extracted, compared or
 * printed. Most mutators return *this so calls chain, for example m.setIdentity().translate(1, 2,
 * 3).scale(2, 2, 2). Each call multiplies on the right, so the last call in a chain is the first
 * to act on a transformed point.
 */
#include "math/Matrix4.h"

#include <cstdio>
#include <cstring>

#include "math/vecmath.h"

Matrix4 Matrix4::identity() {
  Matrix4 result;
  // setIdentity returns a reference to result, and the return copies that identity out by value.
  return result.setIdentity();
}

Matrix4& Matrix4::setIdentity() {
  setZero();
  // Under the m[j*4+i] layout, indices 0, 5, 10 and 15 are the diagonal elements (i, i) for i =
  // 0..3.
  m[0] = m[5] = m[10] = m[15] = 1.0f;
  return *this;
}

Matrix4& Matrix4::setZero() {
  std::memset(m, 0, sizeof m);
  return *this;
}

Matrix4& Matrix4::set(const float* values) {
  // memmove rather than memcpy, so values may point into m itself without undefined behaviour.
  std::memmove(m, values, sizeof m);
  return *this;
}

Matrix4& Matrix4::multiply(const Matrix4& a, const Matrix4& b) {
  vecmath_multiply4x4(m, a.m, b.m);
  return *this;
}

Matrix4 Matrix4::operator*(const Matrix4& b) const {
  Matrix4 result;
  return result.multiply(*this, b);
}

Vector4 Matrix4::operator*(const Vector4& v) const {
  // Multiplies a copy of v through Vector4::mul, so the caller's vector is not modified.
  return Vector4(v).mul(*this);
}

bool Matrix4::invert() {
  // The kernel gets the same array as input and output, and its non-zero int result means success.
  return vecmath_invert4x4(m, m) != 0;
}

bool Matrix4::invert(const Matrix4& in) {
  return vecmath_invert4x4(m, in.m) != 0;
}

Matrix4& Matrix4::transpose() {
  vecmath_transpose4x4(m, m);
  return *this;
}

Matrix4& Matrix4::setRotation(float angle, float x, float y, float z) {
  vecmath_createRot4x4_angleaxis(m, angle, x, y, z);
  return *this;
}

Matrix4& Matrix4::setRotationEuler(float x, float y, float z) {
  vecmath_createRot4x4_euler(m, x, y, z);
  return *this;
}

Matrix4& Matrix4::rotate(float angle, float x, float y, float z) {
  vecmath_rotate4x4_angleaxis(m, angle, x, y, z);
  return *this;
}

Matrix4& Matrix4::rotateEuler(float x, float y, float z) {
  vecmath_rotate4x4_euler(m, x, y, z);
  return *this;
}

Matrix4& Matrix4::rotateQuat(const Vector4& q) {
  vecmath_multiply4x4Quat(m, m, q.data());
  return *this;
}

// Only the translation column changes: identity followed by translate(1, 2, 3) gives m[12..15] =
// (1, 2, 3, 1).
Matrix4& Matrix4::translate(float x, float y, float z) {
  // The new translation column is M*(x, y, z, 1).
  for (int i = 0; i < 4; ++i) m[12 + i] += m[i] * x + m[4 + i] * y + m[8 + i] * z;
  return *this;
}

Matrix4& Matrix4::scale(float x, float y, float z) {
  // Only columns 0..2 are scaled, so identity with translate(5, 0, 0) and then scale(2, 2, 2)
  // keeps m[12] = 5.
  for (int i = 0; i < 4; ++i) {
    m[i] *= x;
    m[4 + i] *= y;
    m[8 + i] *= z;
  }
  return *this;
}

Matrix4& Matrix4::setTranslation(float x, float y, float z) {
  // Unlike translate(), this overwrites 12..14 directly, ignoring any rotation or scale already in
  // the matrix, and m[15] is left as it was.
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return *this;
}

void Matrix4::get3x3(Matrix3& out) const {
  for (int j = 0; j < 3; ++j) {
    // Copies rows 0..2 of columns 0..2 and skips row 3 (index j*4+3), turning a stride of 4 into a
    // stride of 3.
    for (int i = 0; i < 3; ++i) out.m[j * 3 + i] = m[j * 4 + i];
  }
}

Matrix3 Matrix4::get3x3() const {
  Matrix3 result;
  get3x3(result);
  return result;
}

bool Matrix4::operator==(const Matrix4& o) const {
  for (int i = 0; i < 16; ++i) {
    // Exact float comparison: 0.0 equals -0.0, and a NaN element makes a matrix unequal even to
    // itself.
    if (m[i] != o.m[i]) return false;
  }
  return true;
}

std::string Matrix4::toString() const {
  std::string text;
  char number[64];
  for (int row = 0; row < 4; ++row) {
    text += "\n[";
    for (int column = 0; column < 4; ++column) {
      if (column > 0) text += ", ";
      // Indexes column*4+row so that each printed line is a row, not a stored column.
      std::snprintf(number, sizeof number, "%f", m[column * 4 + row]);
      text += number;
    }
    text += "]";
  }
  return text;
}
