#include "runtime/ObjectBase.h"

#include <cstdlib>
#include <new>

namespace {
volatile int sLiveObjects = 0;
}

RefCounts* RefCounts::create() {
  void* block = std::calloc(1, sizeof(RefCounts));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<RefCounts*>(block);
}

void RefCounts::releaseWeak(RefCounts* counts) {
  if (counts != nullptr && Sync::decrement(&counts->mWeak) == 0) std::free(counts);
}

ObjectBase::ObjectBase() : mRefCounts(RefCounts::create()) {
  Sync::increment(&mRefCounts->mWeak);
  Sync::increment(&sLiveObjects);
}

ObjectBase::~ObjectBase() {
  Sync::decrement(&sLiveObjects);
  RefCounts::releaseWeak(mRefCounts);
}

int ObjectBase::liveObjects() {
  return Sync::load(&sLiveObjects);
}
