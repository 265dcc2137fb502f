/*
 * Maps client handles to GL names, one table per handle type, and keeps each handle's last
 * creation record. initSurface marks every name LOST but keeps the records; lookupOrRecreateHandle
 * then replays a record through the matching create method, which maps the new name and stores the
 * record again. forgetHandles drops names and records alike, so nothing can come back afterwards.
 * clear runs one clear through the render state cache, forcing full writes and restoring the
 * values the cache knew.
 */
#include "render/gles20/GLES20Op.h"

#include "render/RenderState.h"

GLES20Op::GLES20Op() = default;

GLES20Op::~GLES20Op() = default;

// True for a LOST name too, since only the key is checked; an out-of-range type answers false.
bool GLES20Op::hasHandle(int handle, int type) const {
  return type >= 0 && type < HANDLE_TYPES && mHandles[type].count(handle) != 0;
}

GLuint GLES20Op::lookupHandle(int handle, int type) const {
  if (type < 0 || type >= HANDLE_TYPES) return 0;
  auto it = mHandles[type].find(handle);
  return it != mHandles[type].end() ? it->second : 0;
}

void GLES20Op::mapHandle(int handle, GLuint name, int type) {
  if (type >= 0 && type < HANDLE_TYPES) mHandles[type][handle] = name;
}

// Without its record the handle can no longer be re-created. The default branch is
// HANDLE_RENDER_BUFFER, the only type left after the range check.
void GLES20Op::removeHandle(int handle, int type) {
  if (type < 0 || type >= HANDLE_TYPES) return;
  mHandles[type].erase(handle);
  switch (type) {
    case HANDLE_VERTEX_BUFFER:
      mVertexBufferRecords.erase(handle);
      break;
    case HANDLE_TEXTURE:
      mTextureRecords.erase(handle);
      break;
    case HANDLE_SHADER_PROGRAM:
      mProgramRecords.erase(handle);
      break;
    case HANDLE_FRAME_BUFFER:
      mFrameBufferRecords.erase(handle);
      break;
    default:
      mRenderBufferRecords.erase(handle);
      break;
  }
}

namespace {

// The record of a handle, copied out: the creation it feeds rewrites the entry.
template <class Record>
bool takeCopy(const std::unordered_map<int, Record>& table, int handle, Record& out) {
  auto it = table.find(handle);
  if (it == table.end()) return false;
  out = it->second;
  return true;
}

}  // namespace

// Only LOST triggers re-creation; an unknown handle gives 0 at once. Example: after initSurface
// texture handle 7 maps to LOST; its record is copied and createTexture maps a new name, which is
// read below.
GLuint GLES20Op::lookupOrRecreateHandle(int handle, int type) {
  GLuint name = lookupHandle(handle, type);
  if (name != LOST) return name;
  switch (type) {
    case HANDLE_VERTEX_BUFFER: {
      CreateVertexBuffer record;
      if (!takeCopy(mVertexBufferRecords, handle, record)) return 0;
      createVertexBuffer(record);
      break;
    }
    case HANDLE_TEXTURE: {
      CreateTexture record;
      if (!takeCopy(mTextureRecords, handle, record)) return 0;
      createTexture(record);
      break;
    }
    case HANDLE_SHADER_PROGRAM: {
      CreateShaderProgram record;
      if (!takeCopy(mProgramRecords, handle, record)) return 0;
      createShaderProgram(record);
      break;
    }
    case HANDLE_FRAME_BUFFER: {
      CreateFrameBuffer record;
      if (!takeCopy(mFrameBufferRecords, handle, record)) return 0;
      createFrameBuffer(record);
      break;
    }
    case HANDLE_RENDER_BUFFER: {
      CreateRenderBuffer record;
      if (!takeCopy(mRenderBufferRecords, handle, record)) return 0;
      createRenderBuffer(record);
      break;
    }
    default:
      return 0;
  }
  // Read again, since the create method wrote the new name through mapHandle.
  name = lookupHandle(handle, type);
  // A re-creation that failed (a program that no longer links) stays lost.
  return name == LOST ? 0 : name;
}

GLuint GLES20Op::bindFrameBufferOf(int target) {
  GLuint name = target == 0 ? 0 : lookupOrRecreateHandle(target, HANDLE_FRAME_BUFFER);
  mState.bindFrameBuffer(name);
  return name;
}

