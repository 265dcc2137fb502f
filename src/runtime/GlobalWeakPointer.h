#pragma once

#include <jni.h>

#include <cstdint>

#include "runtime/JavaObject.h"

// A weak link to a Java object held as a slot of the GlobalWeakReference
// table, costing no JNI global reference of its own. Handle 0 means empty.
class GlobalWeakPointer {
 public:
  GlobalWeakPointer() = default;
  GlobalWeakPointer(const GlobalWeakPointer& other);
  GlobalWeakPointer& operator=(const GlobalWeakPointer& other);
  GlobalWeakPointer& operator=(jobject object) {
    assign(object);
    return *this;
  }
  ~GlobalWeakPointer();

  void assign(jobject object);
  // Assigns the referent to out if it is still alive; otherwise out is untouched.
  void get(JavaObject& out) const;
  // The referent as a new local reference, or null.
  jobject getLocal() const;
  int64_t getHandle() const { return mHandle; }

 private:
  // A copy of an empty slot stays empty (handle 0), never -1.
  static int64_t duplicate(int64_t handle);

  int64_t mHandle = 0;
};
