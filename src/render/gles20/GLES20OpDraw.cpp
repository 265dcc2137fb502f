/*
 * Executes one queued Draw. runDraw resolves the texture, vertex, index, frame buffer and program
 * names, re-creating lost ones, then sets viewport, frame buffer and render state through
 * GLES20State, runs pending clears, loads uniforms through the program's loaders, points
 * attributes at their buffers and draws. Attributes over four components are spread over
 * consecutive locations by bindLargeAttribute. draw resets mInDraw and drops the pending count
 * whether or not anything was drawn.
 */
#include <cstdint>

#include "render/gles20/GLES20Op.h"

// The name is unused; bindUniforms copes with a null loader.
UniformAttributeLoader* GLES20Op::readUniformData(int location, int mapping, GLenum type, int count,
                                                  const char*) {
  return UniformAttributeLoader::create(*this, location, mapping, type, count);
}

void GLES20Op::bindUniforms(const Draw& draw, const ShaderProgramData& program) {
  for (const SmartPointer<UniformAttributeLoader>& loader : program.mLoaders) {
    if (loader) loader->load(draw);
  }
}

// Example: a GL_FLOAT_MAT3 at location 5 fed 9 float components uses locations 5, 6 and 7 with 3
// each, the offset stepping 12 bytes; 7 components give sizes 3, 3, 1 and the step stays a whole
// column. With no matching attribute the type counts as GL_FLOAT_MAT4, four locations of four.
uint32_t GLES20Op::bindLargeAttribute(int location, const ShaderProgramData& program,
                                      const Draw::AttribEntry& entry,
                                      const Draw::VertexBuffer* buffer) {
  GLenum type = GL_FLOAT_MAT4;
  for (const ShaderProgramData::AttributeData& attribute : program.mAttributes) {
    if (attribute.mLocation == location) {
      type = attribute.mType;
      break;
    }
  }
  int column = 4;
  switch (type) {
    case GL_FLOAT:
      column = 1;
      break;
    case GL_FLOAT_VEC2:
    case GL_FLOAT_MAT2:
      column = 2;
      break;
    case GL_FLOAT_VEC3:
    case GL_FLOAT_MAT3:
      column = 3;
      break;
    default:
      break;
  }
  const int locations = column;
  int componentSize = 4;
  if (entry.mType == GL_BYTE || entry.mType == GL_UNSIGNED_BYTE) componentSize = 1;
  if (entry.mType == GL_SHORT || entry.mType == GL_UNSIGNED_SHORT) componentSize = 2;
  const GLFunctions& gl = gl::api();
  uint32_t fed = 0;
  int remaining = entry.mComponents;
  intptr_t pointer = entry.mOffset;
  int at = location;
  for (int used = 0; used < locations; ++used, ++at) {
    if (remaining > 0) {
      const int size = remaining < column ? remaining : column;
      mState.enableAttribute(at);
      gl.glVertexAttribPointer(static_cast<GLuint>(at), size, static_cast<GLenum>(entry.mType),
                               GL_FALSE, buffer != nullptr ? buffer->mStride : 0,
                               reinterpret_cast<const void*>(pointer));
      // Locations from 32 up are fed but not tracked, so the stale pass in runDraw never turns
      // them off.
      if (at < 32) fed |= 1u << at;
      remaining -= size;
      pointer += static_cast<intptr_t>(column) * componentSize;
    } else {
      mState.disableAttribute(at);
    }
  }
  return fed;
}

// A null record is ignored; otherwise the pending count drops even when runDraw returned early.
void GLES20Op::draw(Draw* record) {
  if (record == nullptr) return;
  runDraw(*record);
  mState.mInDraw = false;
  record->dropPending();
}

