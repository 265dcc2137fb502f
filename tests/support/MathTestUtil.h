#pragma once

#include <gtest/gtest.h>

#include "math/Matrix4.h"
#include "math/Vector3.h"

// Reference computations and comparisons shared by the math, shape and camera tests.
namespace mathtest {

inline void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// A point through a full 4x4 matrix, with the division by w.
inline Vector3 transformPoint(const Matrix4& m, const Vector3& p) {
  const float w = m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15];
  return Vector3((m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12]) / w,
                 (m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13]) / w,
                 (m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]) / w);
}

// A plain triple loop, independent of the kernels under test.
inline Matrix4 product(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + i] * b.m[j * 4 + k];
      out.m[j * 4 + i] = sum;
    }
  }
  return out;
}

inline Matrix4 translation(float x, float y, float z) {
  Matrix4 m = Matrix4::identity();
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

inline Matrix4 scaling(float x, float y, float z) {
  Matrix4 m;
  m.m[0] = x;
  m.m[5] = y;
  m.m[10] = z;
  m.m[15] = 1.0f;
  return m;
}

// The OpenGL perspective frustum matrix.
inline Matrix4 frustumMatrix(float l, float r, float b, float t, float n, float f) {
  Matrix4 m;
  m.m[0] = 2 * n / (r - l);
  m.m[5] = 2 * n / (t - b);
  m.m[8] = (r + l) / (r - l);
  m.m[9] = (t + b) / (t - b);
  m.m[10] = (f + n) / (n - f);
  m.m[11] = -1;
  m.m[14] = 2 * f * n / (n - f);
  return m;
}

}  // namespace mathtest