void GLES20Op::clear(const Clear& record) {
  bindFrameBufferOf(record.mTarget);
  // Other bits are dropped; with none of the three left the target is still bound but nothing is
  // cleared.
  const int mask =
      record.mMask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (mask == 0) return;
  RenderState& current = mState.mRenderState;
  // The clear values of the named buffers only: a colour clear keeps the
  // depth and stencil clear values of earlier clears.
  RenderState values;
  if (mask & GL_COLOR_BUFFER_BIT) {
    values.setClearColor(record.mRed, record.mGreen, record.mBlue, record.mAlpha);
  }
  if (mask & GL_DEPTH_BUFFER_BIT) values.setClearDepth(record.mDepth);
  if (mask & GL_STENCIL_BUFFER_BIT) values.setClearStencil(record.mStencil);
  // Each named buffer is cleared whole: writes on, no scissor box. What the
  // cache knew before is put back afterwards.
  RenderState restore;
  // restore is filled before whole is applied, as was refers into the cache and would then read
  // the forced values. A value the cache did not know gets no restore entry and keeps the forced
  // setting.
  const RenderState::Values& was = current.getValues();
  RenderState whole;
  // Scissoring goes off for every clear, whatever the mask; the stencil mask is never touched.
  whole.setScissorTestEnabled(false);
  if (current.has(RenderState::SCISSOR_TEST_ENABLED)) {
    restore.setScissorTestEnabled(current.getScissorTestEnabled());
  }
  if (mask & GL_COLOR_BUFFER_BIT) {
    whole.setColorMask(true, true, true, true);
    if (current.has(RenderState::COLOR_MASK)) {
      restore.setColorMask(was.colorMask[0] != 0, was.colorMask[1] != 0, was.colorMask[2] != 0,
                           was.colorMask[3] != 0);
    }
  }
  if (mask & GL_DEPTH_BUFFER_BIT) {
    whole.setDepthMask(true);
    if (current.has(RenderState::DEPTH_MASK)) restore.setDepthMask(was.depthMask != 0);
  }
  values.applyGL(current);
  whole.applyGL(current);
  gl::api().glClear(static_cast<GLbitfield>(mask));
  restore.applyGL(current);
}

void GLES20Op::setCustomUniform(const Draw::SetCustomUniform& record) {
  mCustomUniforms[record.mMapping] = record;
}

// The pointer stays valid until releaseMemory clears the map.
const Draw::SetCustomUniform* GLES20Op::getCustomUniform(int mapping) const {
  auto it = mCustomUniforms.find(mapping);
  return it != mCustomUniforms.end() ? &it->second : nullptr;
}

// Zeroing the slot mask lets each clear slot in runDraw run again.
void GLES20Op::setStateDirty() {
  mClearedSlots = 0;
  mState.clear();
}

// Names become LOST, not erased, so records survive. Program data is keyed by the old GL names and
// goes; mLastProgram is reset so the next draw looks its program up again, re-creating it.
void GLES20Op::initSurface() {
  setStateDirty();
  for (auto& table : mHandles) {
    for (auto& entry : table) entry.second = LOST;
  }
  mProgramData.clear();
  mLastProgram = -1;
  mLastProgramData = nullptr;
  mState.initTextureUnits();
  mState.detectWorkarounds();
}

// No GL calls; with the records gone a handle used later gives 0.
void GLES20Op::forgetHandles() {
  for (auto& table : mHandles) table.clear();
  mProgramData.clear();
  mLastProgram = -1;
  mLastProgramData = nullptr;
  mVertexBufferRecords.clear();
  mTextureRecords.clear();
  mProgramRecords.clear();
  mFrameBufferRecords.clear();
  mRenderBufferRecords.clear();
}

// Unlike releaseMemory, custom uniforms, the loader context and the state cache stay.
void GLES20Op::stop() {
  forgetHandles();
}

void GLES20Op::releaseMemory() {
  forgetHandles();
  mCustomUniforms.clear();
  mLoaderContext = nullptr;
  mState.clear();
}

// 0 for a type outside the enum.
size_t GLES20Op::getRecreationCount(int type) const {
  switch (type) {
    case HANDLE_VERTEX_BUFFER:
      return mVertexBufferRecords.size();
    case HANDLE_TEXTURE:
      return mTextureRecords.size();
    case HANDLE_SHADER_PROGRAM:
      return mProgramRecords.size();
    case HANDLE_FRAME_BUFFER:
      return mFrameBufferRecords.size();
    case HANDLE_RENDER_BUFFER:
      return mRenderBufferRecords.size();
    default:
      return 0;
  }
}
