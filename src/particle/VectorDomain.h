#pragma once

#include "runtime/NativeClass.h"

// A region of vectors of 1 to 3 floats. Vectors are packed: vector k of dims
// floats starts at out + k * dims.
class VectorDomain : public NativeClass {
 public:
  // Writes count vectors. A Java domain that throws leaves out as it was.
  virtual void genVectors(float* out, int dims, int count) = 0;
  virtual bool isInside(const float* v, int dims) = 0;

 protected:
  VectorDomain() = default;
};
