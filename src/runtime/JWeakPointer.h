#pragma once

#include <jni.h>

#include "runtime/JavaObject.h"

// A weak reference to a Java object through a java.lang.ref.WeakReference,
// costing one JNI global reference per holder.
class JWeakPointer {
 public:
  JWeakPointer() = default;
  explicit JWeakPointer(jobject object) { assign(object); }
  JWeakPointer(const JWeakPointer& other) { share(other); }
  JWeakPointer& operator=(const JWeakPointer& other) {
    share(other);
    return *this;
  }
  JWeakPointer& operator=(jobject object) {
    assign(object);
    return *this;
  }
  ~JWeakPointer();

  void assign(jobject object);
  // Assigns the referent to out if it is still alive; otherwise out is untouched.
  void get(JavaObject& out) const;
  // The referent as a new local reference, or null once it was collected.
  jobject getLocal() const;

 private:
  void share(const JWeakPointer& other);

  jobject mWeakRef = nullptr;
};
