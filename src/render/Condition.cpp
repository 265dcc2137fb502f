/*
 * Builds the one-shot wait on a pthread mutex and condition variable, with the flag read and
 * written only under the mutex.
 */
#include "render/Condition.h"

Condition::Condition() {
  pthread_mutex_init(&mMutex, nullptr);
  pthread_cond_init(&mCondition, nullptr);
}

Condition::~Condition() {
  pthread_cond_destroy(&mCondition);
  pthread_mutex_destroy(&mMutex);
}

void Condition::signal() {
  pthread_mutex_lock(&mMutex);
  mSignalled = true;
  // Broadcast wakes every waiting thread, not just one.
  pthread_cond_broadcast(&mCondition);
  pthread_mutex_unlock(&mMutex);
}

void Condition::wait() {
  pthread_mutex_lock(&mMutex);
  while (!mSignalled) pthread_cond_wait(&mCondition, &mMutex);
  pthread_mutex_unlock(&mMutex);
}

bool Condition::isSignalled() const {
  pthread_mutex_lock(&mMutex);
  bool signalled = mSignalled;
  pthread_mutex_unlock(&mMutex);
  return signalled;
}
