#pragma once

// What every *Natives.cpp needs: find the receiver's native object, allocate
// a new one for a peer, hand native objects to Java, register the method table.

#include <jni.h>

#include <cstddef>
#include <new>

#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"
#include "runtime/bootstrap.h"

namespace natives {

// The receiver's (or a peer argument's) native object; null for null or closed.
template <class T>
T* self(JNIEnv* env, jobject peer) {
  return static_cast<T*>(NativeClass::toNative(env, peer));
}

// The static alloc()J of a concrete class: a new object owning the peer's
// one reference, or 0 when memory is short.
template <class T>
jlong JNICALL alloc(JNIEnv*, jclass) {
  try {
    T* object = new T();
    object->addRef();
    return NativeClass::toAddress(object);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// A native object as a local reference to its (possibly new) peer; null for null.
inline jobject toJava(const NativeClass* object) {
  return object ? object->getLocal() : nullptr;
}
template <class T>
jobject toJava(const SmartPointer<T>& object) {
  return toJava(object.get());
}

// Queues a class's method table for the load hook, one record per method.
template <size_t N>
int registerMethods(const char* classPath, const JNINativeMethod (&methods)[N]) {
  for (size_t i = 0; i < N; ++i) bootstrap::registerJNIClassBindings(classPath, &methods[i], 1);
  return 0;
}

}  // namespace natives

// One entry of a JNINativeMethod table.
#define TAVRIN_METHOD(name, signature, function) \
  { const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(function) }
