/*
 * Binds the native methods of the Java geometry.VertexBuffer class to a VertexBuffer peer. Each
 * entry looks up the peer first, and when there is none it does nothing or answers null, false or
 * 0. Data arrives three ways: Java direct buffers are wrapped as they are, Java arrays are copied
 * into new native-order direct buffers by copyArray, and a NativeBuffer peer is used directly.
 * Each then reaches the peer through setFloatData, setShortData or init, which marks it for
 * upload. The table is registered when sRegistered is initialized as this unit loads.
 */
#include "math/JavaMath.h"
#include "resources/VertexBuffer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(VertexBuffer, "com/brindlewaxen/tavrin/geometry/VertexBuffer");

namespace {

VertexBuffer* buffer(JNIEnv* env, jobject self) {
  return natives::self<VertexBuffer>(env, self);
}

// A new direct buffer in native order with a copy of the array's elements
// (bytes per element given); null when the array is null or the buffer
// cannot be made (an OutOfMemoryError may then be pending).
SmartPointer<ByteBuffer> copyArray(JNIEnv* env, jarray array, int elementBytes) {
  // With an exception already pending no JNI work is done, so that exception reaches Java
  // unchanged.
  if (array == nullptr || env->ExceptionCheck()) return nullptr;
  jsize length = env->GetArrayLength(array);
  // The product is taken in 64 bits because jsize times 4 can pass INT32_MAX. For example, 600
  // million floats make 2.4e9 bytes, which gives null.
  int64_t bytes = static_cast<int64_t>(length) * elementBytes;
  if (bytes > INT32_MAX) return nullptr;
  SmartPointer<ByteBuffer> copy = ByteBuffer::allocateDirect(static_cast<int>(bytes));
  if (!copy) return nullptr;
  copy->order(ByteBuffer::ORDER_NATIVE);
  void* to = copy->getPtr();
  // An empty array still gives an empty buffer, without needing a pointer.
  if (length > 0 && to == nullptr) return nullptr;
  if (length > 0) {
    // elementBytes must match the array's type: 4 reads a float array, 2 a short array, and any
    // other value a byte array.
    switch (elementBytes) {
      case 4:
        env->GetFloatArrayRegion(static_cast<jfloatArray>(array), 0, length,
                                 static_cast<jfloat*>(to));
        break;
      case 2:
        env->GetShortArrayRegion(static_cast<jshortArray>(array), 0, length,
                                 static_cast<jshort*>(to));
        break;
      default:
        env->GetByteArrayRegion(static_cast<jbyteArray>(array), 0, length, static_cast<jbyte*>(to));
        break;
    }
  }
  // If the region copy raised an exception, the partly filled buffer is discarded.
  return env->ExceptionCheck() ? nullptr : copy;
}

SmartPointer<NativeBuffer> wrap(const SmartPointer<ByteBuffer>& bytes) {
  return bytes ? NativeBuffer::wrapByteBuffer(bytes) : nullptr;
}

// A Java direct buffer as a data block; null for anything else, whose bytes
// the backend could not reach later.
SmartPointer<NativeBuffer> directBlock(JNIEnv* env, jobject javaBuffer) {
  if (javaBuffer == nullptr || env->ExceptionCheck()) return nullptr;
  SmartPointer<ByteBuffer> bytes = ByteBuffer::fromJavaObject(javaBuffer);
  // A ByteBuffer that fromJavaObject cannot produce also gives null.
  return bytes && bytes->isDirect() ? wrap(bytes) : nullptr;
}

jboolean JNICALL isLoaded(JNIEnv* env, jobject self) {
  VertexBuffer* b = buffer(env, self);
  // This means only that a backend has issued a handle. The current data may still be pending
  // upload.
  return b != nullptr && b->getBufferHandle() != 0 ? JNI_TRUE : JNI_FALSE;
}

void JNICALL allocate(JNIEnv* env, jobject self, jint type, jint precision, jint size) {
  if (VertexBuffer* b = buffer(env, self)) b->allocate(type, precision, size);
}

void JNICALL setFloatData(JNIEnv* env, jobject self, jobject javaBuffer) {
  VertexBuffer* b = buffer(env, self);
  if (b == nullptr) return;
  // A null or non-direct buffer is ignored and the current data stays.
  if (SmartPointer<NativeBuffer> block = directBlock(env, javaBuffer)) b->setFloatData(block);
}

void JNICALL setShortData(JNIEnv* env, jobject self, jobject javaBuffer) {
  VertexBuffer* b = buffer(env, self);
  if (b == nullptr) return;
  if (SmartPointer<NativeBuffer> block = directBlock(env, javaBuffer)) b->setShortData(block);
}

void JNICALL initFloats(JNIEnv* env, jobject self, jfloatArray data) {
  VertexBuffer* b = buffer(env, self);
  if (b == nullptr) return;
  // Precision is fixed at GL_FLOAT here. A null array or a failed copy leaves the data unchanged.
  if (SmartPointer<NativeBuffer> block = wrap(copyArray(env, data, 4))) b->setFloatData(block);
}

void JNICALL initShorts(JNIEnv* env, jobject self, jshortArray data) {
  VertexBuffer* b = buffer(env, self);
  if (b == nullptr) return;
  if (SmartPointer<NativeBuffer> block = wrap(copyArray(env, data, 2))) b->setShortData(block);
}

void JNICALL initBytes(JNIEnv* env, jobject self, jint precision, jbyteArray data) {
  VertexBuffer* b = buffer(env, self);
  if (b == nullptr) return;
  // Unlike the float and short paths, the precision comes from the Java caller and goes through
  // init.
  if (SmartPointer<ByteBuffer> bytes = copyArray(env, data, 1)) b->init(precision, bytes);
}

jobject JNICALL getBuffer(JNIEnv* env, jobject self) {
  VertexBuffer* b = buffer(env, self);
  if (b == nullptr || !b->getBuffer()) return nullptr;
  const NativeBuffer& block = *b->getBuffer();
  // Only a block backed by a ByteBuffer has a Java ByteBuffer to hand back. Any other kind gives
  // null.
  if (block.getKind() != NativeBuffer::KIND_BYTE_BUFFER || !block.getByteBuffer()) return nullptr;
  return block.getByteBuffer()->getLocal();
}

jobject JNICALL getNativeBuffer(JNIEnv* env, jobject self) {
  VertexBuffer* b = buffer(env, self);
  return b != nullptr ? natives::toJava(b->getBuffer()) : nullptr;
}

void JNICALL setNativeBufferFloatData(JNIEnv* env, jobject self, jobject block) {
  VertexBuffer* b = buffer(env, self);
  NativeBuffer* data = javamath::peer<NativeBuffer>(env, block);
  // The peer is always stored with GL_FLOAT precision. A missing peer on either side changes
  // nothing.
  if (b != nullptr && data != nullptr) b->setFloatData(data);
}

jint JNICALL getPrecision(JNIEnv* env, jobject self) {
  VertexBuffer* b = buffer(env, self);
  // Answers 0 without a peer. Note that 0 is not a GL precision constant.
  return b != nullptr ? b->getPrecision() : 0;
}

jint JNICALL getSize(JNIEnv* env, jobject self) {
  VertexBuffer* b = buffer(env, self);
  return b != nullptr ? b->getSize() : 0;
}

jint JNICALL getType(JNIEnv* env, jobject self) {
  VertexBuffer* b = buffer(env, self);
  return b != nullptr ? b->getType() : 0;
}

void JNICALL setType(JNIEnv* env, jobject self, jint type) {
  if (VertexBuffer* b = buffer(env, self)) b->setType(type);
}

void JNICALL setDataDirty(JNIEnv* env, jobject self) {
  if (VertexBuffer* b = buffer(env, self)) b->setDataDirty();
}

// Names and signatures must match the Java declarations. The three init overloads differ only in
// signature.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<VertexBuffer>),
    TAVRIN_METHOD("isLoaded", "()Z", isLoaded),
    TAVRIN_METHOD("_allocate", "(III)V", allocate),
    TAVRIN_METHOD("_setFloatData", "(Ljava/nio/ByteBuffer;)V", setFloatData),
    TAVRIN_METHOD("_setShortData", "(Ljava/nio/ByteBuffer;)V", setShortData),
    TAVRIN_METHOD("init", "([F)V", initFloats),
    TAVRIN_METHOD("init", "([S)V", initShorts),
    TAVRIN_METHOD("init", "(I[B)V", initBytes),
    TAVRIN_METHOD("getBuffer", "()Ljava/nio/ByteBuffer;", getBuffer),
    TAVRIN_METHOD("getNativeBuffer", "()Lcom/brindlewaxen/tavrin/util/NativeBuffer;",
                  getNativeBuffer),
    TAVRIN_METHOD("setNativeBufferFloatData", "(Lcom/brindlewaxen/tavrin/util/NativeBuffer;)V",
                  setNativeBufferFloatData),
    TAVRIN_METHOD("_getPrecision", "()I", getPrecision),
    TAVRIN_METHOD("getSize", "()I", getSize),
    TAVRIN_METHOD("_getType", "()I", getType),
    TAVRIN_METHOD("_setType", "(I)V", setType),
    TAVRIN_METHOD("setDataDirty", "()V", setDataDirty),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/geometry/VertexBuffer", kMethods);

}  // namespace
