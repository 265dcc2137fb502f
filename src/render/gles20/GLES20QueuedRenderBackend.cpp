/*
 * Turns the application's resource, draw and query calls into records that the GL thread later
 * runs against mOp. Each record goes into the queue for its op code, and the code goes into the
 * single FIFO mCodes. runFrame pops codes in order, and runOp takes the front record for each
 * code, so every code meets its own record and the original call order holds across all queues.
 * Blocking calls (map, unmap, waitCompletion) queue an OP_SIGNAL condition behind their work and
 * wait for it, so they need mPhase LIVE: onSurfaceCreated sets it and destroy ends it. Texture
 * data is held on the Java side from queueing until its record runs, and Java exceptions raised on
 * the GL thread are kept for takeJavaException.
 */
#include "render/gles20/GLES20QueuedRenderBackend.h"

#include <cstring>
#include <new>

#include "resources/CustomUniform.h"
#include "resources/FrameBuffer.h"
#include "resources/RenderBuffer.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "resources/VertexBuffer.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

// The Java backend's texture data references, looked up once at load.
struct BackendClass {
  // Global reference to the Java backend class; the two method IDs below are looked up on it.
  JClassRef mClass;
  jmethodID mKeep;
  jmethodID mRelease;
};
// Filled by onLoad and cleared by onDestroy; a null mKeep or mRelease makes the matching
// texture-data call do nothing.
BackendClass sJava;

// JNI signature shared by both methods: one TextureData argument, void return.
constexpr const char* kTextureDataSignature =
    "(Lcom/brindlewaxen/tavrin/graphicsdata/texture/TextureData;)V";

// Each step stops at the first failure, so mRelease is looked up only after mKeep is found.
void onLoad(JNIEnv* env) {
  if (env == nullptr || env->ExceptionCheck()) return;
  if (!sJava.mClass.load(env, "com/brindlewaxen/tavrin/render/GLES20QueuedRenderBackend")) return;
  sJava.mKeep = sJava.mClass.method(env, "_keepTextureDataRef", kTextureDataSignature);
  if (sJava.mKeep == nullptr) return;
  sJava.mRelease = sJava.mClass.method(env, "_releaseTextureDataRef", kTextureDataSignature);
}

void onDestroy(JNIEnv* env) {
  sJava.mClass.release(env);
  sJava.mKeep = sJava.mRelease = nullptr;
}

// The sum is never read; it exists so that both handlers register during static initialisation.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// Components of the boolean custom uniform types 11 to 14; 0 for the others.
int booleanComponents(int type) {
  // Counts up from TYPE_BOOLEAN, e.g. type 13 gives 13 - 11 + 1 = 3 components and TYPE_VECTOR4B
  // gives 4.
  return type >= CustomUniform::TYPE_BOOLEAN && type <= CustomUniform::TYPE_VECTOR4B
             ? type - CustomUniform::TYPE_BOOLEAN + 1
             : 0;
}

}  // namespace

// Expands the op table into one case per code that returns the code's name as a string.
const char* GLES20QueuedRenderBackend::opName(int code) {
  switch (code) {
#define TAVRIN_OP_NAME(kind, name, code, argument, runner) \
  case name:                                               \
    return #name;
    TAVRIN_GLES20_OPS(TAVRIN_OP_NAME)
#undef TAVRIN_OP_NAME
    default:
      // A code not in the table has no name.
      return nullptr;
  }
}

// mScreen stands in for the screen whenever clearRenderTarget gets a null target.
GLES20QueuedRenderBackend::GLES20QueuedRenderBackend() : mScreen(new GLES20ScreenTarget()) {}

// Drops the global reference to an exception that was caught but never taken; without an env it
// stays.
GLES20QueuedRenderBackend::~GLES20QueuedRenderBackend() {
  if (mJavaException != nullptr) {
    if (JNIEnv* env = bootstrap::getEnv()) env->DeleteGlobalRef(mJavaException);
  }
}

// Notifies the GL thread's wait in runFrame even when the enqueue failed.
bool GLES20QueuedRenderBackend::addCode(int code, bool wake) {
  const bool pushed = mCodes.enqueue(code);
  if (wake) mWork.notify_all();
  return pushed;
}

