/*
 * Exercises the render manager and native peers across threads. In the first test eight changers
 * each set their own bit through onNotifySourceChange while a taker repeatedly takes the dirty
 * word; every changer waits until its bit has been seen before setting it again, so a bit lost in
 * between stalls that changer until a 10-second deadline. In the second test a scene thread runs a
 * Java churn loop against a Java-backed backend, and ThreadProbe destructors record on which
 * thread collected peers are freed while that thread runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "GraphScene.h"
#include "JavaSupport.h"
#include "runtime/Natives.h"

using namespace graphtest;

namespace {

// Notes whether it was freed on the scene thread while that thread ran.
std::atomic<bool> sSceneRunning{false};
std::atomic<std::thread::id> sSceneThread;
std::atomic<int> sFreedOnScene{0};
std::atomic<int> sFreedElsewhere{0};

class ThreadProbe : public NativeClass {
  TAVRIN_NATIVE_CLASS(ThreadProbe)
  ~ThreadProbe() override {
    if (!sSceneRunning) return;
    // Frees outside the scene run are ignored; otherwise the thread id chooses which counter goes
    // up.
    ++(std::this_thread::get_id() == sSceneThread.load() ? sFreedOnScene : sFreedElsewhere);
  }
};

// Reaches the change entry that the monitored root calls.
struct OpenManager : RenderManager {
  using RenderManager::onNotifySourceChange;
};

}  // namespace

TEST(GraphThreads, FrameDirtyLosesNoBitToTheTaker) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  SmartPointer<OpenManager> manager = new OpenManager();
  std::atomic<int> seen[kThreads];
  for (auto& s : seen) s = 0;
  std::atomic<bool> done{false};
  // The taker takes the word as render does and counts each bit it finds.
  std::thread taker([&] {
    while (!done) {
      // Each bit present in a take counts once toward its changer.
      unsigned int taken = manager->takeFrameDirty();
      for (int t = 0; t < kThreads; ++t) {
        if (taken & (1u << t)) ++seen[t];
      }
    }
  });
  std::vector<std::thread> changers;
  std::atomic<bool> lost{false};
  for (int t = 0; t < kThreads; ++t) {
    changers.emplace_back([&, t] {
      for (int round = 0; round < kRounds && !lost; ++round) {
        manager->onNotifySourceChange(nullptr, 1u << t);
        // A lost bit is never taken: the wait would not end.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // After setting its bit in round r, a changer waits for r + 1 sightings, so two sets are
        // never merged into a single taken bit.
        while (seen[t] <= round) {
          if (std::chrono::steady_clock::now() > deadline) {
            lost = true;
            return;
          }
          std::this_thread::yield();
        }
      }
    });
  }
  for (std::thread& c : changers) c.join();
  done = true;
  taker.join();
  EXPECT_FALSE(lost);
  // Every set bit must have been taken exactly once.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], kRounds) << "thread " << t;
}

TEST(GraphThreads, CollectedPeersAreReleasedOnTheSceneThread) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<JavaTestBackend> backend = new JavaTestBackend();
  // The live native object count before the scene, used to check that the collector frees what the
  // scene made.
  int before = ObjectBase::liveObjects();
  std::thread scene([&] {
    sSceneThread = std::this_thread::get_id();
    sSceneRunning = true;
    JNIEnv* sceneEnv = bootstrap::getEnv();
    jobject peer = natives::toJava(backend.get());
    tavrintest::callStatic("com/brindlewaxen/tavrin/testing/SceneChurn", "run",
                           "(Lcom/brindlewaxen/tavrin/render/RenderBackend;I)V", peer, 200);
    // The peer was returned as a local reference, which is deleted before the thread detaches from
    // the JVM.
    sceneEnv->DeleteLocalRef(peer);
    sSceneRunning = false;
    bootstrap::getJavaVM()->DetachCurrentThread();
  });
  scene.join();
  EXPECT_GE(count(*backend, "endFrame"), 1);
  EXPECT_GT(sFreedOnScene, 0) << "the collector took no probe while the scene ran";
  EXPECT_EQ(sFreedElsewhere, 0) << "the reaper freed a peer while the scene thread ran";
  // With the scene thread gone the reaper frees directly again.
  static int sBefore;
  sBefore = before;
  // Succeeds once the live count is back within one of where it started.
  EXPECT_TRUE(tavrintest::collectUntil([] { return ObjectBase::liveObjects() <= sBefore + 1; }))
      << ObjectBase::liveObjects() - before << " native objects left";
}

// Ties ThreadProbe to its Java class.
TAVRIN_BIND_CLASS(ThreadProbe, "com/brindlewaxen/tavrin/testing/ThreadProbe");

namespace {
// The Java side creates probes through this native alloc, which makes a ThreadProbe.
const JNINativeMethod kProbeMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<ThreadProbe>),
};
// Registration happens during static initialisation, before any test runs.
const int sProbeRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/testing/ThreadProbe", kProbeMethods);
}  // namespace
