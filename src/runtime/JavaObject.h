#pragma once

#include <jni.h>

// A strong (global) reference to any Java object, used by value.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(jobject object) { assign(object); }
  JavaObject(const JavaObject& other) { assign(other.mObject); }
  JavaObject& operator=(const JavaObject& other) {
    assign(other.mObject);
    return *this;
  }
  JavaObject(JavaObject&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
  JavaObject& operator=(JavaObject&& other) noexcept {
    if (this != &other) {
      JavaObject old(static_cast<JavaObject&&>(*this));
      mObject = other.mObject;
      other.mObject = nullptr;
    }
    return *this;
  }
  ~JavaObject();

  // Takes a global reference to object (null stays null) and drops the old one.
  void assign(jobject object);
  // A new local reference the caller deletes, or null.
  jobject getLocal() const;
  jobject get() const { return mObject; }
  bool isNull() const { return mObject == nullptr; }

 private:
  jobject mObject = nullptr;
};