bool GLES20Op::runDraw(const Draw& record) {
  // Names first: a re-creation binds its object, and done here it can unbind
  // nothing this draw has bound yet.
  for (const Draw::TextureBinding& texture : record.mTextures) {
    lookupOrRecreateHandle(texture.mHandle, HANDLE_TEXTURE);
  }
  // A missing buffer does not stop the viewport, state and clears below; only the draw itself is
  // skipped.
  bool drawable = true;
  // Parallel to mVertexBuffers and indexed by an attribute's mBufferIndex.
  mDrawBuffers.resize(record.mVertexBuffers.size());
  for (size_t i = 0; i < record.mVertexBuffers.size(); ++i) {
    const GLuint name =
        lookupOrRecreateHandle(record.mVertexBuffers[i].mHandle, HANDLE_VERTEX_BUFFER);
    mDrawBuffers[i] = name;
    // Without a name GL would take the offset for a client memory address.
    if (name == 0 || name == LOST) drawable = false;
  }
  GLuint indices = 0;
  if (record.mIndexBuffer > 0) {
    indices = lookupOrRecreateHandle(record.mIndexBuffer, HANDLE_VERTEX_BUFFER);
    if (indices == 0 || indices == LOST) drawable = false;
  }

  if (mState.mTextureUnits.empty()) mState.initTextureUnits();
  for (GLES20State::TextureUnitData& unit : mState.mTextureUnits) unit.mUsed = false;
  mState.mInDraw = true;
  const GLFunctions& gl = gl::api();

  mState.setViewport(record.mViewport[0], record.mViewport[1], record.mViewport[2],
                     record.mViewport[3]);
  GLuint frameBuffer = 0;
  if (record.mTarget != 0) {
    frameBuffer = lookupOrRecreateHandle(record.mTarget, HANDLE_FRAME_BUFFER);
    if (frameBuffer == LOST) frameBuffer = 0;
  }
  mState.bindFrameBuffer(frameBuffer);

  mDrawState.set(record.mStateMask, record.mState);
  mDrawState.applyGL(mState.mRenderState);

  const RenderState& current = mState.mRenderState;
  bool clearedTarget = false;
  // All three buffers are cleared with raw GL calls, so depth writes and scissoring are forced
  // only around glClear and put back, keeping the cache right; values the cache does not know are
  // left alone.
  if (record.mTargetDirty) {
    const bool depthOff =
        current.has(RenderState::DEPTH_MASK) && current.getValues().depthMask == 0;
    const bool scissor = current.has(RenderState::SCISSOR_TEST_ENABLED) &&
                         current.getFlag(RenderState::SCISSOR_TEST_ENABLED);
    if (depthOff) gl.glDepthMask(GL_TRUE);
    if (scissor) gl.glDisable(GL_SCISSOR_TEST);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (scissor) gl.glEnable(GL_SCISSOR_TEST);
    if (depthOff) gl.glDepthMask(GL_FALSE);
    clearedTarget = true;
  }
  // A numbered clear runs once per frame: with two draws on clearIndex 3, the first sets bit 3 and
  // clears with clearFlags, the second skips. After the target clear the slot is only marked; slot
  // 0 or above 31 never clears.
  if ((record.mStateMask >> RenderState::CLEAR) & 1u) {
    const int slot = record.mState.clearIndex;
    if (slot >= 1 && slot <= 31 && ((mClearedSlots >> slot) & 1u) == 0) {
      mClearedSlots |= 1u << slot;
      if (!clearedTarget) gl.glClear(record.mState.clearFlags);
    }
  }

  // Resolved only when the handle changes; a program that cannot be had leaves mLastProgramData
  // null, so later draws with it return early without another lookup.
  if (record.mProgram != mLastProgram) {
    const GLuint name = lookupOrRecreateHandle(record.mProgram, HANDLE_SHADER_PROGRAM);
    mLastProgramData = nullptr;
    if (name != 0 && name != LOST) {
      mState.useProgram(name);
      mLastProgramData = getProgramData(name);
    }
    mLastProgram = record.mProgram;
  }
  const ShaderProgramData* program = mLastProgramData;
  if (program == nullptr || !drawable) return false;

  bindUniforms(record, *program);

  uint32_t fed = 0;
  // Consecutive entries on one buffer bind it once.
  int boundBuffer = -1;  // the memo starts afresh per draw
  for (const Draw::AttribEntry& entry : record.mAttributes) {
    // Entries the program has no location for, or whose buffer index is out of range, are skipped.
    auto found = program->mAttributeLocations.find(entry.mMapping);
    if (found == program->mAttributeLocations.end()) continue;
    if (entry.mBufferIndex < 0 ||
        static_cast<size_t>(entry.mBufferIndex) >= record.mVertexBuffers.size()) {
      continue;
    }
    const int location = found->second;
    if (entry.mBufferIndex != boundBuffer) {
      mState.bindArrayBuffer(mDrawBuffers[static_cast<size_t>(entry.mBufferIndex)]);
      boundBuffer = entry.mBufferIndex;
    }
    const Draw::VertexBuffer& buffer =
        record.mVertexBuffers[static_cast<size_t>(entry.mBufferIndex)];
    if (entry.mComponents <= 4) {
      mState.enableAttribute(location);
      gl.glVertexAttribPointer(static_cast<GLuint>(location), entry.mComponents,
                               static_cast<GLenum>(entry.mType), GL_FALSE, buffer.mStride,
                               reinterpret_cast<const void*>(static_cast<intptr_t>(entry.mOffset)));
      if (location >= 0 && location < 32) fed |= 1u << location;
    } else {
      fed |= bindLargeAttribute(location, *program, entry, &buffer);
    }
  }
  // Arrays this draw does not feed go off, so none points at a deleted buffer.
  uint32_t stale = mState.mEnabledAttributes & ~fed;
  // Example: enabled 0b1011 and fed 0b0011 give stale 0b1000, so only location 3 goes off.
  for (int location = 0; stale != 0; ++location, stale >>= 1) {
    if (stale & 1u) mState.disableAttribute(location);
  }

  if (record.mIndexBuffer <= 0) {
    gl.glDrawArrays(static_cast<GLenum>(record.mMode), record.mFirst, record.mCount);
  } else {
    // Indices are 16-bit: mFirst 6 starts at byte offset 12.
    mState.bindElementArrayBuffer(indices);
    gl.glDrawElements(static_cast<GLenum>(record.mMode), record.mCount, GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(static_cast<intptr_t>(record.mFirst) * 2));
  }
  return true;
}
