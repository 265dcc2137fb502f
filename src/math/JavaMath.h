#pragma once

#include <jni.h>

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "runtime/NativeClass.h"

// Argument checks shared by the math natives: each read answers false for
// input that must be ignored (a null object, a matrix whose array is null or
// too short, a pending exception), so a native can return "nothing" at once.
namespace javamath {

bool read(JNIEnv* env, jobject object, Vector3& out);
bool read(JNIEnv* env, jobject object, Vector4& out);
bool read(JNIEnv* env, jobject object, Matrix4& out);
// Null is ignored.
void write(JNIEnv* env, jobject object, const Vector3& value);

// A peer argument's native object as T, or null for a null or closed peer or
// one whose native object is not a T.
template <class T>
T* peer(JNIEnv* env, jobject object) {
  if (object == nullptr || env->ExceptionCheck()) return nullptr;
  return dynamic_cast<T*>(NativeClass::toNative(env, object));
}

}  // namespace javamath