void GLES20QueuedRenderBackend::pushDelete(int type, int code, int handle) {
  // No lock: deletes come from any thread, reapers included. One that races
  // with destroy runs after the next surface, on emptied tables: a no-op.
  if (!recording()) return;
  // The code is pushed only after its handle is, so each delete code finds a handle in its type's
  // queue.
  if (mDeletes[type].enqueue(handle)) mCodes.enqueue(code);
}

// ---- application thread ----

void GLES20QueuedRenderBackend::beginFrame(RenderTarget*) {
  // Counts the draws of the frame now starting; endFrame saves the total.
  mDraws = 0;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // Not worth a wake-up: an unchanged frame is begun and never ended, and a
  // frame that records anything wakes the GL thread with its next code.
  if (recording()) addCode(OP_BEGIN_FRAME, false);
}

void GLES20QueuedRenderBackend::endFrame() {
  mDrawsLastFrame = mDraws;
}

// Wakes the GL thread, since OP_BEGIN_FRAME was queued without a wake.
void GLES20QueuedRenderBackend::frameCompleted() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (recording()) addCode(OP_END_FRAME);
}

// A failed copy or allocation returns before any state change, so the buffer keeps its old handle
// and GPU state.
void GLES20QueuedRenderBackend::createVertexBuffer(VertexBuffer& buffer) {
  GLES20Op::CreateVertexBuffer record;
  record.mIndexBuffer = buffer.getType() == VertexBuffer::TYPE_INDEX;
  record.mSize = buffer.getSize();
  // The bytes are copied now: the application may rewrite or resize its
  // block while the GL thread uploads.
  if (const SmartPointer<NativeBuffer>& data = buffer.getBuffer()) {
    const int size = data->getSize();
    SmartPointer<Buffer> copy = new (std::nothrow) Buffer();
    if (!copy || !copy->realloc(size)) return;
    void* from = data->lockPtr();
    if (from == nullptr && size > 0) {
      data->unlockPtr();
      return;
    }
    if (size > 0) std::memcpy(copy->getPtr(), from, static_cast<size_t>(size));
    data->unlockPtr();
    record.mData = copy;
    // With data present, the record's size is that of the copied block, not buffer.getSize().
    record.mSize = size;
  }
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording()) return;
  int handle = buffer.getBufferHandle();
  // A buffer that already has a handle re-uploads under it; otherwise a new client handle is
  // reserved, and 0 means none was available.
  if (handle == 0) handle = mOp.genClientHandle(HandleLookup::HANDLE_VERTEX_BUFFER);
  if (handle == 0) return;
  // GPU_ISSUED tells mapVertexBuffer and unmapVertexBuffer not to create the buffer again.
  buffer.setInGpuMem(VertexBuffer::GPU_ISSUED);
  buffer.setBufferHandle(this, handle);
  record.mHandle = handle;
  addToQueue<OP_CREATE_VERTEX_BUFFER>(std::move(record));
}

void GLES20QueuedRenderBackend::deleteVertexBuffer(VertexBuffer& buffer) {
  // Holds this backend alive for the whole call, in case clearing the buffer's owner below drops
  // the last reference to it.
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  pushDelete(HandleLookup::HANDLE_VERTEX_BUFFER, OP_DELETE_VERTEX_BUFFER, buffer.getBufferHandle());
  buffer.setBufferHandle(nullptr, 0);
  buffer.setInGpuMem(VertexBuffer::GPU_NEVER);
  buffer.setMapped(false);
}

void GLES20QueuedRenderBackend::createShaderProgram(ShaderProgram& program) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  // A program made again gives its old GL program back.
  if (program.getId() != 0) {
    SmartPointer<RenderBackend> owner = program.getBackend();
    if (owner) owner->deleteShaderProgram(program);
  }
  GLES20Op::CreateShaderProgram record;
  record.mVertexSource = program.getVertexSource();
  record.mFragmentSource = program.getFragmentSource();
  // Sources count only when both shaders are non-empty.
  record.mHasSources = !record.mVertexSource.empty() && !record.mFragmentSource.empty();
  if (program.hasBinary()) {
    record.mBinary = new (std::nothrow) Buffer(program.getBinary());
    if (!record.mBinary) return;
    record.mBinaryFormat = program.getBinaryFormat();
  }
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording()) return;
  // A new handle is drawn on every creation; the old one was handed back above.
  const int handle = mOp.genClientHandle(HandleLookup::HANDLE_SHADER_PROGRAM);
  if (handle == 0) return;
  program.setId(this, handle);
  record.mHandle = handle;
  addToQueue<OP_CREATE_SHADER_PROGRAM>(std::move(record));
}

