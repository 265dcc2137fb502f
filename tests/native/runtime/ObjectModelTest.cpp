/*
 * Checks the reference-counted object model and the runtime's concurrency helpers: SmartPointer
 * and WeakPointer counts on an ObjectBase, Sync's compare-and-swap and subtract, the recursive and
 * copyable Mutex with its MutexLock guard, and randomvalue's ranges. Tracked sets a flag in its
 * destructor, so each test sees exactly when the last strong reference goes. The threaded tests
 * pass only when counts balance and held sections never overlap.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/Mutex.h"
#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"
#include "runtime/Sync.h"
#include "runtime/WeakPointer.h"
#include "runtime/randomvalue.h"

namespace {

class Tracked : public ObjectBase {
 public:
  explicit Tracked(bool* destroyed) : mDestroyed(destroyed) {}
  ~Tracked() override { *mDestroyed = true; }

 private:
  bool* mDestroyed;
};

TEST(ObjectModel, ReferenceCountsOwnAndDestroy) {
  bool destroyed = false;
  auto* object = new Tracked(&destroyed);
  EXPECT_EQ(object->getStrongCount(), 0) << "a new object is owned by nobody";
  object->addRef();
  // A true result means this release dropped the last strong reference and destroyed the object.
  EXPECT_TRUE(_mem_::releaseObject(object));
  EXPECT_TRUE(destroyed);

  destroyed = false;
  {
    SmartPointer<Tracked> first(new Tracked(&destroyed));
    // Copying adds a strong reference: the count goes from 1 to 2.
    SmartPointer<Tracked> second = first;
    EXPECT_EQ(first->getStrongCount(), 2);
    second = second;  // self-assignment keeps the reference
    first = nullptr;
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(second->getStrongCount(), 1);
  }
  EXPECT_TRUE(destroyed);
}

TEST(ObjectModel, WeakPointerOutlivesItsTarget) {
  bool destroyed = false;
  auto* object = new Tracked(&destroyed);
  SmartPointer<Tracked> owner(object);
  // Kept so that the counts can still be read after the object is destroyed.
  RefCounts* counts = object->getRefCounts();
  {
    WeakPointer<Tracked> weak(object);
    WeakPointer<Tracked> copy = weak;
    // Two weak pointers plus one more; that third weak count goes away with the object, since 2
    // remain after it is destroyed.
    EXPECT_EQ(counts->mWeak, 3);
    EXPECT_EQ(weak.lock().get(), object);
    EXPECT_EQ(object->getStrongCount(), 1) << "locking undoes its temporary reference";
    owner = nullptr;
    EXPECT_TRUE(destroyed);
    // The block survives the object while weak pointers hold it.
    EXPECT_EQ(counts->mWeak, 2);
    EXPECT_EQ(counts->mStrong, 0);
    EXPECT_EQ(weak.lock().get(), nullptr);
    EXPECT_EQ(copy.lock().get(), nullptr);
  }
  // A default-constructed WeakPointer locks to null.
  EXPECT_EQ(WeakPointer<Tracked>().lock().get(), nullptr);
}

TEST(ObjectModel, ConcurrentReferencesBalance) {
  bool destroyed = false;
  SmartPointer<Tracked> owner(new Tracked(&destroyed));
  WeakPointer<Tracked> weak(owner.get());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Four threads each lock and copy 20000 times, and every reference is dropped at the end of
    // its iteration, so only the owner's single reference should remain.
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        SmartPointer<Tracked> local = weak.lock();
        SmartPointer<Tracked> copy = owner;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(owner->getStrongCount(), 1);
  owner = nullptr;
  EXPECT_TRUE(destroyed);
}

TEST(ObjectModel, SyncCasTakesNewValueFirst) {
  volatile int word = 5;
  // The arguments are the new value and then the expected one: 5 is not 4, so nothing changes and
  // 0 comes back.
  EXPECT_EQ(Sync::cas(&word, 7, 4), 0);
  EXPECT_EQ(word, 5);
  EXPECT_EQ(Sync::cas(&word, 7, 5), 1);
  EXPECT_EQ(word, 7);
  // sub returns the new value: 7 - 10 = -3.
  EXPECT_EQ(Sync::sub(&word, 10), -3);
}

TEST(ObjectModel, MutexIsRecursiveAndShared) {
  Mutex mutex;
  // Copies share one underlying mutex, so locking through either handle counts as the same lock.
  Mutex shared = mutex;
  mutex.lock();
  shared.lock();  // same mutex, same thread: must not deadlock
  {
    MutexLock scoped(shared);  // taken again, so leaving the scope keeps it
    shared.lock();
    shared.unlock();
  }
  // The flag starts true and is set false just before the last two releases. A final true can then
  // only come from the other thread getting the lock after them, and an earlier entry would be
  // overwritten with false.
  std::atomic<bool> acquired{true};
  std::thread other([&] {
    MutexLock lock(shared);
    acquired = true;
  });
  acquired = false;
  shared.unlock();
  mutex.unlock();
  other.join();
  EXPECT_TRUE(acquired);
}

// A yield inside the held section makes the others wait, and sleep, on it;
// any lost update means two threads held it at once.
TEST(ObjectModel, MutexThreadsExcludeEachOther) {
  constexpr int kThreads = 4, kRounds = 2000;
  Mutex mutex;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Parity of i + t alternates between the guard form and the manual form within each thread
        // and offsets them between threads, so both forms contend with each other.
        if ((i + t) % 2 == 0) {
          MutexLock lock(mutex);
          MutexLock again(mutex);
          const int seen = counter;
          std::this_thread::yield();
          counter = seen + 1;
        } else {
          mutex.lock();
          mutex.lock();
          const int seen = counter;
          std::this_thread::yield();
          counter = seen + 1;
          mutex.unlock();
          mutex.unlock();
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 4 threads times 2000 rounds makes 8000 increments.
  EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(RandomValue, BoundariesAndRanges) {
  EXPECT_TRUE(randomvalue::boolFromRaw(0));
  // The true/false boundary lies between these two adjacent raw values.
  EXPECT_TRUE(randomvalue::boolFromRaw(1073741822));
  EXPECT_FALSE(randomvalue::boolFromRaw(1073741823));
  EXPECT_EQ(randomvalue::nextInt(0), 0);
  // A zero or negative bound gives 0.
  EXPECT_EQ(randomvalue::nextInt(-5), 0);
  for (int i = 0; i < 1000; ++i) {
    int value = randomvalue::nextInt(7);
    EXPECT_TRUE(value >= 0 && value < 7);
    float f = randomvalue::nextFloat();
    // The upper limit checked here is 1.00002, not strictly below 1.
    EXPECT_TRUE(f >= 0.0f && f <= 1.00002f);
  }
}

}  // namespace
