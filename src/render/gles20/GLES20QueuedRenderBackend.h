#pragma once

#include <jni.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_set>

#include "render/Condition.h"
#include "render/RenderBackend.h"
#include "render/RenderTarget.h"
#include "render/gles20/Draw.h"
#include "render/gles20/GLES20Op.h"
#include "render/gles20/GLES20Ops.h"
#include "render/gles20/LocklessIntQueue.h"
#include "resources/FrameBuffer.h"
#include "runtime/JAccess.h"
#include "runtime/tracked_allocator.h"

// The window's default framebuffer as a render target: id 0, and a dirty
// flag that starts set. The flag is read and written on the application
// thread only (the Java frame loop sets it before each frame).
class GLES20ScreenTarget : public RenderTarget {
  TAVRIN_NATIVE_CLASS(GLES20ScreenTarget)

  GLES20ScreenTarget() = default;
  void setDirty(bool dirty) override { mDirty = dirty; }
  int getId() const override { return 0; }
  bool isDirty() const override { return mDirty; }

 private:
  bool mDirty = true;
};

// The OpenGL ES 2 backend. Every request is split in two: the application
// thread records an operation (a record in the queue of its kind and its code
// in the code queue, both under one hold of the mutex); the GL thread replays
// the codes in order through GLES20Op, one frame per runFrame. Deletes take
// no lock (lock-free handle and code queues), so any thread may delete.
//
// Threads: the GL thread is the one of the last onSurfaceCreated; it runs
// onSurfaceCreated, runFrame and destroy. Waits made on it return at once.
// Before the first onSurfaceCreated and after destroy nothing waits; after
// destroy nothing is recorded until the next onSurfaceCreated.
class GLES20QueuedRenderBackend : public RenderBackend {
  TAVRIN_NATIVE_CLASS(GLES20QueuedRenderBackend)

  enum Op : int {
#define TAVRIN_OP_ENUM(kind, name, code, argument, runner) name = code,
    TAVRIN_GLES20_OPS(TAVRIN_OP_ENUM)
#undef TAVRIN_OP_ENUM
  };
  // The code's name ("OP_CLEAR"); null for an unknown code.
  static const char* opName(int code);

  using ScreenTarget = GLES20ScreenTarget;

  GLES20QueuedRenderBackend();
  ~GLES20QueuedRenderBackend() override;

  RenderTarget* getDefaultRenderTarget() override {
    return mScreen.get();
  }
  void draw(RenderTarget* target, const RenderState& state, const Camera& camera,
            const GeometryNode& node, const Mesh& mesh, Material& material,
            ShaderProgram* program) override;
  void beginFrame(RenderTarget* target) override;
  void endFrame() override;
  void createVertexBuffer(VertexBuffer& buffer) override;
  void deleteVertexBuffer(VertexBuffer& buffer) override;
  void deleteShaderProgram(ShaderProgram& program) override;
  void createShaderProgram(ShaderProgram& program) override;
  void createTexture(Texture& texture) override;
  void resetTextureData(Texture& texture, const SmartPointer<TextureData>& data) override;
  void deleteTexture(Texture& texture) override;
  void createFrameBuffer(FrameBuffer& frameBuffer) override;
  void deleteFrameBuffer(FrameBuffer& frameBuffer) override;
  void createRenderBuffer(RenderBuffer& renderBuffer) override;
  void deleteRenderBuffer(RenderBuffer& renderBuffer) override;
  void setCustomUniform(const SmartPointer<CustomUniform>& uniform) override;
  void clearRenderTarget(RenderTarget* target, int mask, int stencil, float depth, float red,
                         float green, float blue, float alpha) override;
  // Null on the GL thread, with no GL thread, for a mapped buffer or one
  // without a handle, and when GL fails.
  void* mapVertexBuffer(VertexBuffer& buffer) override;
  bool unmapVertexBuffer(VertexBuffer& buffer) override;
  int getNumDrawCallsLastFrame() override {
    return mDrawsLastFrame;
  }
  // Null on the GL thread and with no GL thread to answer.
  SmartPointer<Condition> beginWaitCompletion() override;
  void endWaitCompletion(const SmartPointer<Condition>& condition) override;

  // Application thread.
  int genTexture();
  void getTextureId(Texture& texture, const SmartPointer<GLES20AsyncResult>& result);
  void getShaderProgramBinaryLength(ShaderProgram& program,
                                    const SmartPointer<GLES20AsyncResult>& result);
  void getShaderProgramBinary(ShaderProgram& program,
                              const SmartPointer<GLES20AsyncResult>& result);
  void frameCompleted();
  void waitCompletion();
  // Queues a recorded draw: its pending count rises, the queue holds a
  // reference until the GL thread ran it. False when nothing was queued.
  bool queueDraw(const SmartPointer<Draw>& draw);
  // Queued draws are skipped unread; their pending counts drop at once.
  void purgeDraws();
  void keepTextureData(const SmartPointer<TextureData>& data);
  void releaseTextureData(const SmartPointer<TextureData>& data);

  bool isGLThread() const {
    return mGLThread.load(std::memory_order_acquire) == std::this_thread::get_id();
  }
  void setGLThread() {
    mGLThread.store(std::this_thread::get_id(), std::memory_order_release);
  }

  // GL thread.
  void onSurfaceCreated();
  void onSurfaceChanged(int, int) {}
  // Replays one frame: returns after its end code (at once with no surface).
  void runFrame();
  // False for the end of a frame.
  bool runOp(int code);
  // Runs what is queued, then forgets every GL object of the gone context.
  void destroy();