void GLES20QueuedRenderBackend::deleteShaderProgram(ShaderProgram& program) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  pushDelete(HandleLookup::HANDLE_SHADER_PROGRAM, OP_DELETE_SHADER_PROGRAM, program.getId());
  program.setId(nullptr, 0);
}

// Reserves a client handle and queues OP_GEN_TEXTURE so the GL thread makes the texture under it;
// returns 0 when not recording or out of handles.
int GLES20QueuedRenderBackend::genTexture() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording()) return 0;
  const int handle = mOp.genClientHandle(HandleLookup::HANDLE_TEXTURE);
  if (handle == 0) return 0;
  int record = handle;
  addToQueue<OP_GEN_TEXTURE>(std::move(record));
  return handle;
}

void GLES20QueuedRenderBackend::createTexture(Texture& texture) {
  // genTexture takes the lock itself, so the handle is fixed before this record is built.
  if (texture.getHandle() == 0) {
    const int handle = genTexture();
    if (handle == 0) return;
    texture.setHandle(this, handle);
  }
  GLES20Op::CreateTexture record;
  record.mHandle = texture.getHandle();
  record.mTarget = texture.getTarget();
  record.mFormat = texture.getFormat();
  record.mTexelType = texture.getTexelType();
  record.mWidth = texture.getWidth();
  record.mHeight = texture.getHeight();
  record.mData = texture.getData();
  record.mCompressed = texture.isCompressed();
  record.mGenerateMipmap = texture.isGenerateMipmap();
  // The Java side holds the data from here until runCreateTexture, or the failure path below,
  // releases it.
  keepTextureData(record.mData);
  bool queued = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The move may empty record.mData; this copy puts it back so a failed queue releases the same
    // data it kept.
    SmartPointer<TextureData> data = record.mData;
    queued = recording() && addToQueue<OP_CREATE_TEXTURE>(std::move(record));
    if (!queued) record.mData = data;
  }
  if (!queued) {
    releaseTextureData(record.mData);
    return;
  }
  // Pixels count as clean only once the upload is queued.
  texture.setPixelsDirty(false);
}

void GLES20QueuedRenderBackend::resetTextureData(Texture& texture,
                                                 const SmartPointer<TextureData>& data) {
  // A texture without a handle has nothing to reset, and its data is never kept.
  if (texture.getHandle() == 0) return;
  keepTextureData(data);
  bool queued = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    GLES20Op::ResetTextureData record;
    record.mHandle = texture.getHandle();
    record.mData = data;
    queued = recording() && addToQueue<OP_RESET_TEXTURE_DATA>(std::move(record));
  }
  // Balances the keep above when nothing was queued; otherwise runResetTextureData releases it.
  if (!queued) releaseTextureData(data);
}

void GLES20QueuedRenderBackend::deleteTexture(Texture& texture) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  pushDelete(HandleLookup::HANDLE_TEXTURE, OP_DELETE_TEXTURE, texture.getHandle());
  texture.setHandle(nullptr, 0);
}

