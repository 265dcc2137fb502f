#pragma once

#include <atomic>

#include "runtime/Sync.h"

// The count block shared by an object and its weak pointers. It outlives the
// object while any WeakPointer still refers to it.
struct RefCounts {
  volatile int mStrong;  // owning references
  volatile int mWeak;    // 1 for the living object plus one per WeakPointer

  static RefCounts* create();
  // Drops one weak hold; frees the block when it was the last.
  static void releaseWeak(RefCounts* counts);
};

// Root of every long-lived native object: intrusive, manual reference
// counting. A new object has strong count 0; whoever stores it takes a
// reference, and whoever drops the last one deletes it.
class ObjectBase {
 public:
  ObjectBase();
  ObjectBase(const ObjectBase&) = delete;
  ObjectBase& operator=(const ObjectBase&) = delete;
  virtual ~ObjectBase();

  void addRef() const { Sync::increment(&getRefCounts()->mStrong); }
  // True while references remain. Never deletes: a caller that gets false
  // deletes the object at once. Only a referenced object is released, so its
  // count block exists.
  bool decRef() const { return Sync::decrement(&getRefCounts()->mStrong) > 0; }

  int getStrongCount() const {
    RefCounts* counts = mRefCounts.load(std::memory_order_acquire);
    return counts ? Sync::load(&counts->mStrong) : 0;
  }
  // The count block, made on first use: an object that is never referenced
  // or watched (a box on the stack, say) allocates nothing.
  RefCounts* getRefCounts() const {
    RefCounts* counts = mRefCounts.load(std::memory_order_acquire);
    return counts ? counts : createRefCounts();
  }

  // Number of ObjectBase instances alive in the process (for leak tests).
  static int liveObjects();

 private:
  RefCounts* createRefCounts() const;

  mutable std::atomic<RefCounts*> mRefCounts{nullptr};
};

namespace _mem_ {
// Drops one reference; deletes the object when it was the last. Returns true
// when the object is gone (or was null), false while it is still referenced.
inline bool releaseObject(const ObjectBase* object) {
  if (object == nullptr) return true;
  if (object->decRef()) return false;
  delete object;
  return true;
}
}  // namespace _mem_
