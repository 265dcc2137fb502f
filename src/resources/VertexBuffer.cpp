/*
 * Holds one vertex or index data block and marks it for upload. Every path that sets or drops data
 * goes through setData or allocate, and both end in setDataDirty, which sets the state to
 * GPU_PENDING and notifies VERTEX_DATA_CHANGED. The init overloads taking raw arrays first copy
 * them into a native-order direct buffer through copyToDirect. The backend and handle pair stored
 * by setBufferHandle decides whether setType may change the type, and lets the destructor ask that
 * backend to delete the GPU buffer.
 */
#include "resources/VertexBuffer.h"

#include <cstdint>
#include <cstring>

namespace {

// A direct buffer in native byte order holding a copy of bytes; null when it
// cannot be made.
SmartPointer<NativeBuffer> copyToDirect(const void* data, int64_t bytes) {
  // The size must fit allocateDirect's int. For example, a count of 2^30 floats gives 2^32 bytes,
  // which is over INT32_MAX, so the answer is null.
  if (bytes < 0 || bytes > INT32_MAX) return nullptr;
  SmartPointer<ByteBuffer> buffer = ByteBuffer::allocateDirect(static_cast<int>(bytes));
  if (!buffer) return nullptr;
  buffer->order(ByteBuffer::ORDER_NATIVE);
  void* to = buffer->getPtr();
  // A zero-byte copy skips the pointer checks, so an empty array still gives an empty block, even
  // when data is null.
  if (bytes > 0) {
    if (to == nullptr || data == nullptr) return nullptr;
    std::memcpy(to, data, static_cast<size_t>(bytes));
  }
  return NativeBuffer::wrapByteBuffer(buffer);
}

}  // namespace

VertexBuffer::~VertexBuffer() {
  // Handle 0 means no backend issued a GPU buffer, so there is nothing to delete.
  if (mHandle != 0 && mBackend) {
    // The delete clears our link to the backend, which may be its last reference.
    SmartPointer<RenderBackend> backend = mBackend;
    backend->deleteVertexBuffer(*this);
  }
}

void VertexBuffer::allocate(int type, int precision, int size) {
  if (size < 0) return;
  mType = type;
  mPrecision = precision;
  mAllocatedSize = size;
  // With the block dropped, getSize reports size instead.
  mData = nullptr;
  setDataDirty();
}

void VertexBuffer::init(int precision, const SmartPointer<ByteBuffer>& bytes) {
  SmartPointer<NativeBuffer> data = bytes ? NativeBuffer::wrapByteBuffer(bytes) : nullptr;
  // A byte buffer that cannot be wrapped leaves everything unchanged. A null one clears the data
  // block.
  if (bytes && !data) return;
  setData(data, precision);
}

void VertexBuffer::init(const short* data, int count) {
  // The byte count is computed in 64 bits, so it cannot overflow. A negative count gives negative
  // bytes, which copyToDirect rejects.
  SmartPointer<NativeBuffer> block = copyToDirect(data, static_cast<int64_t>(count) * 2);
  if (block) setData(block, GL_UNSIGNED_SHORT);
}

void VertexBuffer::init(const float* data, int count) {
  SmartPointer<NativeBuffer> block = copyToDirect(data, static_cast<int64_t>(count) * 4);
  if (block) setData(block, GL_FLOAT);
}

void VertexBuffer::setFloatData(const SmartPointer<NativeBuffer>& data) {
  setData(data, GL_FLOAT);
}

void VertexBuffer::setShortData(const SmartPointer<NativeBuffer>& data) {
  setData(data, GL_UNSIGNED_SHORT);
}

void VertexBuffer::setData(const SmartPointer<NativeBuffer>& data, int precision) {
  mData = data;
  mPrecision = precision;
  setDataDirty();
}

void VertexBuffer::setDataDirty() {
  // This is unconditional, unlike flagForGpuMem, so even an issued upload is done again.
  mInGpuMem = GPU_PENDING;
  notifyChange(VERTEX_DATA_CHANGED);
}

void VertexBuffer::flagForGpuMem() {
  // A pending or issued buffer stays as it is, and no change is notified.
  if (mInGpuMem != GPU_NEVER) return;
  mInGpuMem = GPU_PENDING;
  notifyChange(VERTEX_DATA_CHANGED);
}

void VertexBuffer::setType(int type) {
  // The same type is always accepted. A different type is accepted only before a handle exists.
  if (type != mType && mHandle != 0) return;
  mType = type;
}

int VertexBuffer::getSize() const {
  return mData ? mData->getSize() : mAllocatedSize;
}

void VertexBuffer::setBufferHandle(const SmartPointer<RenderBackend>& backend, int handle) {
  mBackend = backend;
  mHandle = handle;
}