void GLES20QueuedRenderBackend::setCustomUniform(const SmartPointer<CustomUniform>& uniform) {
  if (!uniform) return;
  Draw::SetCustomUniform record;
  record.mMapping = uniform->getMapping();
  record.mCount = uniform->getCount();
  record.mType = uniform->getType();
  const Buffer& data = uniform->getData();
  // Example: a TYPE_VECTOR4B uniform with count 2 needs 2 * 4 = 8 source bytes and becomes 8 int32
  // values of 0 or 1, 32 bytes in all.
  if (const int components = booleanComponents(record.mType)) {
    // GL takes booleans as one int per component.
    const int64_t values = static_cast<int64_t>(record.mCount) * components;
    // The 64-bit product rejects short source data and any byte size that would overflow an int.
    if (values > data.getSize() || values * 4 > INT32_MAX) return;
    if (!record.mData.realloc(static_cast<int>(values * 4))) return;
    const auto* from = static_cast<const unsigned char*>(data.getPtr());
    auto* to = static_cast<int32_t*>(record.mData.getPtr());
    for (int64_t i = 0; i < values; ++i) to[i] = from[i] != 0 ? 1 : 0;
  } else {
    record.mData = data;
  }
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (recording()) addToQueue<OP_SET_CUSTOM_UNIFORM>(std::move(record));
}

void GLES20QueuedRenderBackend::clearRenderTarget(RenderTarget* target, int mask, int stencil,
                                                  float depth, float red, float green, float blue,
                                                  float alpha) {
  // A null target means the screen; its id goes into the record.
  if (target == nullptr) target = mScreen.get();
  GLES20Op::Clear record;
  record.mTarget = target->getId();
  record.mMask = mask;
  record.mStencil = stencil;
  record.mDepth = depth;
  record.mRed = red;
  record.mGreen = green;
  record.mBlue = blue;
  record.mAlpha = alpha;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!recording() || !addToQueue<OP_CLEAR>(std::move(record))) return;
  }
  // The target counts as clean only once the clear is queued.
  target->setDirty(false);
}

void* GLES20QueuedRenderBackend::mapVertexBuffer(VertexBuffer& buffer) {
  // On the GL thread the record would point at this frame after it returned.
  if (isGLThread() || buffer.isMapped()) return nullptr;
  // Creates and queues the buffer first, so the map record follows the create record in mCodes.
  if (buffer.getInGpuMem() != VertexBuffer::GPU_ISSUED) createVertexBuffer(buffer);
  if (buffer.getBufferHandle() == 0) return nullptr;
  void* result = nullptr;
  SmartPointer<Condition> done = new (std::nothrow) Condition();
  if (!done) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Needs a running GL thread, not just recording: without one the wait below would never end.
    if (mPhase != LIVE) return nullptr;
    GLES20Op::MapVertexBuffer record;
    record.mHandle = buffer.getBufferHandle();
    record.mIndexBuffer = buffer.getType() == VertexBuffer::TYPE_INDEX;
    // The GL thread writes its answer into this stack variable before the signal queued behind it
    // fires.
    record.mResult = &result;
    if (!addToQueue<OP_MAP_VERTEX_BUFFER>(std::move(record))) return nullptr;
    if (!addToQueue<OP_SIGNAL>(SmartPointer<Condition>(done))) {
      // Nothing to wait on: the queued map must not write here.
      mQueue_OP_MAP_VERTEX_BUFFER.back().mResult = nullptr;
      return nullptr;
    }
  }
  // Returns once the GL thread has run both the map and the signal after it.
  done->wait();
  if (result != nullptr) buffer.setMapped(true);
  return result;
}

bool GLES20QueuedRenderBackend::unmapVertexBuffer(VertexBuffer& buffer) {
  // Only a buffer marked mapped can be unmapped; the GL-thread and LIVE checks have the same
  // reasons as in mapVertexBuffer.
  if (isGLThread() || !buffer.isMapped()) return false;
  if (buffer.getInGpuMem() != VertexBuffer::GPU_ISSUED) createVertexBuffer(buffer);
  bool result = false;
  SmartPointer<Condition> done = new (std::nothrow) Condition();
  if (!done) return false;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mPhase != LIVE) return false;
    GLES20Op::UnmapVertexBuffer record;
    record.mHandle = buffer.getBufferHandle();
    record.mIndexBuffer = buffer.getType() == VertexBuffer::TYPE_INDEX;
    record.mResult = &result;
    if (!addToQueue<OP_UNMAP_VERTEX_BUFFER>(std::move(record))) return false;
    if (!addToQueue<OP_SIGNAL>(SmartPointer<Condition>(done))) {
      // Clears the pointer to the local result, as mapVertexBuffer does, because no wait will
      // follow.
      mQueue_OP_UNMAP_VERTEX_BUFFER.back().mResult = nullptr;
      return false;
    }
  }
  done->wait();
  // The buffer counts as unmapped whatever the GL thread answered.
  buffer.setMapped(false);
  return result;
}

