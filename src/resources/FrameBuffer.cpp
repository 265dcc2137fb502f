#include "resources/FrameBuffer.h"

#include <new>

FrameBuffer::~FrameBuffer() {
  release();
  mColorBuffers.clear();
  mDepthBuffer = nullptr;
  mStencilBuffer = nullptr;
}

void FrameBuffer::create(const SmartPointer<RenderBackend>& backend) {
  if (!backend) return;
  // Every creation makes a new handle: the old one would be left behind with nobody to delete it.
  release();
  mBackend = backend;
  backend->createFrameBuffer(*this);
}

void FrameBuffer::release() {
  // The delete may drop the backend's last other reference: keep it alive for the call.
  SmartPointer<RenderBackend> backend = mBackend;
  if (mId != 0 && backend) backend->deleteFrameBuffer(*this);
  mId = 0;
  mBackend = nullptr;
}

void FrameBuffer::setId(const SmartPointer<RenderBackend>& backend, int id) {
  mId = id;
  mBackend = backend;
}

void FrameBuffer::addColorBuffer(const SmartPointer<Texture>& texture, int mipLevel) {
  if (texture) addColorBuffer(new (std::nothrow) FrameBufferObject(texture, mipLevel));
}

void FrameBuffer::addColorBuffer(const SmartPointer<RenderBuffer>& renderBuffer, int mipLevel) {
  if (renderBuffer) addColorBuffer(new (std::nothrow) FrameBufferObject(renderBuffer, mipLevel));
}

void FrameBuffer::addColorBuffer(FrameBufferObject* attachment) {
  // Held before the push, so that a failed push frees it.
  SmartPointer<FrameBufferObject> held = attachment;
  if (!held) return;
  try {
    mColorBuffers.push_back(held);
  } catch (const std::bad_alloc&) {
    // no room for one more attachment: the list stays as it was
  }
}

void FrameBuffer::setDepthBuffer(const SmartPointer<Texture>& texture) {
  mDepthBuffer = texture ? new (std::nothrow) FrameBufferObject(texture, 0) : nullptr;
}

void FrameBuffer::setDepthBuffer(const SmartPointer<RenderBuffer>& renderBuffer) {
  mDepthBuffer = renderBuffer ? new (std::nothrow) FrameBufferObject(renderBuffer, 0) : nullptr;
}

void FrameBuffer::setStencilBuffer(const SmartPointer<RenderBuffer>& renderBuffer) {
  mStencilBuffer = renderBuffer ? new (std::nothrow) FrameBufferObject(renderBuffer, 0) : nullptr;
}

FrameBuffer::FrameBufferObject* FrameBuffer::getColorBuffer(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mColorBuffers.size()) return nullptr;
  return mColorBuffers[static_cast<size_t>(index)].get();
}
