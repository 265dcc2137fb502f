// The frame cycle between an application thread and a GL thread on a real
// headless context: replay, clears, waits, deletes from a third thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "GLRecorder.h"
#include "GLThread.h"
#include "resources/VertexBuffer.h"

using tavrintest::expectColour;
using tavrintest::GLRecorder;
using tavrintest::GLThread;
using tavrintest::readPixel;
using Backend = GLES20QueuedRenderBackend;

namespace {

// One replayed frame on the GL thread, checked for GL errors.
std::future<void> replay(GLThread& thread, Backend& backend) {
  return thread.post([&backend] {
    backend.runFrame();
    EXPECT_EQ(gl::system().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  });
}

bool finishes(std::future<void>& frame) {
  return frame.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
}

// Floats in native memory (no Java VM here).
SmartPointer<VertexBuffer> vertexBuffer(int floats) {
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  SmartPointer<NativeBuffer> data = NativeBuffer::allocateByteBufferNative(floats * 4);
  std::memset(data->lockPtr(), 0x3f, static_cast<size_t>(floats) * 4);
  data->unlockPtr();
  buffer->setFloatData(data);
  return buffer;
}

}  // namespace

TEST(BackendThreads, FrameCycle) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  RenderTarget* screen = backend->getDefaultRenderTarget();
  EXPECT_EQ(screen->getId(), 0);
  EXPECT_TRUE(screen->isDirty());

  // Before the first surface there is no frame to run and nothing to wait for.
  thread.call([&] { backend->runFrame(); });
  backend->waitCompletion();
  thread.call([&] {
    backend->onSurfaceCreated();
    EXPECT_TRUE(backend->isGLThread());
  });
  EXPECT_FALSE(backend->isGLThread());

  // A frame ends with its end code only.
  std::future<void> frame = replay(thread, *backend);
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 0.2f, 0.4f, 0.6f, 1.0f);
  EXPECT_FALSE(screen->isDirty());
  EXPECT_FALSE(finishes(frame));
  backend->frameCompleted();
  frame.get();
  thread.call([] { expectColour(readPixel(10, 10), 51, 102, 153, 255, 1); });

  // Two frames queued back to back take two calls.
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  backend->frameCompleted();
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  backend->frameCompleted();
  replay(thread, *backend).get();
  thread.call([] { expectColour(readPixel(1, 1), 255, 0, 0, 255, 1); });
  replay(thread, *backend).get();
  thread.call([] { expectColour(readPixel(1, 1), 0, 255, 0, 255, 1); });

  // On the GL thread waits return at once and maps answer nothing.
  SmartPointer<VertexBuffer> buffer = vertexBuffer(16);
  thread.call([&] {
    backend->waitCompletion();
    EXPECT_FALSE(backend->beginWaitCompletion());
    EXPECT_EQ(backend->mapVertexBuffer(*buffer), nullptr);
    buffer->setMapped(true);
    EXPECT_FALSE(backend->unmapVertexBuffer(*buffer));
    buffer->setMapped(false);
  });

  // From the application thread a map waits for the GL thread; a second one
  // answers null; the unmap succeeds.
  frame = replay(thread, *backend);
  void* mapped = backend->mapVertexBuffer(*buffer);
  EXPECT_NE(mapped, nullptr);
  EXPECT_EQ(backend->mapVertexBuffer(*buffer), nullptr);
  if (mapped != nullptr) std::memset(mapped, 0, 64);
  EXPECT_TRUE(backend->unmapVertexBuffer(*buffer));
  backend->frameCompleted();
  frame.get();

  // A wait that is begun and never ended leaves the next frame replaying.
  SmartPointer<Condition> abandoned = backend->beginWaitCompletion();
  EXPECT_TRUE(abandoned);
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  backend->frameCompleted();
  replay(thread, *backend).get();
  abandoned = nullptr;
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  backend->frameCompleted();
  replay(thread, *backend).get();
  thread.call([] { expectColour(readPixel(1, 1), 255, 255, 255, 255, 1); });

  // After destroy nothing is recorded, nothing waits, no frame runs.
  thread.call([&] { backend->destroy(); });
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  backend->frameCompleted();
  EXPECT_EQ(backend->getPendingCodes(), 0);
  backend->waitCompletion();
  EXPECT_EQ(backend->mapVertexBuffer(*buffer), nullptr);
  thread.call([&] { backend->runFrame(); });
  buffer = nullptr;
}

