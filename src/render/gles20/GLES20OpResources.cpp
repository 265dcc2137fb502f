// The executor's vertex buffer, texture, frame buffer and render buffer work.
#include "render/gles20/GLES20Op.h"

// Index buffers use the element array binding, others the array binding, both through the state
// cache.
void GLES20Op::bindBuffer(bool indexBuffer, GLuint name) {
  if (indexBuffer) {
    mState.bindElementArrayBuffer(name);
  } else {
    mState.bindArrayBuffer(name);
  }
}

void GLES20Op::createVertexBuffer(const CreateVertexBuffer& record) {
  if (record.mHandle == 0) return;
  const GLFunctions& gl = gl::api();
  // A live name is reused and its storage replaced; an unknown or LOST handle gets a fresh one.
  GLuint name = lookupHandle(record.mHandle, HANDLE_VERTEX_BUFFER);
  if (name == 0 || name == LOST) {
    name = 0;
    gl.glGenBuffers(1, &name);
    mapHandle(record.mHandle, name, HANDLE_VERTEX_BUFFER);
  }
  bindBuffer(record.mIndexBuffer, name);
  const GLenum target = record.mIndexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
  if (record.mData) {
    // Uploads the smaller of the data size and mSize: 100 recorded bytes with mSize 64 upload 64.
    const int size =
        record.mData->getSize() < record.mSize ? record.mData->getSize() : record.mSize;
    if (size > 0) gl.glBufferData(target, size, record.mData->getPtr(), GL_STATIC_DRAW);
  } else if (record.mSize > 0) {
    gl.glBufferData(target, record.mSize, nullptr, GL_DYNAMIC_DRAW);
  }
  // Only mData is recorded, so contents written through mapVertexBuffer are not replayed on
  // re-creation.
  mVertexBufferRecords[record.mHandle] = record;
}

void GLES20Op::deleteVertexBuffer(int handle) {
  GLuint name = lookupHandle(handle, HANDLE_VERTEX_BUFFER);
  if (name != 0 && name != LOST) {
    // The cache forgets the name so no binding it tracks points at a deleted buffer.
    mState.forgetBuffer(name);
    gl::api().glDeleteBuffers(1, &name);
  }
  removeHandle(handle, HANDLE_VERTEX_BUFFER);
}

void GLES20Op::mapVertexBuffer(const MapVertexBuffer& record) {
  // The result is reset to null first so every early return reports no mapping.
  if (record.mResult == nullptr) return;
  *record.mResult = nullptr;
  if (mState.mWorkarounds.mNoMapBuffer) return;
  // GL refuses to map a buffer without storage (GL_INVALID_OPERATION).
  auto it = mVertexBufferRecords.find(record.mHandle);
  if (it == mVertexBufferRecords.end() || it->second.mSize <= 0) return;
  // A LOST buffer is re-created, uploading its recorded data, before the write-only map.
  GLuint name = lookupOrRecreateHandle(record.mHandle, HANDLE_VERTEX_BUFFER);
  if (name == 0) return;
  bindBuffer(record.mIndexBuffer, name);
  *record.mResult = gl::api().glMapBufferOES(
      record.mIndexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
}

void GLES20Op::unmapVertexBuffer(const UnmapVertexBuffer& record) {
  // false is written first so each early return reports a failed unmap.
  if (record.mResult == nullptr) return;
  *record.mResult = false;
  if (mState.mWorkarounds.mNoMapBuffer) return;
  GLuint name = lookupOrRecreateHandle(record.mHandle, HANDLE_VERTEX_BUFFER);
  if (name == 0) return;
  bindBuffer(record.mIndexBuffer, name);
  *record.mResult = gl::api().glUnmapBufferOES(record.mIndexBuffer ? GL_ELEMENT_ARRAY_BUFFER
                                                                   : GL_ARRAY_BUFFER) != GL_FALSE;
}

// The cache entry for the new name is reset, so nothing kept under that name before applies.
void GLES20Op::genTexture(int handle) {
  if (handle == 0) return;
  GLuint name = 0;
  gl::api().glGenTextures(1, &name);
  mState.textureData(name) = GLES20State::TextureData();
  mapHandle(handle, name, HANDLE_TEXTURE);
}

void GLES20Op::createTexture(const CreateTexture& record) {
  if (record.mHandle == 0) return;
  GLuint name = lookupHandle(record.mHandle, HANDLE_TEXTURE);
  // An unknown or LOST handle gets a fresh name here; a live one is reloaded in place.
  if (name == LOST || name == 0) {
    genTexture(record.mHandle);
    name = lookupHandle(record.mHandle, HANDLE_TEXTURE);
  }
  // Made on first use and dropped by releaseMemory.
  if (!mLoaderContext) mLoaderContext = new TextureLoaderContext();
  if (record.mData) {
    mLoaderContext->loadTexture(*record.mData, &mState, static_cast<int>(name), record.mTarget,
                                record.mFormat, record.mWidth, record.mHeight, record.mTexelType,
                                record.mCompressed);
  }
  // Stored even without data, in which case re-creation yields a texture with no uploaded image.
  mTextureRecords[record.mHandle] = record;
  if (record.mGenerateMipmap) {
    const GLenum target = static_cast<GLenum>(record.mTarget);
    // The texture is bound on a unit the cache chooses, since glGenerateMipmap works on the bound
    // texture.
    mState.bindTexture(mState.chooseTextureUnit(target, name), target, name);
    gl::api().glGenerateMipmap(target);
  }
}

// Only the stored record changes; the GL texture keeps its image until a re-creation loads the new
// data. An unknown handle is ignored.
void GLES20Op::resetTextureData(const ResetTextureData& record) {
  auto it = mTextureRecords.find(record.mHandle);
  if (it != mTextureRecords.end()) it->second.mData = record.mData;
}

void GLES20Op::deleteTexture(int handle) {
  // Handle 0 or an unknown handle: nothing happens. A LOST name is not passed to GL, only dropped.
  if (handle == 0 || !hasHandle(handle, HANDLE_TEXTURE)) return;
  GLuint name = lookupHandle(handle, HANDLE_TEXTURE);
  if (name != 0 && name != LOST) {
    mState.forgetTexture(name);
    gl::api().glDeleteTextures(1, &name);
  }
  removeHandle(handle, HANDLE_TEXTURE);
}

void GLES20Op::getTextureId(const GetTextureId& record) {
  GLuint name = lookupHandle(record.mHandle, HANDLE_TEXTURE);
  // A LOST texture gets a fresh, empty name through genTexture, not its record; an unknown handle
  // answers 0. The name is made even when no result is attached.
  if (name == LOST) {
    genTexture(record.mHandle);
    name = lookupHandle(record.mHandle, HANDLE_TEXTURE);
  }
  if (!record.mResult) return;
  const int value = static_cast<int>(name);
  const int zero = 0;
  // Part 0 the name, part 1 zero.
  record.mResult->writeResult(0, reinterpret_cast<const char*>(&value), 4);
  record.mResult->writeResult(1, reinterpret_cast<const char*>(&zero), 4);
}

void GLES20Op::createRenderBuffer(const CreateRenderBuffer& record) {
  if (record.mHandle == 0) return;
  const GLFunctions& gl = gl::api();
  // A new name every call, even if the handle already maps to one.
  GLuint name = 0;
  gl.glGenRenderbuffers(1, &name);
  // Bound with a direct GL call, not through mState.
  gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
  gl.glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(record.mFormat), record.mWidth,
                           record.mHeight);
  mapHandle(record.mHandle, name, HANDLE_RENDER_BUFFER);
  mRenderBufferRecords[record.mHandle] = record;
}

