#include "runtime/Mutex.h"

#include "runtime/Sync.h"

Mutex::Mutex() : mShared(new Shared) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mShared->mMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  mShared->mShares = 1;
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
    pthread_mutex_destroy(&shared->mMutex);
    delete shared;
  }
}
