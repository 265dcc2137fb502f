#include <cstdint>

#include "runtime/BufferCopy.h"
#include "runtime/JClassRef.h"
#include "runtime/Natives.h"

// The static copy routines of util.BufferUtil: elements between a direct byte
// buffer and a Java array, the bytes of each element kept or reversed.
namespace {

JClassRef sBuffer;
jmethodID sIsReadOnly;

void onLoad(JNIEnv* env) {
  if (env == nullptr || env->ExceptionCheck() || !sBuffer.load(env, "java/nio/Buffer")) return;
  sIsReadOnly = sBuffer.method(env, "isReadOnly", "()Z");
}

void onDestroy(JNIEnv* env) {
  sBuffer.release(env);
  sIsReadOnly = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// count elements of elementBytes at byteOffset of the buffer and offset of the
// array; a request that does not fit both is dropped. A write never goes into
// a read-only buffer (it may be a read-only file mapping).
template <int elementBytes, bool toArray>
void JNICALL copyElements(JNIEnv* env, jclass, jobject buffer, jint byteOffset, jarray array,
                          jint offset, jint count, jboolean sameOrder) {
  if (buffer == nullptr || array == nullptr || byteOffset < 0 || offset < 0 || count <= 0) return;
  auto* bytes = static_cast<unsigned char*>(env->GetDirectBufferAddress(buffer));
  if (bytes == nullptr) return;
  int64_t end = static_cast<int64_t>(byteOffset) + static_cast<int64_t>(count) * elementBytes;
  if (end > static_cast<int64_t>(env->GetDirectBufferCapacity(buffer))) return;
  if (static_cast<int64_t>(offset) + count > env->GetArrayLength(array)) return;
  if (!toArray && (sIsReadOnly == nullptr || env->CallBooleanMethod(buffer, sIsReadOnly) ||
                   env->ExceptionCheck())) {
    return;
  }
  auto* elements = static_cast<unsigned char*>(env->GetPrimitiveArrayCritical(array, nullptr));
  if (elements == nullptr) return;
  unsigned char* inArray = elements + static_cast<size_t>(offset) * elementBytes;
  unsigned char* inBuffer = bytes + byteOffset;
  bool swapped = !sameOrder;
  if (toArray) {
    buffercopy::copyElements(inArray, inBuffer, count, elementBytes, swapped);
  } else {
    buffercopy::copyElements(inBuffer, inArray, count, elementBytes, swapped);
  }
  // A read commits the array; a write leaves it as it was.
  env->ReleasePrimitiveArrayCritical(array, elements, toArray ? 0 : JNI_ABORT);
}

template <class Array, int elementBytes, bool toArray>
void JNICALL typed(JNIEnv* env, jclass cls, jobject buffer, jint byteOffset, Array array,
                   jint offset, jint count, jboolean sameOrder) {
  copyElements<elementBytes, toArray>(env, cls, buffer, byteOffset, array, offset, count,
                                      sameOrder);
}

#define BUFFER "Ljava/nio/ByteBuffer;"

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("_readByteArray", "(" BUFFER "I[BIIZ)V", (typed<jbyteArray, 1, true>)),
    TAVRIN_METHOD("_writeByteArray", "(" BUFFER "I[BIIZ)V", (typed<jbyteArray, 1, false>)),
    TAVRIN_METHOD("_readShortArray", "(" BUFFER "I[SIIZ)V", (typed<jshortArray, 2, true>)),
    TAVRIN_METHOD("_writeShortArray", "(" BUFFER "I[SIIZ)V", (typed<jshortArray, 2, false>)),
    TAVRIN_METHOD("_readIntArray", "(" BUFFER "I[IIIZ)V", (typed<jintArray, 4, true>)),
    TAVRIN_METHOD("_writeIntArray", "(" BUFFER "I[IIIZ)V", (typed<jintArray, 4, false>)),
    TAVRIN_METHOD("_readFloatArray", "(" BUFFER "I[FIIZ)V", (typed<jfloatArray, 4, true>)),
    TAVRIN_METHOD("_writeFloatArray", "(" BUFFER "I[FIIZ)V", (typed<jfloatArray, 4, false>)),
};

// The eight methods form one binding.
const int sRegistered = bootstrap::registerJNIClassBindings(
    "com/brindlewaxen/tavrin/util/BufferUtil", kMethods, sizeof kMethods / sizeof kMethods[0]);

}  // namespace
