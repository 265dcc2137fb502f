/*
 * Keeps a process-wide count of live ObjectBase instances and manages the count block that each
 * object shares with its weak pointers. The block is created lazily, on the object's first use,
 * and is freed only when the last weak hold is dropped.
 */
#include "runtime/ObjectBase.h"

#include <cstdlib>
#include <new>

namespace {
volatile int sLiveObjects = 0;
}

RefCounts* RefCounts::create() {
  // calloc leaves the strong count at 0, which matches a new object that nobody references yet.
  void* block = std::calloc(1, sizeof(RefCounts));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<RefCounts*>(block);
}

void RefCounts::releaseWeak(RefCounts* counts) {
  if (counts != nullptr && Sync::decrement(&counts->mWeak) == 0) std::free(counts);
}

ObjectBase::ObjectBase() {
  Sync::increment(&sLiveObjects);
}

ObjectBase::~ObjectBase() {
  Sync::decrement(&sLiveObjects);
  // Drops the object's own weak hold; weak pointers still holding the block keep it alive until
  // they release it.
  RefCounts::releaseWeak(mRefCounts.load(std::memory_order_acquire));
}

RefCounts* ObjectBase::createRefCounts() const {
  RefCounts* fresh = RefCounts::create();
  fresh->mWeak = 1;  // the living object's hold
  RefCounts* expected = nullptr;
  // Two threads may both find no block: the first one installed wins.
  if (mRefCounts.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
  std::free(fresh);
  return expected;
}

int ObjectBase::liveObjects() {
  return Sync::load(&sLiveObjects);
}
