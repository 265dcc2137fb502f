/*
 * Binds the Java NativeBuffer's native methods to a NativeBuffer object. Each entry point finds
 * the receiver's native object through its peer and forwards the call to it; a null or closed peer
 * makes the call do nothing, return null or return 0. The method table is queued from a static
 * initialiser and registered later by the library's load hook.
 */
#include "runtime/NativeBuffer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(NativeBuffer, "com/brindlewaxen/tavrin/util/NativeBuffer");

namespace {

void JNICALL reallocBytes(JNIEnv* env, jobject self, jint bytes) {
  if (NativeBuffer* buffer = natives::self<NativeBuffer>(env, self)) buffer->realloc(bytes);
}

void JNICALL initByteBuffer(JNIEnv* env, jobject self, jobject byteBuffer) {
  if (NativeBuffer* buffer = natives::self<NativeBuffer>(env, self)) {
    buffer->init(ByteBuffer::fromJavaObject(byteBuffer));
  }
}

void JNICALL initFloats(JNIEnv* env, jobject self, jfloatArray array) {
  if (NativeBuffer* buffer = natives::self<NativeBuffer>(env, self)) buffer->init(array);
}

void JNICALL initShorts(JNIEnv* env, jobject self, jshortArray array) {
  if (NativeBuffer* buffer = natives::self<NativeBuffer>(env, self)) buffer->init(array);
}

void JNICALL initKind(JNIEnv* env, jobject self, jint kind) {
  if (NativeBuffer* buffer = natives::self<NativeBuffer>(env, self)) buffer->init(kind);
}

jshortArray JNICALL getShortArray(JNIEnv* env, jobject self) {
  NativeBuffer* buffer = natives::self<NativeBuffer>(env, self);
  return buffer != nullptr ? buffer->getShortArray() : nullptr;
}

jfloatArray JNICALL getFloatArray(JNIEnv* env, jobject self) {
  NativeBuffer* buffer = natives::self<NativeBuffer>(env, self);
  return buffer != nullptr ? buffer->getFloatArray() : nullptr;
}

jobject JNICALL getByteBuffer(JNIEnv* env, jobject self) {
  NativeBuffer* buffer = natives::self<NativeBuffer>(env, self);
  // Only KIND_BYTE_BUFFER hands out a buffer here; the float and short kinds have their own
  // getters, which return null for any other kind.
  if (buffer == nullptr || buffer->getKind() != NativeBuffer::KIND_BYTE_BUFFER) return nullptr;
  const SmartPointer<ByteBuffer>& bytes = buffer->getByteBuffer();
  // A byte-buffer kind set by init(int) alone may still have no buffer, and that also gives Java
  // null.
  return bytes ? bytes->getLocal() : nullptr;
}

jint JNICALL getSize(JNIEnv* env, jobject self) {
  NativeBuffer* buffer = natives::self<NativeBuffer>(env, self);
  return buffer != nullptr ? buffer->getSize() : 0;
}

// The init overloads share one Java name and are told apart only by their JNI signatures; alloc()J
// is the shared static allocator that creates the native object owning the peer's reference.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<NativeBuffer>),
    TAVRIN_METHOD("realloc", "(I)V", reallocBytes),
    TAVRIN_METHOD("init", "(Ljava/nio/ByteBuffer;)V", initByteBuffer),
    TAVRIN_METHOD("init", "([F)V", initFloats),
    TAVRIN_METHOD("init", "([S)V", initShorts),
    TAVRIN_METHOD("init", "(I)V", initKind),
    TAVRIN_METHOD("getShortArray", "()[S", getShortArray),
    TAVRIN_METHOD("getFloatArray", "()[F", getFloatArray),
    TAVRIN_METHOD("getByteBuffer", "()Ljava/nio/ByteBuffer;", getByteBuffer),
    TAVRIN_METHOD("getSize", "()I", getSize),
};

// Evaluated during static initialisation, so the table is queued before JNI_OnLoad registers it;
// the value itself is never read.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/util/NativeBuffer", kMethods);

}  // namespace
