#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define TAVRIN_KNOWS_SINGLE_THREADED 1
#endif

#if defined(__SANITIZE_THREAD__)
#define TAVRIN_TSAN_MUTEX 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVRIN_TSAN_MUTEX 1
#endif
#endif

// Copyable handle on a shared recursive mutex; copies lock the same mutex.
// Change notifications take one per source on every value change, so the
// uncontended paths are inline: taking it again on the holding thread costs
// no atomic operation, taking it free one compare-and-swap, releasing it one
// exchange (none at all while the process has a single thread, as the C
// library's own mutexes do). Waiters sleep in the kernel.
class Mutex {
 public:
  Mutex();
  Mutex(const Mutex& other);
  Mutex& operator=(const Mutex& other);
  ~Mutex();

  void lock() const {
    if (!acquire()) ++mShared->mDepth;
  }

  void unlock() const {
    Shared* s = mShared;
    if (s->mDepth == 1) {
      release();
    } else {
      --s->mDepth;
    }
  }

  // Takes the mutex unless this thread holds it already; true if it took it,
  // and then only release() gives it back. A scoped holder needs no count.
  bool acquire() const {
    Shared* s = mShared;
    const uintptr_t self = currentThread();
    // Only this thread ever stores its own id, so a relaxed read tells
    // exactly whether it holds the mutex already.
    if (s->mOwner.load(std::memory_order_relaxed) == self) return false;
    beforeLock(s);
    if (singleThreaded() && s->mState.load(std::memory_order_relaxed) == FREE) {
      s->mState.store(HELD, std::memory_order_relaxed);
    } else {
      int expected = FREE;
      if (!s->mState.compare_exchange_strong(expected, HELD, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
        lockContended(s);
      }
    }
    s->mOwner.store(self, std::memory_order_relaxed);
    s->mDepth = 1;
    afterLock(s);
    return true;
  }

  void release() const {
    Shared* s = mShared;
    beforeUnlock(s);
    s->mDepth = 0;
    s->mOwner.store(0, std::memory_order_relaxed);
    // A thread started while the mutex was held may wait for it by now.
    if (singleThreaded()) {
      s->mState.store(FREE, std::memory_order_relaxed);
    } else if (s->mState.exchange(FREE, std::memory_order_release) == CONTENDED) {
      wake(s);
    }
    afterUnlock(s);
  }

 private:
  enum State : int { FREE = 0, HELD = 1, CONTENDED = 2 };  // CONTENDED: a thread may sleep
  struct Shared {
    std::atomic<int> mState{FREE};
    std::atomic<uintptr_t> mOwner{0};  // the holding thread, 0 when free
    int mDepth = 0;                    // lock() calls, touched only by the holder
    volatile int mShares = 1;
  };

  static uintptr_t currentThread() { return static_cast<uintptr_t>(pthread_self()); }
  // Once false it stays false: the C library never goes back to one thread.
  static bool singleThreaded() {
#ifdef TAVRIN_KNOWS_SINGLE_THREADED
    return __libc_single_threaded != 0;
#else
    return false;
#endif
  }
  static void lockContended(Shared* shared);
  static void wake(Shared* shared);
  static void release(Shared* shared);

#ifdef TAVRIN_TSAN_MUTEX
  // The thread sanitizer sees a mutex, with its lock-order checks.
  static void beforeLock(Shared* shared);
  static void afterLock(Shared* shared);
  static void beforeUnlock(Shared* shared);
  static void afterUnlock(Shared* shared);
#else
  static void beforeLock(Shared*) {}
  static void afterLock(Shared*) {}
  static void beforeUnlock(Shared*) {}
  static void afterUnlock(Shared*) {}
#endif

  Shared* mShared;
};

// Holds a Mutex for the scope.
class MutexLock {
 public:
  explicit MutexLock(const Mutex& mutex) : mMutex(mutex), mTook(mutex.acquire()) {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  ~MutexLock() {
    if (mTook) mMutex.release();
  }

 private:
  const Mutex& mMutex;
  const bool mTook;  // false when the thread held it already
};