// The condition fires once the GL thread reaches it, after every op queued before it; null when
// called on the GL thread, out of memory or not LIVE.
SmartPointer<Condition> GLES20QueuedRenderBackend::beginWaitCompletion() {
  if (isGLThread()) return nullptr;
  SmartPointer<Condition> condition = new (std::nothrow) Condition();
  if (!condition) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // Without a GL thread nobody would signal.
  if (mPhase != LIVE || !addToQueue<OP_SIGNAL>(SmartPointer<Condition>(condition))) return nullptr;
  return condition;
}

void GLES20QueuedRenderBackend::endWaitCompletion(const SmartPointer<Condition>& condition) {
  // A null condition returns at once, so a failed beginWaitCompletion does not block.
  if (condition && !isGLThread()) condition->wait();
}

void GLES20QueuedRenderBackend::waitCompletion() {
  // Blocks until every op queued so far has run.
  endWaitCompletion(beginWaitCompletion());
}

void GLES20QueuedRenderBackend::getTextureId(Texture& texture,
                                             const SmartPointer<GLES20AsyncResult>& result) {
  // Reserves and queues the texture name first, so the query follows it in mCodes.
  if (texture.getHandle() == 0) {
    const int handle = genTexture();
    if (handle == 0) return;
    texture.setHandle(this, handle);
  }
  GLES20Op::GetTextureId record;
  record.mHandle = texture.getHandle();
  record.mResult = result;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (recording()) addToQueue<OP_GET_TEXTURE_ID>(std::move(record));
}

void GLES20QueuedRenderBackend::getShaderProgramBinaryLength(
    ShaderProgram& program, const SmartPointer<GLES20AsyncResult>& result) {
  // A program not yet loaded is created first, and its record runs before this query.
  if (!program.isLoaded()) createShaderProgram(program);
  GLES20Op::ReadProgramBinaryLength record;
  record.mHandle = program.getId();
  record.mResult = result;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (recording()) addToQueue<OP_READ_PROGRAM_BINARY_LENGTH>(std::move(record));
}

void GLES20QueuedRenderBackend::getShaderProgramBinary(
    ShaderProgram& program, const SmartPointer<GLES20AsyncResult>& result) {
  if (!program.isLoaded()) createShaderProgram(program);
  GLES20Op::ReadProgramBinary record;
  record.mHandle = program.getId();
  record.mResult = result;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (recording()) addToQueue<OP_READ_PROGRAM_BINARY>(std::move(record));
}

bool GLES20QueuedRenderBackend::queueDraw(const SmartPointer<Draw>& draw) {
  if (!draw) return false;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording()) return false;
  // Marked pending before queueing; a failed queue undoes the mark.
  draw->addPending();
  if (addToQueue<OP_DRAW>(SmartPointer<Draw>(draw))) return true;
  draw->dropPending();
  return false;
}

void GLES20QueuedRenderBackend::purgeDraws() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // The codes stay queued, in step with their records; the GL thread skips
  // a cancelled draw unread.
  for (SmartPointer<Draw>& draw : mQueue_OP_DRAW) {
    if (draw) draw->dropPending();
    draw = nullptr;
  }
}

// Passes the data's Java object to _keepTextureDataRef on this backend's Java object; local
// references are freed after.
void GLES20QueuedRenderBackend::keepTextureData(const SmartPointer<TextureData>& data) {
  JNIEnv* env = data ? bootstrap::getEnv() : nullptr;
  if (env == nullptr || env->ExceptionCheck() || sJava.mKeep == nullptr) return;
  jobject self = getLocal();
  jobject object = data->getJavaImplLocal();
  if (self != nullptr && object != nullptr && !env->ExceptionCheck()) {
    env->CallVoidMethod(self, sJava.mKeep, object);
    env->ExceptionCheck();  // the checked VM wants the check before the next call
  }
  env->DeleteLocalRef(object);
  env->DeleteLocalRef(self);
}

