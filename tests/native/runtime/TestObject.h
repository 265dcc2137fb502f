#pragma once

#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// A native class bound to the test peer com.brindlewaxen.tavrin.testing.TestPeer.
class TestObject : public NativeClass {
  TAVRIN_NATIVE_CLASS(TestObject)

  explicit TestObject(bool* destroyed = nullptr) : mDestroyed(destroyed) {}
  ~TestObject() override {
    if (mDestroyed) *mDestroyed = true;
  }

 private:
  bool* mDestroyed;
};
