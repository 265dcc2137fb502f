#pragma once

#include <jni.h>

#include "runtime/ByteBuffer.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// The data container Java sees (util.NativeBuffer): a float[], a short[] or a
// ByteBuffer, chosen by its kind. Used by one thread at a time.
class NativeBuffer : public NativeClass {
  TAVRIN_NATIVE_CLASS(NativeBuffer)

  enum Kind { KIND_NONE = -1, KIND_FLOAT_ARRAY = 0, KIND_SHORT_ARRAY = 1, KIND_BYTE_BUFFER = 2 };

  NativeBuffer() = default;
  ~NativeBuffer() override;

  // Null when memory is short; a Java allocation that fails leaves the VM's
  // OutOfMemoryError pending.
  static SmartPointer<NativeBuffer> wrapByteBuffer(const SmartPointer<ByteBuffer>& buffer);
  static SmartPointer<NativeBuffer> wrapFloatArray(jfloatArray array);
  static SmartPointer<NativeBuffer> wrapShortArray(jshortArray array);
  static SmartPointer<NativeBuffer> allocateByteBufferArray(int bytes);
  static SmartPointer<NativeBuffer> allocateByteBufferDirect(int bytes);
  static SmartPointer<NativeBuffer> allocateByteBufferNative(int bytes);
  static SmartPointer<NativeBuffer> allocateFloatArray(int count);
  static SmartPointer<NativeBuffer> allocateShortArray(int count);

  // Each replaces the previous storage (releasing a lock still taken).
  void init(int kind);
  void init(const SmartPointer<ByteBuffer>& buffer);
  void init(jfloatArray array);
  void init(jshortArray array);

  int getKind() const { return mKind; }
  // In bytes; 0 without storage.
  int getSize() const;
  // The held array of the kind asked for, as a new local reference; null for
  // another kind.
  jfloatArray getFloatArray() const;
  jshortArray getShortArray() const;
  const SmartPointer<ByteBuffer>& getByteBuffer() const { return mByteBuffer; }

  // The bytes, locked; nested locks share them and the last unlock copies an
  // array's bytes back. Null without storage.
  void* lockPtr();
  void unlockPtr();

  // Resizes to the given number of bytes, keeping the first min(old, new).
  // An array grows to whole elements (new ones are 0); a byte-buffer kind
  // without a buffer gets a direct one. Nothing changes for a negative size,
  // while locked, or when the new storage cannot be made.
  void realloc(int bytes);

 private:
  void releaseLock();
  void replaceArray(jarray array, int kind);

  JavaObject mArray;
  SmartPointer<ByteBuffer> mByteBuffer;
  void* mLockedPtr = nullptr;
  int mLockCount = 0;
  int mKind = KIND_NONE;
};