// Vertex buffers dropped on a third thread while frames replay: every GL
// buffer made is deleted again.
TEST(BackendThreads, DeletesFromAnotherThread) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  std::unique_ptr<GLRecorder> recorder;
  thread.call([&] {
    backend->onSurfaceCreated();
    recorder.reset(new GLRecorder());
  });

  constexpr int kFrames = 10, kPerFrame = 100;
  std::mutex handoffMutex;
  std::vector<SmartPointer<VertexBuffer>> handoff;
  std::atomic<bool> recorded{false};
  std::thread reaper([&] {
    for (;;) {
      std::vector<SmartPointer<VertexBuffer>> batch;
      {
        std::lock_guard<std::mutex> lock(handoffMutex);
        batch.swap(handoff);
      }
      batch.clear();  // the last references go here
      if (recorded.load() && batch.empty()) {
        std::lock_guard<std::mutex> lock(handoffMutex);
        if (handoff.empty()) return;
      }
      std::this_thread::yield();
    }
  });
  std::future<void> frames = thread.post([&] {
    for (int i = 0; i < kFrames; ++i) backend->runFrame();
  });
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int i = 0; i < kPerFrame; ++i) {
      SmartPointer<VertexBuffer> buffer = vertexBuffer(4);
      backend->createVertexBuffer(*buffer);
      std::lock_guard<std::mutex> lock(handoffMutex);
      handoff.push_back(buffer);
    }
    backend->frameCompleted();
  }
  recorded.store(true);
  reaper.join();
  frames.get();
  // The deletes queued after the last frame run with the next one.
  backend->frameCompleted();
  replay(thread, *backend).get();
  thread.call([&] {
    EXPECT_EQ(recorder->count("glGenBuffers"), static_cast<size_t>(kFrames * kPerFrame));
    EXPECT_EQ(recorder->count("glDeleteBuffers"), recorder->count("glGenBuffers"));
    recorder.reset();
    backend->destroy();
  });
}

// The upload reads the bytes as they were recorded: the block may change
// size at once (AddressSanitizer would see a read of the old block).
TEST(Backend, UploadCopiesItsBytes) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  thread.call([&] { backend->onSurfaceCreated(); });
  SmartPointer<VertexBuffer> buffer = vertexBuffer(4096);
  backend->createVertexBuffer(*buffer);
  buffer->getBuffer()->realloc(4);
  backend->frameCompleted();
  replay(thread, *backend).get();
  thread.call([&] {
    GLint size = 0;
    gl::system().glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 4096 * 4);
    backend->destroy();
  });
}

// Purged draws drop their pending counts at once and are skipped unread;
// the clear queued between them still runs, in order.
TEST(BackendThreads, PurgeDrawsKeepsOtherWork) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  thread.call([&] { backend->onSurfaceCreated(); });
  SmartPointer<Draw> first = new Draw(), second = new Draw(), kept = new Draw();
  RenderTarget* screen = backend->getDefaultRenderTarget();
  backend->queueDraw(first);
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 1, 0, 0, 1);
  backend->queueDraw(second);
  backend->queueDraw(first);
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 0, 1.0f, 0, 1, 0, 1);
  EXPECT_EQ(first->getPending(), 2);
  backend->purgeDraws();
  EXPECT_EQ(first->getPending(), 0);
  EXPECT_EQ(second->getPending(), 0);
  backend->queueDraw(kept);
  backend->frameCompleted();
  replay(thread, *backend).get();
  EXPECT_EQ(kept->getPending(), 0);
  EXPECT_EQ(first->getStrongCount(), 1);
  thread.call([&] {
    expectColour(readPixel(1, 1), 0, 255, 0, 255, 1);
    backend->destroy();
  });
}
