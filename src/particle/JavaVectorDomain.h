#pragma once

#include <jni.h>

#include "particle/VectorDomain.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"
#include "runtime/SmartPointer.h"

// A vector domain implemented in Java: vectors go through a Java float
// array it keeps and reuses. Without an object (one made by alloc) it
// writes nothing and answers false. When the Java domain throws, nothing is
// copied back and the exception stays pending for the Java caller.
class JavaVectorDomain : public VectorDomain {
  TAVRIN_NATIVE_CLASS(JavaVectorDomain)

  JavaVectorDomain() = default;

  // Holds object strongly when it implements the Java VectorDomain.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }

  void genVectors(float* out, int dims, int count) override;
  bool isInside(const float* v, int dims) override;

  static SmartPointer<VectorDomain> toVectorDomain(jobject object);

 private:
  // The scratch array with room for n floats, or null (an OutOfMemoryError
  // pending) when it cannot be made.
  jfloatArray scratch(JNIEnv* env, long long n);

  JavaObject mScratch;
  JavaObject mObject;
};