void GLES20QueuedRenderBackend::releaseTextureData(const SmartPointer<TextureData>& data) {
  // Without a Java object for this backend there is no one to hand the data back to.
  if (!data || !hasJavaObject()) return;
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || env->ExceptionCheck() || sJava.mRelease == nullptr) return;
  jobject self = getLocal();
  jobject object = data->getJavaImplLocal();
  if (self != nullptr && object != nullptr && !env->ExceptionCheck()) {
    env->CallVoidMethod(self, sJava.mRelease, object);
  }
  env->DeleteLocalRef(object);
  env->DeleteLocalRef(self);
}

// Gives Java the address with one extra reference held; an address already lent out returns 0, so
// it is lent at most once at a time.
jlong GLES20QueuedRenderBackend::lendCondition(const SmartPointer<Condition>& condition) {
  if (!condition) return 0;
  std::lock_guard<std::mutex> lock(mLentMutex);
  if (!mLent.insert(condition.get()).second) return 0;
  condition->addRef();
  return static_cast<jlong>(reinterpret_cast<intptr_t>(condition.get()));
}

// Turns a lent address back into a counted pointer that takes over the reference held since
// lendCondition.
SmartPointer<Condition> GLES20QueuedRenderBackend::takeLentCondition(jlong address) {
  auto* condition = reinterpret_cast<Condition*>(static_cast<intptr_t>(address));
  std::lock_guard<std::mutex> lock(mLentMutex);
  // Only an address lent out and not yet taken back is ever dereferenced.
  if (address == 0 || mLent.erase(condition) == 0) return nullptr;
  SmartPointer<Condition> held = condition;
  condition->decRef();  // held keeps it alive
  return held;
}

// ---- GL thread ----

void GLES20QueuedRenderBackend::onSurfaceCreated() {
  // Marks this thread as the GL thread; blocking calls from it are refused after this.
  setGLThread();
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Set under the lock so application-thread checks of mPhase see it.
    mPhase = LIVE;
  }
  mOp.initSurface();
}

void GLES20QueuedRenderBackend::runFrame() {
  // Runs codes until a control runner returns false; record and delete ops always return true.
  if (!isGLThread() || mPhase != LIVE) return;
  for (;;) {
    int code = 0;
    // Tries without the lock first; only an empty queue takes the lock and waits for a wake from
    // addCode.
    if (!mCodes.dequeue(code)) {
      std::unique_lock<std::recursive_mutex> lock(mMutex);
      while (!mCodes.dequeue(code)) mWork.wait(lock);
    }
    // Exceptions raised by one op are caught before the next op runs.
    const bool more = runOp(code);
    catchJavaException();
    if (!more) return;
  }
}

// Record ops take the front record of their code's queue and run it only if one was there; delete
// ops pass the front handle of their type's queue, or 0, to mOp; control ops return their runner's
// result.
bool GLES20QueuedRenderBackend::runOp(int code) {
  switch (code) {
#define TAVRIN_OP_RUN_RECORD(name, type, runner)  \
  {                                               \
    type record{};                                \
    if (takeRecord<name>(record)) runner(record); \
    return true;                                  \
  }
#define TAVRIN_OP_RUN_DELETE(name, type, runner) \
  {                                              \
    int handle = 0;                              \
    mDeletes[type].dequeue(handle);              \
    mOp.runner(handle);                          \
    return true;                                 \
  }
#define TAVRIN_OP_RUN_CONTROL(name, type, runner) return runner();
#define TAVRIN_OP_RUN(kind, name, code, argument, runner) \
  case name:                                              \
    TAVRIN_OP_RUN_##kind(name, argument, runner)
    TAVRIN_GLES20_OPS(TAVRIN_OP_RUN)
#undef TAVRIN_OP_RUN
#undef TAVRIN_OP_RUN_CONTROL
#undef TAVRIN_OP_RUN_DELETE
#undef TAVRIN_OP_RUN_RECORD
    default:
      // An unknown code is skipped, and the loop goes on.
      return true;
  }
}

