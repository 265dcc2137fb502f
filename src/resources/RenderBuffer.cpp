#include "resources/RenderBuffer.h"

RenderBuffer::~RenderBuffer() {
  release();
}

void RenderBuffer::setId(const SmartPointer<RenderBackend>& backend, int id) {
  mId = id;
  mBackend = backend;
}

void RenderBuffer::release() {
  // The delete may drop the backend's last other reference: keep it alive for the call.
  SmartPointer<RenderBackend> backend = mBackend;
  if (mId != 0 && backend) backend->deleteRenderBuffer(*this);
  mId = 0;
  mBackend = nullptr;
}
