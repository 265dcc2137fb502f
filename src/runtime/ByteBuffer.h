#pragma once

#include <jni.h>

#include "runtime/Buffer.h"
#include "runtime/JavaObject.h"
#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"

// Bytes shared with Java, in one of three modes:
// - direct: a Java direct buffer, whose bytes native code reaches at once;
// - array-backed: a Java heap buffer and its byte[], reached by locking;
// - native: plain native bytes with their own position, limit and order, which
//   become a direct Java buffer the first time Java asks for them (getLocal).
// A ByteBuffer is used by one thread at a time.
class ByteBuffer : public ObjectBase {
 public:
  // 0 and 1 are the fixed orders of java.nio.ByteOrder, 2 is the platform's.
  enum ByteOrder { ORDER_BIG_ENDIAN = 0, ORDER_LITTLE_ENDIAN = 1, ORDER_NATIVE = 2 };

  ByteBuffer() = default;
  ~ByteBuffer() override;

  // Null when the Java buffer (or the native bytes) cannot be made; a failed
  // Java allocation leaves the VM's OutOfMemoryError pending.
  static SmartPointer<ByteBuffer> allocateDirect(int n);
  static SmartPointer<ByteBuffer> allocateArray(int n);
  static SmartPointer<ByteBuffer> allocateNative(int n);
  // Wraps an existing java.nio.ByteBuffer; null (or another kind of object) gives null.
  static SmartPointer<ByteBuffer> fromJavaObject(jobject buffer);

  // Drops what was held (releasing a lock still taken) and holds the Java buffer.
  void set(jobject buffer);

  bool isNative() const { return static_cast<bool>(mLocal); }
  bool isDirect() const;
  bool isArrayBacked() const { return !mArray.isNull(); }

  // The bytes without locking: native storage or a direct buffer's address;
  // null for a heap buffer.
  void* getPtr() const;
  // The bytes of any mode, locking a heap buffer's array (nested locks share
  // it). Null when the bytes cannot be reached (a read-only heap buffer).
  void* lockPtr();
  // The last unlock copies a heap buffer's bytes back to its array.
  void unlockPtr();

  // In bytes; 0 without storage.
  int capacity() const;
  int position() const;
  int limit() const;
  ByteOrder order() const;
  // Values outside 0..limit (position), 0..capacity (limit) or the three
  // orders are ignored. A limit below the position moves the position to it.
  void position(int position);
  void limit(int limit);
  void order(ByteOrder order);

  // Resizes to n bytes keeping the first min(capacity, n), the byte order
  // too. A Java buffer is replaced by a new one of the same kind (position 0,
  // limit n); native storage keeps position and limit, cut to the new size.
  // False, with nothing changed, for a negative size, while locked, for bytes
  // that cannot be reached, or when memory is short.
  bool realloc(int n);

  // A new local reference to the Java buffer. Native storage is first turned
  // into a direct Java buffer with the same bytes, position, limit and order,
  // and is dropped. Null without storage, when the buffer cannot be made, and
  // for native storage that is locked (its address must stay valid).
  jobject getLocal() const;

 private:
  void releaseLock();
  static jobject javaOrder(ByteOrder order);

  mutable JavaObject mBuffer;
  JavaObject mArray;
  mutable int mLimit = 0;
  mutable int mPosition = 0;
  void* mLockedPtr = nullptr;
  int mLockCount = 0;
  mutable ByteOrder mOrder = ORDER_NATIVE;
  mutable SmartPointer<Buffer> mLocal;
  // Where a heap buffer's bytes begin in its array (a slice starts inside it).
  int mArrayOffset = 0;
  // A direct buffer's address and capacity, fixed for its life; null and 0
  // for other modes.
  mutable void* mDirectAddress = nullptr;
  mutable int mDirectCapacity = 0;
};