void GLES20QueuedRenderBackend::destroy() {
  // Only the GL thread can drain the queues and free GL memory.
  if (!isGLThread()) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // After this, new map, unmap and wait calls are refused, so no waiter is left behind once the
    // drain ends.
    mPhase = DESTROYED;
  }
  // What was queued before runs to the end: waiters are signalled, uploads
  // hand their texture data back.
  int code = 0;
  // runOp's result is ignored, so a control op cannot stop the drain.
  while (mCodes.dequeue(code)) {
    runOp(code);
    catchJavaException();
  }
  // Runs only after every queued op is done.
  mOp.releaseMemory();
}

void GLES20QueuedRenderBackend::runDraw(SmartPointer<Draw>& record) {
  // A purged draw is skipped unread.
  if (record) mOp.draw(record.get());
}

bool GLES20QueuedRenderBackend::runBeginFrame() {
  mOp.beginFrame();
  return true;
}

bool GLES20QueuedRenderBackend::runStop() {
  mOp.stop();
  return true;
}

void GLES20QueuedRenderBackend::runSignal(SmartPointer<Condition>& condition) {
  // Wakes the thread blocked in mapVertexBuffer, unmapVertexBuffer or endWaitCompletion.
  if (condition) condition->signal();
}

void GLES20QueuedRenderBackend::runCreateFrameBuffer(GLES20Op::CreateFrameBuffer& record) {
  mOp.createFrameBuffer(record);
  catchJavaException();
}

void GLES20QueuedRenderBackend::runCreateRenderBuffer(GLES20Op::CreateRenderBuffer& record) {
  mOp.createRenderBuffer(record);
}

void GLES20QueuedRenderBackend::runCreateTexture(GLES20Op::CreateTexture& record) {
  mOp.createTexture(record);
  // Caught first, because releaseTextureData returns early while an exception is pending.
  catchJavaException();
  // Balances the keepTextureData in createTexture.
  releaseTextureData(record.mData);
}

void GLES20QueuedRenderBackend::runResetTextureData(GLES20Op::ResetTextureData& record) {
  mOp.resetTextureData(record);
  // Balances the keepTextureData in resetTextureData.
  releaseTextureData(record.mData);
}

void GLES20QueuedRenderBackend::runCreateShaderProgram(GLES20Op::CreateShaderProgram& record) {
  mOp.createShaderProgram(record);
  catchJavaException();
}

void GLES20QueuedRenderBackend::runReadProgramBinaryLength(
    GLES20Op::ReadProgramBinaryLength& record) {
  mOp.readProgramBinaryLength(record);
  catchJavaException();
}

void GLES20QueuedRenderBackend::runReadProgramBinary(GLES20Op::ReadProgramBinary& record) {
  mOp.readProgramBinary(record);
  catchJavaException();
}

void GLES20QueuedRenderBackend::runGetTextureId(GLES20Op::GetTextureId& record) {
  mOp.getTextureId(record);
  catchJavaException();
}

// Only the first exception is kept as a global reference; later ones are cleared and dropped.
void GLES20QueuedRenderBackend::catchJavaException() {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || !env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  if (mJavaException == nullptr && thrown != nullptr) {
    mJavaException = static_cast<jthrowable>(env->NewGlobalRef(thrown));
  }
  env->DeleteLocalRef(thrown);
}

// Hands the kept exception over as a local reference and clears it, so each is reported once.
jthrowable GLES20QueuedRenderBackend::takeJavaException(JNIEnv* env) {
  if (env == nullptr || mJavaException == nullptr) return nullptr;
  auto local = static_cast<jthrowable>(env->NewLocalRef(mJavaException));
  env->DeleteGlobalRef(mJavaException);
  mJavaException = nullptr;
  return local;
}

// Frame buffers and render buffers.

GLES20Op::CreateFrameBuffer::BufferObject GLES20QueuedRenderBackend::createFrameBufferObject(
    const FrameBuffer::FrameBufferObject& attachment) {
  GLES20Op::CreateFrameBuffer::BufferObject object;
  if (const SmartPointer<Texture>& texture = attachment.getTexture()) {
    object.mHandle = texture->getHandle();
    object.mTargetOrWidth = texture->getTarget();
    object.mLevelOrHeight = attachment.getMipLevel();
    object.mPresent = true;
  } else if (const SmartPointer<RenderBuffer>& buffer = attachment.getRenderBuffer()) {
    // A render buffer without an id gets a client handle here.
    if (buffer->getId() == 0) {
      const int handle = mOp.genClientHandle(HandleLookup::HANDLE_RENDER_BUFFER);
      if (handle == 0) return object;
      buffer->setId(this, handle);
    }
    object.mHandle = buffer->getId();
    object.mTargetOrWidth = buffer->getWidth();
    object.mLevelOrHeight = buffer->getHeight();
    object.mFormat = buffer->getFormat();
    object.mRenderBuffer = true;
    object.mPresent = true;
  }
  return object;
}

