#include "runtime/Mutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef TAVRIN_TSAN_MUTEX
#include <sanitizer/tsan_interface.h>
#endif

#include "runtime/Sync.h"

namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int), "the kernel waits on the atomic itself");

int* word(std::atomic<int>* state) {
  return reinterpret_cast<int*>(state);
}

}  // namespace

Mutex::Mutex() : mShared(new Shared) {
#ifdef TAVRIN_TSAN_MUTEX
  __tsan_mutex_create(mShared, __tsan_mutex_write_reentrant);
#endif
}

Mutex::Mutex(const Mutex& other) : mShared(other.mShared) {
  Sync::increment(&mShared->mShares);
}

Mutex& Mutex::operator=(const Mutex& other) {
  Sync::increment(&other.mShared->mShares);
  release(mShared);
  mShared = other.mShared;
  return *this;
}

Mutex::~Mutex() {
  release(mShared);
}

void Mutex::release(Shared* shared) {
  if (Sync::decrement(&shared->mShares) < 1) {
#ifdef TAVRIN_TSAN_MUTEX
    __tsan_mutex_destroy(shared, 0);
#endif
    delete shared;
  }
}

void Mutex::lockContended(Shared* shared) {
  // Marked contended before sleeping, so that the holder's unlock wakes a
  // sleeper. A thread that gets the mutex this way leaves the mark, as others
  // may still sleep; at worst one wake-up finds nobody.
  while (shared->mState.exchange(CONTENDED, std::memory_order_acquire) != FREE) {
    syscall(SYS_futex, word(&shared->mState), FUTEX_WAIT_PRIVATE, CONTENDED, nullptr, nullptr, 0);
  }
}

void Mutex::wake(Shared* shared) {
  syscall(SYS_futex, word(&shared->mState), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

#ifdef TAVRIN_TSAN_MUTEX
void Mutex::beforeLock(Shared* shared) {
  __tsan_mutex_pre_lock(shared, 0);
}

void Mutex::afterLock(Shared* shared) {
  __tsan_mutex_post_lock(shared, 0, 0);
}

void Mutex::beforeUnlock(Shared* shared) {
  __tsan_mutex_pre_unlock(shared, 0);
}

void Mutex::afterUnlock(Shared* shared) {
  __tsan_mutex_post_unlock(shared, 0);
}
#endif
