/*
 * Gives one lockable byte view over three kinds of storage chosen by mKind: a ByteBuffer, or a
 * Java float or short array held by a global reference. The factories create the object through
 * make and then call the matching init, which first releases any lock on earlier storage. lockPtr
 * and unlockPtr count nested locks. A ByteBuffer gets every lock and unlock forwarded to it. An
 * array is pinned once on the first lock and released with write-back on the last. realloc is
 * refused while any lock is held, and the destructor gives back every lock still open.
 */
#include "runtime/NativeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/bootstrap.h"

namespace {

// Null also with an exception pending, when most JNI calls must not be made.
JNIEnv* usableEnv() {
  JNIEnv* env = bootstrap::getEnv();
  return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

// Bytes per element for the array kinds; 0 for a ByteBuffer or an unknown kind, which callers read
// as "no array".
int elementBytes(int kind) {
  return kind == NativeBuffer::KIND_FLOAT_ARRAY   ? 4
         : kind == NativeBuffer::KIND_SHORT_ARRAY ? 2
                                                  : 0;
}

// Out of memory gives a null pointer instead of a thrown exception.
SmartPointer<NativeBuffer> make() {
  try {
    return new NativeBuffer();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A failed ByteBuffer allocation gives null, not a wrapper around nothing.
SmartPointer<NativeBuffer> wrapBuffer(const SmartPointer<ByteBuffer>& buffer) {
  return buffer ? NativeBuffer::wrapByteBuffer(buffer) : nullptr;
}

}  // namespace

NativeBuffer::~NativeBuffer() {
  // Outstanding locks are given back, so pinned array elements are written back and the
  // ByteBuffer's lock count is balanced.
  releaseLock();
}

SmartPointer<NativeBuffer> NativeBuffer::wrapByteBuffer(const SmartPointer<ByteBuffer>& buffer) {
  SmartPointer<NativeBuffer> result = make();
  if (result) result->init(buffer);
  return result;
}

SmartPointer<NativeBuffer> NativeBuffer::wrapFloatArray(jfloatArray array) {
  SmartPointer<NativeBuffer> result = make();
  if (result) result->init(array);
  return result;
}

SmartPointer<NativeBuffer> NativeBuffer::wrapShortArray(jshortArray array) {
  SmartPointer<NativeBuffer> result = make();
  if (result) result->init(array);
  return result;
}

SmartPointer<NativeBuffer> NativeBuffer::allocateByteBufferArray(int bytes) {
  return wrapBuffer(ByteBuffer::allocateArray(bytes));
}

SmartPointer<NativeBuffer> NativeBuffer::allocateByteBufferDirect(int bytes) {
  return wrapBuffer(ByteBuffer::allocateDirect(bytes));
}

SmartPointer<NativeBuffer> NativeBuffer::allocateByteBufferNative(int bytes) {
  return wrapBuffer(ByteBuffer::allocateNative(bytes));
}

// The wrapper takes its own global reference, so the local array is deleted here; a negative count
// is refused before any JNI call.
SmartPointer<NativeBuffer> NativeBuffer::allocateFloatArray(int count) {
  JNIEnv* env = usableEnv();
  if (env == nullptr || count < 0) return nullptr;
  jfloatArray array = env->NewFloatArray(count);
  if (array == nullptr) return nullptr;
  SmartPointer<NativeBuffer> result = wrapFloatArray(array);
  env->DeleteLocalRef(array);
  return result;
}

SmartPointer<NativeBuffer> NativeBuffer::allocateShortArray(int count) {
  JNIEnv* env = usableEnv();
  if (env == nullptr || count < 0) return nullptr;
  jshortArray array = env->NewShortArray(count);
  if (array == nullptr) return nullptr;
  SmartPointer<NativeBuffer> result = wrapShortArray(array);
  env->DeleteLocalRef(array);
  return result;
}

void NativeBuffer::releaseLock() {
  if (mLockCount > 0) {
    if (mKind == KIND_BYTE_BUFFER) {
      // ByteBuffer locks were forwarded one by one, so each counted lock is undone; an array was
      // pinned only once, so one release is enough.
      for (; mLockCount > 0 && mByteBuffer; --mLockCount) mByteBuffer->unlockPtr();
    } else if (JNIEnv* env = bootstrap::getEnv(); env != nullptr && !mArray.isNull()) {
      // Mode 0: the changes go back to the Java array.
      if (mKind == KIND_FLOAT_ARRAY) {
        env->ReleaseFloatArrayElements(static_cast<jfloatArray>(mArray.get()),
                                       static_cast<jfloat*>(mLockedPtr), 0);
      } else {
        env->ReleaseShortArrayElements(static_cast<jshortArray>(mArray.get()),
                                       static_cast<jshort*>(mLockedPtr), 0);
      }
    }
  }
  // Reset even when no environment could release the array.
  mLockedPtr = nullptr;
  mLockCount = 0;
}

void NativeBuffer::init(int kind) {
  // Locks on the old storage are released before switching, so none is left on storage this object
  // stops referencing.
  releaseLock();
  mKind = kind;
  mByteBuffer = nullptr;
  mArray.assign(nullptr);
}

void NativeBuffer::init(const SmartPointer<ByteBuffer>& buffer) {
  init(KIND_BYTE_BUFFER);
  mByteBuffer = buffer;
}

void NativeBuffer::init(jfloatArray array) {
  init(KIND_FLOAT_ARRAY);
  mArray.assign(array);
}

void NativeBuffer::init(jshortArray array) {
  init(KIND_SHORT_ARRAY);
  mArray.assign(array);
}

int NativeBuffer::getSize() const {
  if (mKind == KIND_BYTE_BUFFER) return mByteBuffer ? mByteBuffer->capacity() : 0;
  int bytes = elementBytes(mKind);
  JNIEnv* env = bootstrap::getEnv();
  if (bytes == 0 || mArray.isNull() || env == nullptr) return 0;
  int64_t size =
      static_cast<int64_t>(env->GetArrayLength(static_cast<jarray>(mArray.get()))) * bytes;
  // A byte count that does not fit an int is answered with whole elements that do.
  return static_cast<int>(std::min<int64_t>(size, INT32_MAX / bytes * bytes));
}

jfloatArray NativeBuffer::getFloatArray() const {
  // A local reference the caller deletes; null for the other kinds.
  return mKind == KIND_FLOAT_ARRAY ? static_cast<jfloatArray>(mArray.getLocal()) : nullptr;
}

jshortArray NativeBuffer::getShortArray() const {
  return mKind == KIND_SHORT_ARRAY ? static_cast<jshortArray>(mArray.getLocal()) : nullptr;
}

void* NativeBuffer::lockPtr() {
  if (mKind == KIND_BYTE_BUFFER) {
    void* pointer = mByteBuffer ? mByteBuffer->lockPtr() : nullptr;
    // Only successful locks are counted, keeping the count equal to what unlockPtr must undo.
    if (pointer != nullptr) ++mLockCount;
    return pointer;
  }
  if (elementBytes(mKind) == 0 || mArray.isNull()) return nullptr;
  if (mLockCount == 0) {
    JNIEnv* env = usableEnv();
    if (env == nullptr) return nullptr;
    if (mKind == KIND_FLOAT_ARRAY) {
      mLockedPtr = env->GetFloatArrayElements(static_cast<jfloatArray>(mArray.get()), nullptr);
    } else {
      mLockedPtr = env->GetShortArrayElements(static_cast<jshortArray>(mArray.get()), nullptr);
    }
    // The count stays 0, so the next call tries to pin again.
    if (mLockedPtr == nullptr) return nullptr;
  }
  ++mLockCount;
  return mLockedPtr;
}

void NativeBuffer::unlockPtr() {
  // Unlocks beyond the locks taken are ignored.
  if (mLockCount <= 0) return;
  if (mKind == KIND_BYTE_BUFFER) {
    if (mByteBuffer) mByteBuffer->unlockPtr();
    --mLockCount;
  } else if (mLockCount == 1) {
    // The last unlock of an array unpins it with write-back.
    releaseLock();
  } else {
    --mLockCount;
  }
}

void NativeBuffer::realloc(int bytes) {
  // Refused while locked, since a pointer already handed out would outlive its storage; asking for
  // the current size does nothing.
  if (bytes < 0 || mLockCount > 0 || bytes == getSize()) return;
  if (mKind == KIND_BYTE_BUFFER) {
    if (mByteBuffer) {
      mByteBuffer->realloc(bytes);
    } else {
      // A ByteBuffer-kind object with no buffer gets a new direct one.
      mByteBuffer = ByteBuffer::allocateDirect(bytes);
    }
    return;
  }
  int size = elementBytes(mKind);
  JNIEnv* env = usableEnv();
  if (size == 0 || env == nullptr) return;
  // Whole elements, counted in 64 bits so that the rounding cannot overflow.
  jsize count = static_cast<jsize>((static_cast<int64_t>(bytes) + size - 1) / size);
  // For example, 10 bytes of floats give (10 + 3) / 4 = 3 elements.
  jarray array = mKind == KIND_FLOAT_ARRAY ? static_cast<jarray>(env->NewFloatArray(count))
                                           : static_cast<jarray>(env->NewShortArray(count));
  if (array == nullptr) return;
  if (!mArray.isNull()) {
    auto* old = static_cast<jarray>(mArray.get());
    // The bytes asked for, not the whole last element: its tail stays 0.
    int64_t keep = std::min<int64_t>(static_cast<int64_t>(env->GetArrayLength(old)) * size, bytes);
    // With an old array of 5 floats and 10 bytes asked for, keep = min(20, 10) = 10: two floats
    // and half of the third are copied.
    if (keep > 0) {
      void* from = env->GetPrimitiveArrayCritical(old, nullptr);
      // The new array is only pinned once the old one is, and each pinned array is released.
      void* to = from ? env->GetPrimitiveArrayCritical(array, nullptr) : nullptr;
      if (to != nullptr) {
        std::memcpy(to, from, static_cast<size_t>(keep));
        env->ReleasePrimitiveArrayCritical(array, to, 0);
      }
      // The old array was only read, so JNI_ABORT skips writing it back.
      if (from != nullptr) env->ReleasePrimitiveArrayCritical(old, from, JNI_ABORT);
    }
  }
  // The buffer now holds the new array, and the old one loses this reference.
  mArray.assign(array);
  env->DeleteLocalRef(array);
}
