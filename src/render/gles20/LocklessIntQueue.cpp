#include "render/gles20/LocklessIntQueue.h"

#include <new>

#include "runtime/Sync.h"

namespace {

constexpr auto kAcquire = std::memory_order_acquire;
constexpr auto kRelease = std::memory_order_release;
constexpr auto kAcqRel = std::memory_order_acq_rel;
constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

LocklessIntQueue::LocklessIntQueue() {
  constexpr uint32_t count = kCapacity + 1;
  mFirst = new Node[count];
  for (uint32_t i = 0; i < count; ++i) {
    mFirst[i].mValue.store(0, kRelaxed);
    mFirst[i].mNext.store(pack(0, kNil), kRelaxed);
    mFirst[i].mFreeNext.store(i + 1 < count ? i + 1 : kNil, kRelaxed);
  }
  // Node 0 is the dummy the queue starts with; the others are free.
  mHead.store(pack(0, 0), kRelaxed);
  mTail.store(pack(0, 0), kRelaxed);
  mFreeTop.store(pack(0, 1), kRelaxed);
  mSegments[0].store(mFirst, kRelaxed);
  for (int k = 1; k < kSegments; ++k) mSegments[k].store(nullptr, kRelaxed);
  mSegmentCount.store(1, kRelease);
}

LocklessIntQueue::~LocklessIntQueue() {
  for (int k = 0; k < kSegments; ++k) delete[] mSegments[k].load(kAcquire);
}

LocklessIntQueue::Node& LocklessIntQueue::grownNode(uint32_t index) const {
  int high = 31 - __builtin_clz(index);
  Node* segment = mSegments[high - kBaseBits + 1].load(kAcquire);
  return segment[index - (1u << high)];
}

uint32_t LocklessIntQueue::takeFree() {
  uint64_t top = mFreeTop.load(kAcquire);
  for (;;) {
    uint32_t index = indexOf(top);
    if (index == kNil) return kNil;
    // A stale top may name a node taken meanwhile: the tag makes the swap fail.
    uint32_t next = node(index).mFreeNext.load(kRelaxed);
    if (mFreeTop.compare_exchange_weak(top, pack(tagOf(top) + 1, next), kAcqRel, kAcquire)) {
      return index;
    }
  }
}

void LocklessIntQueue::pushFree(uint32_t first, Node& last) {
  uint64_t top = mFreeTop.load(kRelaxed);
  do {
    last.mFreeNext.store(indexOf(top), kRelaxed);
  } while (!mFreeTop.compare_exchange_weak(top, pack(tagOf(top) + 1, first), kRelease, kRelaxed));
}

bool LocklessIntQueue::grow(uint32_t& index) {
  for (;;) {
    int k = mSegmentCount.load(kAcquire);
    if (k >= kSegments) return false;
    uint32_t first = kBase << (k - 1);
    uint32_t size = first;
    Node* segment = new (std::nothrow) Node[size];
    if (segment == nullptr) return false;
    for (uint32_t i = 0; i < size; ++i) {
      segment[i].mValue.store(0, kRelaxed);
      segment[i].mNext.store(pack(0, kNil), kRelaxed);
      segment[i].mFreeNext.store(first + i + 1, kRelaxed);
    }
    Node* expected = nullptr;
    if (mSegments[k].compare_exchange_strong(expected, segment, kAcqRel, kAcquire)) {
      int seen = k;
      mSegmentCount.compare_exchange_strong(seen, k + 1, kAcqRel, kAcquire);
      // Keep the first node; the rest join the free list in one swap.
      index = first;
      pushFree(first + 1, segment[size - 1]);
      return true;
    }
    // Another thread added this segment first: help it count, then use its nodes.
    delete[] segment;
    int seen = k;
    mSegmentCount.compare_exchange_strong(seen, k + 1, kAcqRel, kAcquire);
    index = takeFree();
    if (index != kNil) return true;
  }
}

void LocklessIntQueue::link(uint32_t index, int value) {
  Node& fresh = node(index);
  fresh.mValue.store(value, kRelaxed);
  // A new tag, so a producer still holding this node's old link cannot swap it.
  fresh.mNext.store(pack(tagOf(fresh.mNext.load(kRelaxed)) + 1, kNil), kRelaxed);
  for (;;) {
    uint64_t tail = mTail.load(kAcquire);
    Node& last = node(indexOf(tail));
    uint64_t next = last.mNext.load(kAcquire);
    if (tail != mTail.load(kAcquire)) continue;
    if (indexOf(next) == kNil) {
      if (last.mNext.compare_exchange_weak(next, pack(tagOf(next) + 1, index), kAcqRel, kRelaxed)) {
        mTail.compare_exchange_strong(tail, pack(tagOf(tail) + 1, index), kAcqRel, kRelaxed);
        return;
      }
    } else {
      // The tail lags behind a node already linked: move it on first.
      mTail.compare_exchange_strong(tail, pack(tagOf(tail) + 1, indexOf(next)), kAcqRel, kRelaxed);
    }
  }
}

bool LocklessIntQueue::tryEnqueue(int value) {
  uint32_t index = takeFree();
  if (index == kNil) return false;
  link(index, value);
  Sync::increment(&mPending);
  return true;
}

bool LocklessIntQueue::guaranteedEnqueue(int value) {
  uint32_t index = takeFree();
  if (index == kNil && !grow(index)) return false;
  link(index, value);
  Sync::increment(&mPending);
  return true;
}

bool LocklessIntQueue::dequeue(int& value) {
  for (;;) {
    uint64_t head = mHead.load(kAcquire);
    uint64_t next = node(indexOf(head)).mNext.load(kAcquire);
    if (head != mHead.load(kAcquire)) continue;
    uint32_t nextIndex = indexOf(next);
    // Empty when the dummy has no successor; a consumer polling an empty
    // queue so never reads the producers' tail line.
    if (nextIndex == kNil) {
      value = 0;
      return false;
    }
    // The head must hold while the tail is read: otherwise its node may have
    // been recycled into the tail, and the two would compare equal by chance.
    uint64_t tail = mTail.load(kAcquire);
    if (head != mHead.load(kAcquire)) continue;
    if (indexOf(head) == indexOf(tail)) {
      // The tail lags behind the node just linked: move it on before the head
      // passes it, or it would name a recycled node.
      mTail.compare_exchange_strong(tail, pack(tagOf(tail) + 1, nextIndex), kAcqRel, kRelaxed);
      continue;
    }
    // Read before the swap: once the head moves on, the node may be recycled.
    int taken = node(nextIndex).mValue.load(kRelaxed);
    if (mHead.compare_exchange_weak(head, pack(tagOf(head) + 1, nextIndex), kAcqRel, kRelaxed)) {
      uint32_t old = indexOf(head);
      pushFree(old, node(old));
      Sync::decrement(&mPending);
      value = taken;
      return true;
    }
  }
}

int LocklessIntQueue::getPending() const {
  return Sync::load(&mPending);
}
