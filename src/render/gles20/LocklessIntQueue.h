#pragma once

#include <atomic>
#include <cstdint>

// A lock-free FIFO of ints for any number of producers and consumers: the
// linked queue of Michael and Scott, its nodes recycled through a lock-free
// free list (a Treiber stack). 256 nodes are preallocated; a guaranteed
// enqueue grows the pool past that, and the pool never shrinks.
//
// Links are not pointers but 32-bit node indices, each paired with a 32-bit
// tag in one 64-bit word that every successful swap advances, so a single-word
// compare-and-swap is ABA-safe on 32- and 64-bit ARM and x86 alike. Pool
// segments are never freed before the queue itself, so a thread holding a
// stale index still reads valid memory (its swap then fails on the tag).
class LocklessIntQueue {
 public:
  static constexpr int kCapacity = 256;

  LocklessIntQueue();
  LocklessIntQueue(const LocklessIntQueue&) = delete;
  LocklessIntQueue& operator=(const LocklessIntQueue&) = delete;
  // No other thread may use the queue any more.
  ~LocklessIntQueue();

  // Appends with a node from the free list; false when the pool is used up.
  bool tryEnqueue(int value);
  // Appends, growing the pool when it is used up; false only when memory runs out.
  bool guaranteedEnqueue(int value);
  // The push every producer uses: tryEnqueue, then guaranteedEnqueue.
  bool enqueue(int value) { return tryEnqueue(value) || guaranteedEnqueue(value); }
  // Takes the oldest value: true and the value, or false and 0 when empty.
  bool dequeue(int& value);

  // Values enqueued and not yet dequeued. Each count follows its operation,
  // so while operations run it may lag by their number (even read -1).
  int getPending() const;
  int getCapacity() const { return kCapacity; }

 private:
  struct alignas(64) Node {
    std::atomic<int> mValue;          // atomic: a stale consumer may read a recycled node
    std::atomic<uint32_t> mFreeNext;  // free list link
    std::atomic<uint64_t> mNext;      // queue link: tag and index
  };

  static constexpr uint32_t kNil = 0xffffffffu;
  // Segment 0 holds the first kCapacity + 1 nodes (one is the dummy). Segment
  // k >= 1 holds the indices [kBase << (k - 1), kBase << k).
  static constexpr int kBaseBits = 9;
  static constexpr uint32_t kBase = 1u << kBaseBits;
  static constexpr int kSegments = 32 - kBaseBits;
  static_assert(kCapacity + 1 <= static_cast<int>(kBase), "segment 0 must fit below kBase");

  static uint64_t pack(uint32_t tag, uint32_t index) {
    return (static_cast<uint64_t>(tag) << 32) | index;
  }
  static uint32_t indexOf(uint64_t word) { return static_cast<uint32_t>(word); }
  static uint32_t tagOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }

  Node& node(uint32_t index) const { return index < kBase ? mFirst[index] : grownNode(index); }
  Node& grownNode(uint32_t index) const;

  uint32_t takeFree();
  // Pushes the chain first .. last (already linked through mFreeNext).
  void pushFree(uint32_t first, Node& last);
  // Adds a segment; on success the caller owns one new node, returned by index.
  bool grow(uint32_t& index);
  void link(uint32_t index, int value);

  // Producers, consumers and the free list each swap on a line of their own.
  // The count shares the producers' line, which they hold when they count.
  alignas(64) std::atomic<uint64_t> mTail;
  volatile int mPending = 0;
  alignas(64) std::atomic<uint64_t> mHead;
  alignas(64) std::atomic<uint64_t> mFreeTop;
  alignas(64) Node* mFirst;
  std::atomic<int> mSegmentCount;
  std::atomic<Node*> mSegments[kSegments];
};

static_assert(std::atomic<uint64_t>::is_always_lock_free,
              "the queue needs a lock-free 64-bit compare-and-swap");
