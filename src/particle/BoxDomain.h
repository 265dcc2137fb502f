#pragma once

#include "math/Vector3.h"
#include "particle/VectorDomain.h"
#include "runtime/JAccess.h"

// An axis-aligned box: centre and half size. Samples come from randomvalue,
// whose floats reach about 1.00001, so a sample may pass a face by 1e-5 of
// the half size.
class BoxDomain : public VectorDomain {
  TAVRIN_NATIVE_CLASS(BoxDomain)

  BoxDomain() = default;

  void init(const Vector3& centre, const Vector3& halfSize);
  // Fills the first min(dims, 3) components of each vector; nothing for
  // dims or count below 1.
  void genVectors(float* out, int dims, int count) override;
  // Strictly inside on each component the vector has; with 2 or 3 components
  // a second one below -10 counts as inside too.
  bool isInside(const float* v, int dims) override;

  const Vector3& getCentre() const { return mCentre; }
  const Vector3& getHalfSize() const { return mHalfSize; }

 private:
  Vector3 mCentre;
  Vector3 mHalfSize;
};
