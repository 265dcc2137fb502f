#pragma once

#include <pthread.h>

#include "runtime/ObjectBase.h"

// A one-shot wait object: one thread waits until another signals. The flag
// survives the signal, so a wait that starts after it returns at once and a
// spurious wake-up does not end a wait early. No lock is held between
// waits, so a signal never blocks behind a waiter. Any thread may wait or
// signal, in either order.
class Condition : public ObjectBase {
 public:
  Condition();
  ~Condition() override;

  void signal();
  void wait();
  bool isSignalled() const;

 private:
  mutable pthread_mutex_t mMutex;
  pthread_cond_t mCondition;
  bool mSignalled = false;
};
