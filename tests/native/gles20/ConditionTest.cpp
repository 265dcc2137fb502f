#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "render/Condition.h"
#include "runtime/SmartPointer.h"

namespace {

// The waiter and the signaller are both other threads than the one that made
// the condition; the waiter drops its reference the moment its wait ends.
TEST(Condition, ThreadsWaitForSignal) {
  for (int round = 0; round < 200; ++round) {
    SmartPointer<Condition> condition(new Condition);
    std::atomic<bool> sent{false}, done{false};
    std::thread waiter([held = condition, &sent, &done]() mutable {
      held->wait();
      EXPECT_TRUE(sent.load()) << "a wait ended before the signal";
      held = nullptr;
      done = true;
    });
    std::thread signaller([held = condition, &sent] {
      sent = true;
      held->signal();
    });
    condition = nullptr;
    signaller.join();
    waiter.join();
    EXPECT_TRUE(done.load());
  }
  Condition signalled;
  signalled.signal();
  signalled.wait();  // returns at once: the flag outlives the signal
  EXPECT_TRUE(signalled.isSignalled());
}

}  // namespace
