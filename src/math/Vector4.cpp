/*
 * Multiplies in place through the shared 4x4 kernel; w takes part, and there is no division.
 */
#include "math/Vector4.h"

#include "math/Matrix4.h"
#include "math/vecmath.h"

Vector4& Vector4::mul(const Matrix4& m) {
  vecmath_multiply4x4V4(data(), m.data());
  return *this;
}
