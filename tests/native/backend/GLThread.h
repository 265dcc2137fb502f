#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "HeadlessGL.h"
#include "render/gles20/GLES20QueuedRenderBackend.h"

namespace tavrintest {

// A GL thread for the backend tests: owns a headless context and runs tasks
// posted to it in order. The context can be replaced (a lost context).
class GLThread {
 public:
  explicit GLThread(int size = 64) : mSize(size), mThread([this] { loop(); }) {
    call([this] { mGL.reset(new HeadlessGL(mSize, mSize)); });
  }
  ~GLThread() {
    call([this] { mGL.reset(); });
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mStop = true;
    }
    mWake.notify_all();
    mThread.join();
  }

  bool ok() const { return mGL && mGL->ok(); }
  std::string error() const { return mGL ? mGL->error() : "no context"; }

  std::future<void> post(std::function<void()> task) {
    auto job = std::make_shared<std::packaged_task<void()>>(std::move(task));
    std::future<void> done = job->get_future();
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mTasks.push_back([job] { (*job)(); });
    }
    mWake.notify_all();
    return done;
  }
  void call(std::function<void()> task) { post(std::move(task)).get(); }

  // A new context, the old one gone, then the backend told.
  void loseContext(GLES20QueuedRenderBackend& backend) {
    call([this, &backend] {
      mGL.reset();
      mGL.reset(new HeadlessGL(mSize, mSize));
      backend.onSurfaceCreated();
    });
  }

 private:
  void loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(mMutex);
        mWake.wait(lock, [this] { return mStop || !mTasks.empty(); });
        if (mTasks.empty()) return;
        task = std::move(mTasks.front());
        mTasks.pop_front();
      }
      task();
    }
  }

  int mSize;
  std::unique_ptr<HeadlessGL> mGL;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::function<void()>> mTasks;
  bool mStop = false;
  std::thread mThread;
};

// RGBA of one pixel of the current context's bound framebuffer.
struct Pixel {
  int r, g, b, a;
};
inline Pixel readPixel(int x, int y) {
  unsigned char rgba[4] = {};
  gl::system().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}
// Each channel within tolerance; alpha only when given.
inline void expectColour(const Pixel& p, int r, int g, int b, int a = -1, int tolerance = 0) {
  EXPECT_NEAR(p.r, r, tolerance);
  EXPECT_NEAR(p.g, g, tolerance);
  EXPECT_NEAR(p.b, b, tolerance);
  if (a >= 0) {
    EXPECT_NEAR(p.a, a, tolerance);
  }
}

}  // namespace tavrintest

#define TAVRIN_REQUIRE_GL_THREAD(thread)                                                \
  do {                                                                                  \
    if (!(thread).ok()) GTEST_SKIP() << "no headless GL context: " << (thread).error(); \
  } while (0)
