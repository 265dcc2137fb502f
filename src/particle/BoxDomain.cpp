#include "particle/BoxDomain.h"

#include <cmath>

#include "runtime/randomvalue.h"

void BoxDomain::init(const Vector3& centre, const Vector3& halfSize) {
  mCentre = centre;
  mHalfSize = halfSize;
}

void BoxDomain::genVectors(float* out, int dims, int count) {
  if (out == nullptr || dims < 1 || count < 1) return;
  const int components = dims < 3 ? dims : 3;
  for (int k = 0; k < count; ++k) {
    float* v = out + static_cast<long long>(k) * dims;
    for (int c = 0; c < components; ++c) {
      // Two draws into locals: the operands of one expression have no fixed order.
      const float f = randomvalue::nextFloat();
      const float sign = randomvalue::nextBool() ? 1.0f : -1.0f;
      v[c] = mCentre[c] + f * mHalfSize[c] * sign;
    }
  }
}

bool BoxDomain::isInside(const float* v, int dims) {
  if (v == nullptr || dims < 1) return false;
  const float dx = std::fabs(v[0] - mCentre.x);
  const float dy = dims > 1 ? std::fabs(v[1] - mCentre.y) : 0.0f;
  const float dz = dims > 2 ? std::fabs(v[2] - mCentre.z) : 0.0f;
  if (dx < mHalfSize.x && dy < mHalfSize.y && dz < mHalfSize.z) return true;
  // A one-component vector has no second component to fall below -10.
  return dims > 1 && v[1] < -10.0f;
}
