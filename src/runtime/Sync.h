#pragma once

#include <atomic>

// Atomic read-modify-write on 32-bit words, every operation a full barrier.
// The words are plain ints so that they can live in POD blocks; they are only
// ever touched through these functions.
struct Sync {
  // Replaces *word by newValue if it holds expected; 1 on success, 0 otherwise.
  // Note the order: new value before expected value.
  static int cas(volatile int* word, int newValue, int expected) {
    return __atomic_compare_exchange_n(const_cast<int*>(word), &expected, newValue, false,
                                       __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)
               ? 1
               : 0;
  }
  static int load(const volatile int* word) {
    return __atomic_load_n(const_cast<const int*>(word), __ATOMIC_SEQ_CST);
  }
  static int increment(volatile int* word) { return add(word, 1); }
  static int decrement(volatile int* word) { return add(word, -1); }
  static int add(volatile int* word, int value) {
    return __atomic_add_fetch(const_cast<int*>(word), value, __ATOMIC_SEQ_CST);
  }
  static int sub(volatile int* word, int value) { return add(word, -value); }
};
