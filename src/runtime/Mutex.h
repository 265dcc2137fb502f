#pragma once

#include <pthread.h>

// Copyable handle on a shared recursive mutex; copies lock the same mutex.
class Mutex {
 public:
  Mutex();
  Mutex(const Mutex& other);
  Mutex& operator=(const Mutex& other);
  ~Mutex();

  void lock() const { pthread_mutex_lock(&mShared->mMutex); }
  void unlock() const { pthread_mutex_unlock(&mShared->mMutex); }

 private:
  struct Shared {
    pthread_mutex_t mMutex;
    volatile int mShares;
  };
  static void release(Shared* shared);

  Shared* mShared;
};

// Holds a Mutex for the scope.
class MutexLock {
 public:
  explicit MutexLock(const Mutex& mutex) : mMutex(mutex) { mMutex.lock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  ~MutexLock() { mMutex.unlock(); }

 private:
  const Mutex& mMutex;
};
