/*
 * Checks LocklessIntQueue. tryEnqueue only uses the preallocated pool of kCapacity nodes and fails
 * once that pool is empty, while enqueue grows the pool. Values come out first in, first out, and
 * an empty queue answers false with 0. With concurrent producers, each producer's values keep
 * their order; with concurrent consumers, each value is taken exactly once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "render/gles20/LocklessIntQueue.h"

namespace {

TEST(LocklessIntQueue, KeepsOrderPastCapacity) {
  LocklessIntQueue queue;
  int value = -1;
  EXPECT_FALSE(queue.dequeue(value));
  EXPECT_EQ(value, 0) << "an empty queue answers 0";

  for (int i = 0; i < LocklessIntQueue::kCapacity; ++i) ASSERT_TRUE(queue.tryEnqueue(i));
  EXPECT_FALSE(queue.tryEnqueue(-1)) << "the preallocated pool is used up";
  // Growing takes several segments: 256 + 512 + 1024 nodes.
  constexpr int kQueued = 2000;
  // enqueue grows past the full pool, so values kCapacity..1999 all go in.
  for (int i = LocklessIntQueue::kCapacity; i < kQueued; ++i) ASSERT_TRUE(queue.enqueue(i));
  EXPECT_EQ(queue.getPending(), kQueued);
  for (int i = 0; i < kQueued; ++i) {
    ASSERT_TRUE(queue.dequeue(value));
    ASSERT_EQ(value, i);
  }
  EXPECT_FALSE(queue.dequeue(value));
  EXPECT_EQ(queue.getPending(), 0);
  // The grown pool stays: as many again fit without allocating.
  for (int i = 0; i < kQueued; ++i) ASSERT_TRUE(queue.tryEnqueue(i));
}

// Values carry their producer in the high byte and a sequence number below.
constexpr int kShift = 24;

TEST(LocklessIntQueue, ThreadsKeepProducerOrder) {
  constexpr int kProducers = 4, kPerProducer = 100000;
  LocklessIntQueue queue;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&queue, p] {
      // Each value is p << 24 | i; i stays below 100000, well under 2^24, so the sequence never
      // spills into the producer byte (producer 3, item 5 gives 3 << 24 | 5).
      for (int i = 0; i < kPerProducer; ++i) ASSERT_TRUE(queue.enqueue((p << kShift) | i));
    });
  }
  std::vector<int> next(kProducers, 0);
  int received = 0, value = 0;
  while (received < kProducers * kPerProducer) {
    // An empty queue just means the producers are behind; the loop spins until every value has
    // come out.
    if (!queue.dequeue(value)) continue;
    int producer = value >> kShift, sequence = value & ((1 << kShift) - 1);
    ASSERT_TRUE(producer >= 0 && producer < kProducers) << value;
    // Each producer's values must arrive as 0, 1, 2, … with none missing.
    ASSERT_EQ(sequence, next[producer]) << "producer " << producer << " lost or reordered";
    ++next[producer];
    ++received;
  }
  for (std::thread& t : producers) t.join();
  EXPECT_FALSE(queue.dequeue(value)) << "nothing duplicated";
  EXPECT_EQ(queue.getPending(), 0);
}

TEST(LocklessIntQueue, ThreadsManyConsumersTakeEachOnce) {
  constexpr int kThreads = 4, kPerProducer = 50000;
  LocklessIntQueue queue;
  // One counter per value 0..199999; each must end at exactly 1.
  std::vector<std::atomic<int>> seen(kThreads * kPerProducer);
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < kThreads; ++p) {
    threads.emplace_back([&queue, p] {
      for (int i = 0; i < kPerProducer; ++i) queue.enqueue(p * kPerProducer + i);
    });
    threads.emplace_back([&] {
      int value = 0;
      // Every consumer keeps taking until the shared count reaches the total, so consumers finish
      // together once the last value is taken.
      while (taken.load() < kThreads * kPerProducer) {
        if (queue.dequeue(value)) {
          seen[value].fetch_add(1);
          taken.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << "value " << i;
}

}  // namespace
