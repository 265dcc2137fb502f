#pragma once

#include <jni.h>

// The float[] arguments of the domain natives: count vectors of dims floats
// from offset on must lie inside the array. Checked in 64 bits before any
// element is touched.
namespace arrayargs {

inline bool fits(JNIEnv* env, jfloatArray array, jint offset, jint dims, jint count) {
  if (array == nullptr || env->ExceptionCheck()) return false;
  if (offset < 0 || dims < 1 || count < 0) return false;
  const long long end = static_cast<long long>(offset) + static_cast<long long>(dims) * count;
  return end <= env->GetArrayLength(array);
}

}  // namespace arrayargs