void GLES20Op::deleteRenderBuffer(int handle) {
  GLuint name = lookupHandle(handle, HANDLE_RENDER_BUFFER);
  if (name != 0 && name != LOST) gl::api().glDeleteRenderbuffers(1, &name);
  removeHandle(handle, HANDLE_RENDER_BUFFER);
}

void GLES20Op::createFrameBuffer(const CreateFrameBuffer& record) {
  if (record.mHandle == 0) return;
  // Always a fresh name; it is bound through the cache so the attachments below go to it.
  GLuint name = 0;
  gl::api().glGenFramebuffers(1, &name);
  mapHandle(record.mHandle, name, HANDLE_FRAME_BUFFER);
  mState.bindFrameBuffer(name);
  for (size_t i = 0; i < record.mColors.size(); ++i) {
    if (record.mColors[i].mPresent) {
      // Colour entry i goes to GL_COLOR_ATTACHMENT0 + i; absent entries leave gaps.
      createBufferObject(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), record.mColors[i]);
    }
  }
  if (record.mDepth.mPresent) createBufferObject(GL_DEPTH_ATTACHMENT, record.mDepth);
  if (record.mStencil.mPresent) createBufferObject(GL_STENCIL_ATTACHMENT, record.mStencil);
  // The attachments may have re-created a texture, which binds nothing but
  // textures: the frame buffer is still the bound one.
  mState.bindFrameBuffer(name);
  mFrameBufferRecords[record.mHandle] = record;
}

void GLES20Op::createBufferObject(GLenum attachment,
                                  const CreateFrameBuffer::BufferObject& object) {
  const GLFunctions& gl = gl::api();
  if (object.mRenderBuffer) {
    // An unknown render buffer is made from the object's own format and size; a LOST one is
    // re-created below from its record.
    if (!hasHandle(object.mHandle, HANDLE_RENDER_BUFFER)) {
      CreateRenderBuffer record;
      record.mHandle = object.mHandle;
      record.mFormat = object.mFormat;
      record.mWidth = object.mTargetOrWidth;
      record.mHeight = object.mLevelOrHeight;
      createRenderBuffer(record);
    }
    GLuint name = lookupOrRecreateHandle(object.mHandle, HANDLE_RENDER_BUFFER);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
  } else {
    // An unknown texture answers 0, which leaves this attachment point empty.
    GLuint name = lookupOrRecreateHandle(object.mHandle, HANDLE_TEXTURE);
    GLenum target = static_cast<GLenum>(object.mTargetOrWidth);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, name, object.mLevelOrHeight);
  }
}

void GLES20Op::deleteFrameBuffer(int handle) {
  GLuint name = lookupHandle(handle, HANDLE_FRAME_BUFFER);
  if (name != 0 && name != LOST) {
    // The cache forgets the name before GL deletes it.
    mState.forgetFrameBuffer(name);
    gl::api().glDeleteFramebuffers(1, &name);
  }
  removeHandle(handle, HANDLE_FRAME_BUFFER);
}
