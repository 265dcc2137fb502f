// The queued backend on the application thread: recording one resource
// operation while the GL thread is idle and while it replays; and the lazy
// re-creation of 1,000 textures and 1,000 buffers after a lost context beside
// their first creation. Real GL on the headless context.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "HeadlessGL.h"
#include "RatioReporter.h"
#include "render/gles20/GLES20QueuedRenderBackend.h"
#include "resources/Texture.h"
#include "resources/TextureLoader.h"
#include "resources/VertexBuffer.h"

namespace {

using Backend = GLES20QueuedRenderBackend;
using tavrintest::HeadlessGL;

// A GL thread that replays frames: continuously, or only when asked.
class GLThread {
 public:
  explicit GLThread(Backend& backend, bool continuous)
      : mBackend(backend), mContinuous(continuous) {
    mThread = std::thread([this] { loop(); });
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mReady; });
  }
  ~GLThread() {
    mStop.store(true);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      ++mRequested;
    }
    mChanged.notify_all();
    mBackend.frameCompleted();
    mThread.join();
  }
  bool ok() const { return mOk; }
  // Replays the frames recorded so far (the caller ended them) and waits.
  void drain(int frames) {
    std::unique_lock<std::mutex> lock(mMutex);
    mRequested += frames;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mDone == mRequested; });
  }

 private:
  void loop() {
    HeadlessGL gl(16, 16);
    mOk = gl.ok();
    if (mOk) mBackend.onSurfaceCreated();
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mReady = true;
    }
    mChanged.notify_all();
    while (mOk && !mStop.load()) {
      if (!mContinuous) {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mRequested > mDone; });
        if (mStop.load()) break;
      }
      mBackend.runFrame();
      std::lock_guard<std::mutex> lock(mMutex);
      if (!mContinuous) ++mDone;
      mChanged.notify_all();
    }
    if (mOk) mBackend.destroy();
  }

  Backend& mBackend;
  bool mContinuous;
  bool mOk = false;
  bool mReady = false;
  std::atomic<bool> mStop{false};
  std::mutex mMutex;
  std::condition_variable mChanged;
  long mRequested = 0;
  long mDone = 0;
  std::thread mThread;
};

constexpr int kFrameOps = 256;

SmartPointer<VertexBuffer> smallBuffer() {
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  SmartPointer<NativeBuffer> data = NativeBuffer::allocateByteBufferNative(64);
  std::memset(data->lockPtr(), 0, 64);
  data->unlockPtr();
  buffer->setFloatData(data);
  return buffer;
}

// Records op once per iteration; frames of kFrameOps operations. Idle: the GL
// thread replays only between timed stretches.
void record(benchmark::State& state, bool replaying, const std::function<void(Backend&)>& op) {
  SmartPointer<Backend> backend = new Backend();
  GLThread thread(*backend, replaying);
  if (!thread.ok()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  int inFrame = 0, frames = 0;
  for (auto _ : state) {
    op(*backend);
    if (++inFrame == kFrameOps) {
      inFrame = 0;
      backend->frameCompleted();
      if (!replaying && ++frames == 16) {
        state.PauseTiming();
        thread.drain(frames);
        frames = 0;
        state.ResumeTiming();
      }
    }
  }
  backend->frameCompleted();
  if (!replaying) thread.drain(frames + 1);
}

void clearOp(Backend& backend) {
  backend.clearRenderTarget(backend.getDefaultRenderTarget(), GL_COLOR_BUFFER_BIT, 0, 1.0f, 0.1f,
                            0.2f, 0.3f, 1.0f);
}

void BM_RecordClear(benchmark::State& state, bool replaying) {
  record(state, replaying, clearOp);
}

void BM_RecordVertexBuffer64(benchmark::State& state, bool replaying) {
  SmartPointer<VertexBuffer> buffer = smallBuffer();
  record(state, replaying, [&buffer](Backend& backend) { backend.createVertexBuffer(*buffer); });
}

BENCHMARK_CAPTURE(BM_RecordClear, replaying, true);
BENCHMARK_CAPTURE(BM_RecordClear, idle, false);
BENCHMARK_CAPTURE(BM_RecordVertexBuffer64, replaying, true);
BENCHMARK_CAPTURE(BM_RecordVertexBuffer64, idle, false);

// 2 x 2 RGBA texels.
class Texels : public TextureData {
 public:
  const JAccess* getClassAccess() const override { return nullptr; }
  jobject getJavaImplLocal() const override { return nullptr; }
  void loadTextureData(TextureLoader& loader) override {
    static const unsigned char kTexels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                              0,   0, 255, 255, 255, 255, 255, 255};
    loader.loadData(0, 0, kTexels, 16);
  }
};

// This thread is the GL thread: 1,000 textures and 1,000 buffers made once
// (the replay of their creation), or made again after a lost context (the
// lookups that re-create them).
void BM_Make1000TexturesAndBuffers(benchmark::State& state, bool recreate) {
  std::unique_ptr<HeadlessGL> gl(new HeadlessGL(16, 16));
  if (!gl->ok()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  SmartPointer<TextureData> texels = new Texels();
  for (auto _ : state) {
    state.PauseTiming();
    // Each run on a new context, so both start with a driver as fresh.
    gl.reset();
    gl.reset(new HeadlessGL(16, 16));
    SmartPointer<Backend> backend = new Backend();
    backend->onSurfaceCreated();
    std::vector<SmartPointer<Texture>> textures;
    std::vector<SmartPointer<VertexBuffer>> buffers;
    for (int i = 0; i < 1000; ++i) {
      SmartPointer<Texture> texture = new Texture();
      texture->setDimens(2, 2, false);
      texture->setData(texels);
      texture->load(backend);
      textures.push_back(texture);
      SmartPointer<VertexBuffer> buffer = smallBuffer();
      backend->createVertexBuffer(*buffer);
      buffers.push_back(buffer);
    }
    backend->frameCompleted();
    if (recreate) {
      backend->runFrame();
      gl.reset();
      gl.reset(new HeadlessGL(16, 16));
      backend->onSurfaceCreated();
    }
    state.ResumeTiming();
    if (recreate) {
      GLES20Op& op = backend->getExecutor();
      for (int i = 0; i < 1000; ++i) {
        op.lookupOrRecreateHandle(textures[static_cast<size_t>(i)]->getHandle(),
                                  HandleLookup::HANDLE_TEXTURE);
        op.lookupOrRecreateHandle(buffers[static_cast<size_t>(i)]->getBufferHandle(),
                                  HandleLookup::HANDLE_VERTEX_BUFFER);
      }
    } else {
      backend->runFrame();
    }
    gl::api().glFinish();
    state.PauseTiming();
    textures.clear();
    buffers.clear();
    backend->frameCompleted();
    backend->runFrame();
    backend->destroy();
    backend = nullptr;
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(BM_Make1000TexturesAndBuffers, recreated, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make1000TexturesAndBuffers, first, false)->Unit(benchmark::kMillisecond);

}  // namespace

// Ratios: replaying against idle for the records, re-created against first.
TAVRIN_BENCHMARK_MAIN_WITH_RATIOS("replaying", "idle", "recreated", "first")