void GLES20QueuedRenderBackend::createFrameBuffer(FrameBuffer& frameBuffer) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  // A framebuffer made again gives its old GL framebuffer back.
  if (frameBuffer.getId() != 0) {
    SmartPointer<RenderBackend> owner = frameBuffer.getBackend();
    if (owner) owner->deleteFrameBuffer(frameBuffer);
  }
  // An attached texture that was never created would leave the attachment empty.
  auto loadTexture = [this](const FrameBuffer::FrameBufferObject* attachment) {
    if (attachment != nullptr && attachment->getTexture() &&
        attachment->getTexture()->getHandle() == 0) {
      attachment->getTexture()->load(this);
    }
  };
  for (int i = 0; i < frameBuffer.getNbrColorBuffers(); ++i)
    loadTexture(frameBuffer.getColorBuffer(i));
  loadTexture(frameBuffer.getDepthBuffer().get());
  loadTexture(frameBuffer.getStencilBuffer().get());

  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording()) return;
  GLES20Op::CreateFrameBuffer record;
  for (int i = 0; i < frameBuffer.getNbrColorBuffers(); ++i) {
    const FrameBuffer::FrameBufferObject* attachment = frameBuffer.getColorBuffer(i);
    // A missing color attachment still takes its slot, so indices in mColors match the
    // framebuffer's.
    record.mColors.push_back(attachment != nullptr ? createFrameBufferObject(*attachment)
                                                   : GLES20Op::CreateFrameBuffer::BufferObject());
  }
  if (frameBuffer.getDepthBuffer()) {
    record.mDepth = createFrameBufferObject(*frameBuffer.getDepthBuffer());
  }
  if (frameBuffer.getStencilBuffer()) {
    record.mStencil = createFrameBufferObject(*frameBuffer.getStencilBuffer());
  }
  // The handle is drawn after the attachments, and a failure leaves the framebuffer without an id.
  const int handle = mOp.genClientHandle(HandleLookup::HANDLE_FRAME_BUFFER);
  if (handle == 0) return;
  frameBuffer.setId(this, handle);
  record.mHandle = handle;
  addToQueue<OP_CREATE_FRAME_BUFFER>(std::move(record));
}

void GLES20QueuedRenderBackend::deleteFrameBuffer(FrameBuffer& frameBuffer) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  pushDelete(HandleLookup::HANDLE_FRAME_BUFFER, OP_DELETE_FRAME_BUFFER, frameBuffer.getId());
  frameBuffer.setId(nullptr, 0);
}

void GLES20QueuedRenderBackend::createRenderBuffer(RenderBuffer& renderBuffer) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  // Each creation draws a new handle: the old one is given back first.
  renderBuffer.release();
  GLES20Op::CreateRenderBuffer record;
  record.mFormat = renderBuffer.getFormat();
  record.mWidth = renderBuffer.getWidth();
  record.mHeight = renderBuffer.getHeight();
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording()) return;
  const int handle = mOp.genClientHandle(HandleLookup::HANDLE_RENDER_BUFFER);
  if (handle == 0) return;
  renderBuffer.setId(this, handle);
  record.mHandle = handle;
  addToQueue<OP_CREATE_RENDER_BUFFER>(std::move(record));
}

void GLES20QueuedRenderBackend::deleteRenderBuffer(RenderBuffer& renderBuffer) {
  SmartPointer<GLES20QueuedRenderBackend> keep = this;
  pushDelete(HandleLookup::HANDLE_RENDER_BUFFER, OP_DELETE_RENDER_BUFFER, renderBuffer.getId());
  renderBuffer.setId(nullptr, 0);
}
