#pragma once

#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"

// Non-owning pointer that can tell whether its target still lives: it holds
// the target's count block, not the target.
template <class T>
class WeakPointer {
 public:
  WeakPointer() = default;
  WeakPointer(T* target) : mTarget(target), mCounts(target ? target->getRefCounts() : nullptr) {
    if (mCounts) Sync::increment(&mCounts->mWeak);
  }
  WeakPointer(const WeakPointer& other) : mTarget(other.mTarget), mCounts(other.mCounts) {
    if (mCounts) Sync::increment(&mCounts->mWeak);
  }
  WeakPointer& operator=(const WeakPointer& other) {
    if (other.mCounts) Sync::increment(&other.mCounts->mWeak);
    RefCounts::releaseWeak(mCounts);
    mTarget = other.mTarget;
    mCounts = other.mCounts;
    return *this;
  }
  ~WeakPointer() { RefCounts::releaseWeak(mCounts); }

  // The target as an owning pointer, or null once its last owner let go.
  SmartPointer<T> lock() const {
    if (mCounts == nullptr) return nullptr;
    // Pin the count above zero before touching the object, so a concurrent
    // last release cannot delete it under us.
    for (;;) {
      int value = Sync::load(&mCounts->mStrong);
      if (value < 1) return nullptr;
      if (Sync::cas(&mCounts->mStrong, value + 1, value)) break;
    }
    SmartPointer<T> result(mTarget);
    Sync::decrement(&mCounts->mStrong);
    return result;
  }

  // The stored pointer, whether or not it still lives (for identity only).
  T* unsafeGet() const { return mTarget; }
  bool operator==(const WeakPointer& other) const { return mTarget == other.mTarget; }

 private:
  T* mTarget = nullptr;
  RefCounts* mCounts = nullptr;
};
