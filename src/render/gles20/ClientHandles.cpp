/*
 * Hands out per-type handles from lock-free atomic counters seeded at 1, so the first handle of a
 * type is 2.
 */
#include "render/gles20/ClientHandles.h"

#include <climits>

ClientHandles::ClientHandles() {
  for (std::atomic<int>& counter : mCounters) counter.store(1, std::memory_order_relaxed);
}

int ClientHandles::generate(int type) {
  if (type < 0 || type >= kTypes) return 0;
  std::atomic<int>& counter = mCounters[type];
  int last = counter.load(std::memory_order_relaxed);
  do {
    // Checked before incrementing, so the counter never wraps.
    if (last == INT_MAX) return 0;
  } while (!counter.compare_exchange_weak(last, last + 1, std::memory_order_relaxed));
  return last + 1;
}
