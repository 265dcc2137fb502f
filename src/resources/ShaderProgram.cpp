#include "resources/ShaderProgram.h"

#include <cstring>

ShaderProgram::~ShaderProgram() {
  release();
  mEffect = nullptr;
}

void ShaderProgram::setBinary(const char* data, int length, int format) {
  if (length < 0 || (data == nullptr && length > 0) || !mBinary.realloc(length)) return;
  if (length > 0) std::memcpy(mBinary.getPtr(), data, static_cast<size_t>(length));
  mBinaryFormat = format;
  mHasBinary = true;
}

void ShaderProgram::load(const SmartPointer<RenderBackend>& backend) {
  if (!backend) return;
  // A second load would leave the first GPU program behind with nobody to delete it.
  release();
  mBackend = backend;
  backend->createShaderProgram(*this);
}

void ShaderProgram::setId(const SmartPointer<RenderBackend>& backend, int id) {
  mId = id;
  mBackend = backend;
}

void ShaderProgram::release() {
  // The delete may drop the backend's last other reference: keep it alive for the call.
  SmartPointer<RenderBackend> backend = mBackend;
  if (mId != 0 && backend) backend->deleteShaderProgram(*this);
  mId = 0;
  mBackend = nullptr;
}
