/*
 * Wraps byte storage shared between native code and java.nio buffers, with the ByteBuffer, Buffer
 * and ByteOrder members looked up once when the library loads and dropped when it is destroyed.
 * Each accessor branches on the mode: native storage (mLocal) answers from its own fields, a
 * direct buffer from its cached address and capacity, and an array-backed buffer through Java
 * calls or by locking its byte[]. Every Java call goes through javaEnv, so nothing runs before the
 * load or while an exception is pending, and such failures come back as 0, null or false. Locks
 * taken with lockPtr must be balanced by unlockPtr, since realloc refuses to run while any lock is
 * held, and the destructor releases a lock left over.
 */
#include "runtime/ByteBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

// java.nio, looked up once per load.
struct Nio {
  JClassRef mBuffer;
  JClassRef mByteBuffer;
  jmethodID mAllocateDirect;
  jmethodID mAllocate;
  jmethodID mHasArray;
  jmethodID mArray;
  jmethodID mArrayOffset;
  jmethodID mCapacity;
  jmethodID mPosition;
  jmethodID mSetPosition;
  jmethodID mLimit;
  jmethodID mSetLimit;
  jmethodID mOrder;
  jmethodID mSetOrder;
  jobject mOrders[3];  // ByteOrder objects for ORDER_BIG_ENDIAN, ORDER_LITTLE_ENDIAN, ORDER_NATIVE
};
// As a namespace-scope object it starts zero-initialized, so until onLoad runs every method ID and
// order is null, which the helpers below test before calling Java.
Nio sNio;

// Promotes the static field's value to a global reference so it outlives the local frame of
// onLoad. The local reference is deleted on every path, and null comes back when either the field
// or its value is missing.
jobject globalOrder(JNIEnv* env, jclass byteOrder, const char* field) {
  jfieldID id = env->GetStaticFieldID(byteOrder, field, "Ljava/nio/ByteOrder;");
  if (id == nullptr) return nullptr;
  jobject local = env->GetStaticObjectField(byteOrder, id);
  jobject global = local ? env->NewGlobalRef(local) : nullptr;
  env->DeleteLocalRef(local);
  return global;
}

// Stops at the first class that cannot be loaded. Since javaEnv tests mByteBuffer, a failure there
// turns off every Java path at once, while a missing method only nulls its own ID, which the
// helpers check.
void onLoad(JNIEnv* env) {
  if (env == nullptr || env->ExceptionCheck()) return;
  if (!sNio.mBuffer.load(env, "java/nio/Buffer")) return;
  if (!sNio.mByteBuffer.load(env, "java/nio/ByteBuffer")) return;
  jclass byteBuffer = sNio.mByteBuffer.get();
  sNio.mAllocateDirect =
      env->GetStaticMethodID(byteBuffer, "allocateDirect", "(I)Ljava/nio/ByteBuffer;");
  sNio.mAllocate = env->GetStaticMethodID(byteBuffer, "allocate", "(I)Ljava/nio/ByteBuffer;");
  sNio.mHasArray = sNio.mByteBuffer.method(env, "hasArray", "()Z");
  sNio.mArray = sNio.mByteBuffer.method(env, "array", "()[B");
  sNio.mArrayOffset = sNio.mByteBuffer.method(env, "arrayOffset", "()I");
  sNio.mOrder = sNio.mByteBuffer.method(env, "order", "()Ljava/nio/ByteOrder;");
  sNio.mSetOrder =
      sNio.mByteBuffer.method(env, "order", "(Ljava/nio/ByteOrder;)Ljava/nio/ByteBuffer;");
  sNio.mCapacity = sNio.mBuffer.method(env, "capacity", "()I");
  sNio.mPosition = sNio.mBuffer.method(env, "position", "()I");
  sNio.mSetPosition = sNio.mBuffer.method(env, "position", "(I)Ljava/nio/Buffer;");
  sNio.mLimit = sNio.mBuffer.method(env, "limit", "()I");
  sNio.mSetLimit = sNio.mBuffer.method(env, "limit", "(I)Ljava/nio/Buffer;");
  // A failed method lookup leaves NoSuchMethodError pending, so in that case the ByteOrder objects
  // are not looked up and stay null.
  if (env->ExceptionCheck()) return;
  jclass byteOrder = env->FindClass("java/nio/ByteOrder");
  if (byteOrder == nullptr) return;
  sNio.mOrders[ByteBuffer::ORDER_BIG_ENDIAN] = globalOrder(env, byteOrder, "BIG_ENDIAN");
  sNio.mOrders[ByteBuffer::ORDER_LITTLE_ENDIAN] = globalOrder(env, byteOrder, "LITTLE_ENDIAN");
  // The native order is not a static field but the answer of ByteOrder.nativeOrder(), so it is
  // fetched by a call and made global only when the call succeeded.
  jmethodID nativeOrder =
      env->GetStaticMethodID(byteOrder, "nativeOrder", "()Ljava/nio/ByteOrder;");
  if (nativeOrder != nullptr) {
    jobject local = env->CallStaticObjectMethod(byteOrder, nativeOrder);
    if (!env->ExceptionCheck() && local != nullptr) {
      sNio.mOrders[ByteBuffer::ORDER_NATIVE] = env->NewGlobalRef(local);
    }
    env->DeleteLocalRef(local);
  }
  env->DeleteLocalRef(byteOrder);
}