  // The first Java exception of the last replay, handed over once as a new
  // local reference (the replay cleared it to go on); null when none.
  jthrowable takeJavaException(JNIEnv* env);

  // The Java side's wait handles: beginWaitCompletion's condition given out
  // once by address, taken back once.
  jlong lendCondition(const SmartPointer<Condition>& condition);
  SmartPointer<Condition> takeLentCondition(jlong address);

  GLES20Op& getExecutor() {
    return mOp;
  }
  int getPendingCodes() const {
    return mCodes.getPending();
  }

 private:
  enum Phase { NO_SURFACE, LIVE, DESTROYED };
  template <int Code>
  using OpCode = std::integral_constant<int, Code>;

#define TAVRIN_OP_QUEUE_RECORD(name, type)     \
  tracked_deque<type> mQueue_##name;           \
  tracked_deque<type>& queueOf(OpCode<name>) { \
    return mQueue_##name;                      \
  }
#define TAVRIN_OP_QUEUE_DELETE(name, type)
#define TAVRIN_OP_QUEUE_CONTROL(name, type)
#define TAVRIN_OP_QUEUE(kind, name, code, argument, runner) TAVRIN_OP_QUEUE_##kind(name, argument)
  TAVRIN_GLES20_OPS(TAVRIN_OP_QUEUE)
#undef TAVRIN_OP_QUEUE
#undef TAVRIN_OP_QUEUE_CONTROL
#undef TAVRIN_OP_QUEUE_DELETE
#undef TAVRIN_OP_QUEUE_RECORD

  // The caller holds the mutex. Appends the record and pushes its code; a
  // code that cannot be pushed takes its record back. Wakes the GL thread.
  template <int Code, class Record>
  bool addToQueue(Record&& record) {
    auto& queue = queueOf(OpCode<Code>());
    queue.push_back(std::forward<Record>(record));
    const bool pushed = mCodes.enqueue(Code);
    if (!pushed) queue.pop_back();
    mWork.notify_all();
    return pushed;
  }
  // wake: whether the GL thread should look now. A code that completes
  // nothing on its own (a frame's begin) waits for the next one.
  bool addCode(int code, bool wake = true);
  // Moves the oldest record of the code's queue out; false when there is none.
  template <int Code, class Record>
  bool takeRecord(Record& out) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto& queue = queueOf(OpCode<Code>());
    if (queue.empty()) return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
  }
  // A recording may go on: the backend is not destroyed. Records check it
  // under the mutex, so destroy drains everything they queue.
  bool recording() const {
    return mPhase != DESTROYED;
  }
  void pushDelete(int type, int code, int handle);
  // The node's record, or a new one when the old one is still queued.
  SmartPointer<Draw> takeDrawRecord(const GeometryNode& node);
  // An attachment as its record; a render buffer without a handle gets one.
  GLES20Op::CreateFrameBuffer::BufferObject createFrameBufferObject(
      const FrameBuffer::FrameBufferObject& attachment);
  // Saves and clears a Java exception a replayed callback left.
  void catchJavaException();

  void runDraw(SmartPointer<Draw>& record);
  bool runBeginFrame();
  bool runEndFrame() {
    return false;
  }
  bool runStop();
  void runSetCustomUniform(Draw::SetCustomUniform& record) {
    mOp.setCustomUniform(record);
  }
  void runSignal(SmartPointer<Condition>& condition);
  void runClear(GLES20Op::Clear& record) {
    mOp.clear(record);
  }
  void runCreateFrameBuffer(GLES20Op::CreateFrameBuffer& record);
  void runCreateRenderBuffer(GLES20Op::CreateRenderBuffer& record);
  void runCreateVertexBuffer(GLES20Op::CreateVertexBuffer& record) {
    mOp.createVertexBuffer(record);
  }
  void runGenTexture(int& handle) {
    mOp.genTexture(handle);
  }
  void runCreateTexture(GLES20Op::CreateTexture& record);
  void runResetTextureData(GLES20Op::ResetTextureData& record);
  void runCreateShaderProgram(GLES20Op::CreateShaderProgram& record);
  void runMapVertexBuffer(GLES20Op::MapVertexBuffer& record) {
    mOp.mapVertexBuffer(record);
  }
  void runUnmapVertexBuffer(GLES20Op::UnmapVertexBuffer& record) {
    mOp.unmapVertexBuffer(record);
  }
  void runReadProgramBinaryLength(GLES20Op::ReadProgramBinaryLength& record);
  void runReadProgramBinary(GLES20Op::ReadProgramBinary& record);
  void runGetTextureId(GLES20Op::GetTextureId& record);

  LocklessIntQueue mDeletes[HandleLookup::HANDLE_TYPES];
  LocklessIntQueue mCodes;
  // Guards the record queues and the phase; the GL thread sleeps on mWork.
  std::recursive_mutex mMutex;
  std::condition_variable_any mWork;
  GLES20Op mOp;
  SmartPointer<GLES20ScreenTarget> mScreen;
  int mDraws = 0;
  int mDrawsLastFrame = 0;
  // Written on the GL thread under the mutex; deletes read it without one.
  std::atomic<Phase> mPhase{NO_SURFACE};
  std::atomic<std::thread::id> mGLThread{};
  jthrowable mJavaException = nullptr;  // global reference
  std::mutex mLentMutex;
  std::unordered_set<Condition*> mLent;
};
