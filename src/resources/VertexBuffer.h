#pragma once

#include <GLES2/gl2.h>

#include "render/RenderBackend.h"
#include "runtime/ByteBuffer.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeBuffer.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// One block of vertex or index data in native memory, with the handle of its
// GPU copy. New data only marks the buffer (inGpuMem 1, VERTEX_DATA_CHANGED);
// the backend uploads it when it next records a draw of a mesh that holds it.
// Built and changed on the application thread.
class VertexBuffer : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(VertexBuffer)

  enum Type { TYPE_VERTEX = 0, TYPE_INDEX = 1 };
  // Upload states of getInGpuMem().
  enum GpuState { GPU_NEVER = 0, GPU_PENDING = 1, GPU_ISSUED = 2 };

  VertexBuffer() = default;
  // Asks the backend that issued the handle to delete the GPU buffer.
  ~VertexBuffer() override;

  // No data block: the backend allocates size bytes on upload. A negative
  // size changes nothing.
  void allocate(int type, int precision, int size);
  // Wraps the byte buffer as the data block.
  void init(int precision, const SmartPointer<ByteBuffer>& bytes);
  // Copies into a new direct buffer in native byte order. Nothing changes for
  // a negative count or when the buffer cannot be made.
  void init(const short* data, int count);
  void init(const float* data, int count);
  void setFloatData(const SmartPointer<NativeBuffer>& data);
  void setShortData(const SmartPointer<NativeBuffer>& data);

  // Must be uploaded again.
  void setDataDirty();
  // Must be uploaded, unless it was flagged before.
  void flagForGpuMem();

  // A buffer with a handle keeps its type: the GPU buffer was made for it.
  void setType(int type);
  int getType() const { return mType; }

  const SmartPointer<NativeBuffer>& getBuffer() const { return mData; }
  int getPrecision() const { return mPrecision; }
  // The data block's size in bytes, or the allocated size without one.
  int getSize() const;

  int getInGpuMem() const { return mInGpuMem; }
  void setInGpuMem(int state) { mInGpuMem = state; }
  int getBufferHandle() const { return mHandle; }
  const SmartPointer<RenderBackend>& getBackend() const { return mBackend; }
  // The backend stores itself with the handle it issued; (null, 0) clears both.
  void setBufferHandle(const SmartPointer<RenderBackend>& backend, int handle);
  bool isMapped() const { return mMapped; }
  void setMapped(bool mapped) { mMapped = mapped; }

 private:
  void setData(const SmartPointer<NativeBuffer>& data, int precision);

  SmartPointer<NativeBuffer> mData;
  SmartPointer<RenderBackend> mBackend;
  int mType = TYPE_VERTEX;
  int mHandle = 0;
  int mInGpuMem = GPU_NEVER;
  int mPrecision = GL_FLOAT;
  int mAllocatedSize = 0;
  bool mMapped = false;
};