// Drops the class and order references, then resets sNio to a value-initialized Nio so every ID
// and order is null again until the next onLoad.
void onDestroy(JNIEnv* env) {
  sNio.mBuffer.release(env);
  sNio.mByteBuffer.release(env);
  for (jobject& order : sNio.mOrders) {
    if (env != nullptr && order != nullptr) env->DeleteGlobalRef(order);
  }
  Nio empty{};
  sNio = empty;
}

// The sum exists only to run both registrations during static initialization; nothing reads it.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// The environment for a Java call: null before the load, or while an
// exception is pending (no JNI call may be made then).
JNIEnv* javaEnv() {
  // The ByteBuffer class doubles as proof that onLoad ran.
  if (sNio.mByteBuffer.get() == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

// Answers 0 both when the call cannot be made and when it throws. The exception stays pending, so
// later javaEnv calls return null.
int callInt(jobject object, jmethodID method) {
  JNIEnv* env = javaEnv();
  if (env == nullptr || object == nullptr || method == nullptr) return 0;
  jint value = env->CallIntMethod(object, method);
  return env->ExceptionCheck() ? 0 : value;
}

// Calls a Java method answering an object that is not needed (the setters
// return their receiver).
void callDiscard(jobject object, jmethodID method, jvalue argument) {
  JNIEnv* env = javaEnv();
  if (env == nullptr || object == nullptr || method == nullptr) return;
  // CallObjectMethodA takes the single argument as a one-element jvalue array. The returned
  // receiver is a new local reference, deleted so repeated setter calls do not fill the local
  // frame.
  jobject result = env->CallObjectMethodA(object, method, &argument);
  if (!env->ExceptionCheck()) env->DeleteLocalRef(result);
}

// A new Java buffer from a static factory, or null (an OutOfMemoryError stays pending).
jobject newJavaBuffer(jmethodID factory, int n) {
  JNIEnv* env = javaEnv();
  if (env == nullptr || factory == nullptr || n < 0) return nullptr;
  jobject buffer = env->CallStaticObjectMethod(sNio.mByteBuffer.get(), factory, n);
  if (env->ExceptionCheck()) {
    env->DeleteLocalRef(buffer);
    return nullptr;
  }
  return buffer;
}

// Takes over a local reference: set keeps its own reference through mBuffer, and the local is
// deleted even when the wrapper cannot be allocated.
SmartPointer<ByteBuffer> wrapLocal(jobject local) {
  if (local == nullptr) return nullptr;
  SmartPointer<ByteBuffer> result;
  try {
    result = new ByteBuffer();
    result->set(local);
  } catch (const std::bad_alloc&) {
    result = nullptr;
  }
  // Uses bootstrap::getEnv rather than javaEnv, so the local is deleted even with an exception
  // pending, which DeleteLocalRef allows.
  if (JNIEnv* env = bootstrap::getEnv()) env->DeleteLocalRef(local);
  return result;
}

}  // namespace

ByteBuffer::~ByteBuffer() {
  // An array lock still held here would otherwise leave the array elements unreleased and their
  // changes not copied back.
  releaseLock();
}

SmartPointer<ByteBuffer> ByteBuffer::allocateDirect(int n) {
  return wrapLocal(newJavaBuffer(sNio.mAllocateDirect, n));
}

SmartPointer<ByteBuffer> ByteBuffer::allocateArray(int n) {
  return wrapLocal(newJavaBuffer(sNio.mAllocate, n));
}

// Native storage starts with position 0, limit n and ORDER_NATIVE, and needs no Java at all.
SmartPointer<ByteBuffer> ByteBuffer::allocateNative(int n) {
  if (n < 0) return nullptr;
  try {
    SmartPointer<ByteBuffer> result = new ByteBuffer();
    result->mLocal = new Buffer(n);
    result->mLimit = n;
    result->mPosition = 0;
    result->mOrder = ORDER_NATIVE;
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SmartPointer<ByteBuffer> ByteBuffer::fromJavaObject(jobject buffer) {
  JNIEnv* env = javaEnv();
  // IsInstanceOf also accepts subclasses of java.nio.ByteBuffer.
  if (env == nullptr || buffer == nullptr || !env->IsInstanceOf(buffer, sNio.mByteBuffer.get())) {
    return nullptr;
  }
  try {
    SmartPointer<ByteBuffer> result = new ByteBuffer();
    result->set(buffer);
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ByteBuffer::releaseLock() {
  // Only array-backed buffers hold JNI elements. mLockedPtr points past the array offset, so the
  // offset is subtracted to get back the pointer GetByteArrayElements gave. Mode 0 copies changes
  // back and frees the elements. For other modes only the count is reset.
  if (mLockCount > 0 && !mArray.isNull()) {
    if (JNIEnv* env = bootstrap::getEnv()) {
      jbyte* elements = static_cast<jbyte*>(mLockedPtr) - mArrayOffset;
      env->ReleaseByteArrayElements(static_cast<jbyteArray>(mArray.get()), elements, 0);
    }
  }
  mLockedPtr = nullptr;
  mLockCount = 0;
}

// Clears every mode first, so a ByteBuffer holding native storage loses it. The mode is then
// chosen: direct when JNI reports an address, otherwise array-backed when hasArray is true.
// Otherwise only mBuffer is held, and getPtr and lockPtr answer null. With no usable environment,
// the object ends up empty.
void ByteBuffer::set(jobject buffer) {
  releaseLock();
  mLocal = nullptr;
  mArray.assign(nullptr);
  mArrayOffset = 0;
  mBuffer.assign(nullptr);
  mDirectAddress = nullptr;
  mDirectCapacity = 0;
  JNIEnv* env = javaEnv();
  if (env == nullptr || buffer == nullptr) return;
  mBuffer.assign(buffer);
  if (void* address = env->GetDirectBufferAddress(buffer)) {
    // Fixed for the buffer's life: read once, not per access.
    mDirectAddress = address;
    // GetDirectBufferCapacity answers a jlong. Clamping keeps an error value of -1 at 0 and a huge
    // capacity within int.
    mDirectCapacity =
        static_cast<int>(std::clamp<jlong>(env->GetDirectBufferCapacity(buffer), 0, INT32_MAX));
    return;
  }
  jboolean hasArray = env->CallBooleanMethod(buffer, sNio.mHasArray);
  // A read-only heap buffer answers false to hasArray and stops here.
  if (env->ExceptionCheck() || !hasArray) return;
  jobject array = env->CallObjectMethod(buffer, sNio.mArray);
  // arrayOffset is asked only when array() did not throw.
  jint offset = env->ExceptionCheck() ? 0 : env->CallIntMethod(buffer, sNio.mArrayOffset);
  if (!env->ExceptionCheck() && array != nullptr) {
    mArray.assign(array);
    mArrayOffset = offset;
  }
  env->DeleteLocalRef(array);
}

bool ByteBuffer::isDirect() const {
  // Native storage reports false even though its bytes are reached without locking.
  return !mLocal && mDirectAddress != nullptr;
}

void* ByteBuffer::getPtr() const {
  return mLocal ? mLocal->getPtr() : mDirectAddress;
}

// For native and direct modes the pointer stays valid anyway, so the count only tracks nesting,
// and a null pointer takes no lock. For an array, the first lock fetches the elements and later
// locks share mLockedPtr. Two lockPtr calls followed by one unlockPtr leave it locked with count
// 1.
void* ByteBuffer::lockPtr() {
  if (mArray.isNull()) {
    void* pointer = getPtr();
    if (pointer != nullptr) ++mLockCount;
    return pointer;
  }
  if (mLockCount == 0) {
    JNIEnv* env = javaEnv();
    if (env == nullptr) return nullptr;
    jbyte* elements = env->GetByteArrayElements(static_cast<jbyteArray>(mArray.get()), nullptr);
    if (elements == nullptr) return nullptr;
    mLockedPtr = elements + mArrayOffset;
  }
  ++mLockCount;
  return mLockedPtr;
}

void ByteBuffer::unlockPtr() {
  if (mLockCount <= 0) return;
  // The last unlock goes through releaseLock, so the elements are released once and mLockedPtr is
  // cleared.
  if (mLockCount == 1) {
    releaseLock();
  } else {
    --mLockCount;
  }
}

int ByteBuffer::capacity() const {
  if (mLocal) return mLocal->getSize();
  if (mDirectAddress != nullptr) return mDirectCapacity;
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || mBuffer.isNull()) return 0;
  // GetDirectBufferCapacity answers -1 for a buffer that is not direct.
  jlong direct = env->GetDirectBufferCapacity(mBuffer.get());
  // A heap buffer has no direct capacity: ask Java.
  return direct >= 0 ? static_cast<int>(direct) : callInt(mBuffer.get(), sNio.mCapacity);
}

int ByteBuffer::position() const {
  // Without a Java buffer or environment, callInt makes both getters answer 0.
  return mLocal ? mPosition : callInt(mBuffer.get(), sNio.mPosition);
}

int ByteBuffer::limit() const {
  return mLocal ? mLimit : callInt(mBuffer.get(), sNio.mLimit);
}

// A Java buffer's order is compared by identity with the cached BIG_ENDIAN object. ORDER_NATIVE is
// returned only for native storage or when Java cannot be asked.
ByteBuffer::ByteOrder ByteBuffer::order() const {
  if (mLocal) return mOrder;
  JNIEnv* env = javaEnv();
  if (env == nullptr || mBuffer.isNull() || sNio.mOrder == nullptr) return ORDER_NATIVE;
  jobject order = env->CallObjectMethod(mBuffer.get(), sNio.mOrder);
  bool first = !env->ExceptionCheck() && env->IsSameObject(order, sNio.mOrders[ORDER_BIG_ENDIAN]);
  env->DeleteLocalRef(order);
  return first ? ORDER_BIG_ENDIAN : ORDER_LITTLE_ENDIAN;
}

void ByteBuffer::position(int position) {
  // Bounded by the current limit, so when both grow, set the limit first. With limit 10,
  // position(20) is ignored, and it is accepted after limit(30).
  if (position < 0 || position > limit()) return;
  if (mLocal) {
    mPosition = position;
  } else {
    jvalue argument;
    argument.i = position;
    callDiscard(mBuffer.get(), sNio.mSetPosition, argument);
  }
}

void ByteBuffer::limit(int limit) {
  // For native storage the position follows the cut, as java.nio's limit(int) does: limit(8) with
  // position 12 leaves position 8.
  if (limit < 0 || limit > capacity()) return;
  if (mLocal) {
    mLimit = limit;
    mPosition = std::min(mPosition, limit);
  } else {
    jvalue argument;
    argument.i = limit;
    callDiscard(mBuffer.get(), sNio.mSetLimit, argument);
  }
}

jobject ByteBuffer::javaOrder(ByteOrder order) {
  // The range test keeps any other enum value from indexing mOrders. A null entry makes
  // order(ByteOrder) ignore the call, native storage included.
  return order >= ORDER_BIG_ENDIAN && order <= ORDER_NATIVE ? sNio.mOrders[order] : nullptr;
}

void ByteBuffer::order(ByteOrder order) {
  jobject value = javaOrder(order);
  if (value == nullptr) return;
  if (mLocal) {
    mOrder = order;
  } else {
    jvalue argument;
    argument.l = value;
    callDiscard(mBuffer.get(), sNio.mSetOrder, argument);
  }
}

// Native storage is resized by Buffer::realloc. A Java buffer is replaced by a new one of the same
// kind, with the first keep bytes copied over. With capacity 100 and n 40, keep is 40 and the new
// buffer has position 0 and limit 40.
bool ByteBuffer::realloc(int n) {
  if (n < 0 || mLockCount > 0) return false;
  if (mLocal) {
    if (!mLocal->realloc(n)) return false;
    mLimit = std::min(mLimit, n);
    mPosition = std::min(mPosition, mLimit);
    return true;
  }
  JNIEnv* env = javaEnv();
  if (env == nullptr || mBuffer.isNull()) return false;
  // Size and order are read before set swaps buffers, because the new java.nio buffer starts
  // big-endian.
  int keep = std::min(capacity(), n);
  ByteOrder kept = order();
  // A non-null pointer here means direct mode, since native storage returned above.
  void* from = getPtr();
  jobject replacement;
  if (from != nullptr) {
    replacement = newJavaBuffer(sNio.mAllocateDirect, n);
    void* to = replacement ? env->GetDirectBufferAddress(replacement) : nullptr;
    if (to == nullptr) {
      env->DeleteLocalRef(replacement);
      return false;
    }
    if (keep > 0) std::memcpy(to, from, keep);
  } else if (!mArray.isNull()) {
    replacement = newJavaBuffer(sNio.mAllocate, n);
    auto array = static_cast<jarray>(replacement ? env->CallObjectMethod(replacement, sNio.mArray)
                                                 : nullptr);
    if (env->ExceptionCheck() || array == nullptr) {
      env->DeleteLocalRef(array);
      env->DeleteLocalRef(replacement);
      return false;
    }
    if (keep > 0) {
      auto old = static_cast<jarray>(mArray.get());
      // Both arrays are held critical at once with no other JNI call in between. The old one is
      // released with JNI_ABORT since it was only read, and the new one with 0 to keep the copy.
      // source + mArrayOffset starts at the old buffer's first byte, and a buffer from allocate
      // begins at offset 0.
      auto* source = static_cast<jbyte*>(env->GetPrimitiveArrayCritical(old, nullptr));
      auto* target =
          source ? static_cast<jbyte*>(env->GetPrimitiveArrayCritical(array, nullptr)) : nullptr;
      if (target != nullptr) {
        std::memcpy(target, source + mArrayOffset, keep);
        env->ReleasePrimitiveArrayCritical(array, target, 0);
      }
      if (source != nullptr) env->ReleasePrimitiveArrayCritical(old, source, JNI_ABORT);
    }
    env->DeleteLocalRef(array);
  } else {
    return false;  // a read-only heap buffer: its bytes cannot be reached
  }
  set(replacement);
  // set made its own reference through mBuffer, so the local goes, and order(kept) then applies
  // the saved order to the new buffer.
  env->DeleteLocalRef(replacement);
  order(kept);
  return true;
}

// const, yet it changes the mode in place through mutable fields. The native bytes are copied into
// a new direct buffer, then the limit, position and order are set on it.
jobject ByteBuffer::getLocal() const {
  if (mLocal) {
    JNIEnv* env = javaEnv();
    // Locked native bytes stay where they are until unlocked.
    if (env == nullptr || mLockCount > 0) return nullptr;
    jobject buffer = newJavaBuffer(sNio.mAllocateDirect, mLocal->getSize());
    void* to = buffer ? env->GetDirectBufferAddress(buffer) : nullptr;
    if (to == nullptr) {
      env->DeleteLocalRef(buffer);
      return nullptr;
    }
    if (mLocal->getSize() > 0) std::memcpy(to, mLocal->getPtr(), mLocal->getSize());
    jvalue argument;
    argument.i = mLimit;
    callDiscard(buffer, sNio.mSetLimit, argument);
    argument.i = mPosition;
    callDiscard(buffer, sNio.mSetPosition, argument);
    argument.l = javaOrder(mOrder);
    callDiscard(buffer, sNio.mSetOrder, argument);
    // One check covers all three setters: once one throws, callDiscard skips the rest. The new
    // buffer is then dropped and the native storage is kept.
    if (env->ExceptionCheck()) {
      env->DeleteLocalRef(buffer);
      return nullptr;
    }
    // From here the object is in direct mode. Dropping mLocal means pointers from earlier getPtr
    // calls no longer refer to this buffer's bytes.
    mBuffer.assign(buffer);
    mDirectAddress = to;
    mDirectCapacity = mLocal->getSize();
    mLocal = nullptr;
    return buffer;
  }
  return mBuffer.getLocal();
}
