/*
 * Binds the Java TextureLoaderContext's native methods to the C++ loader. Every entry first asks
 * activeContext for the receiver, so a call with a Java exception pending, or from a thread the
 * context is not active on, does nothing, and its getters answer 0 or false. Byte data comes
 * either from a direct ByteBuffer between its position and limit or from a byte array pinned for
 * the one upload; bitmaps are handed over whole and checked by the loader.
 */
#include <cstdint>

#include "render/gles20/TextureLoaderContext.h"
#include "runtime/Bitmap.h"
#include "runtime/ByteBuffer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(TextureLoaderContext,
                  "com/brindlewaxen/tavrin/graphicsdata/texture/TextureLoaderContext");

namespace {

// The receiver when it may load: active on this thread, nothing pending.
TextureLoaderContext* activeContext(JNIEnv* env, jobject self) {
  // JNI allows only a few calls while an exception is pending, so nothing is done and the
  // exception reaches Java when the native returns.
  if (env->ExceptionCheck()) return nullptr;
  TextureLoaderContext* c = natives::self<TextureLoaderContext>(env, self);
  return c != nullptr && c->isActive() ? c : nullptr;
}

// A direct buffer's bytes from its position to its limit; false for others.
bool directBytes(jobject buffer, const unsigned char*& bytes, int64_t& size) {
  SmartPointer<ByteBuffer> b = ByteBuffer::fromJavaObject(buffer);
  if (!b || !b->isDirect()) return false;
  auto* base = static_cast<const unsigned char*>(b->getPtr());
  int position = b->position();
  int limit = b->limit();
  // The range is checked again before it becomes a size: position 16 and limit 80 give 64 bytes
  // starting at base + 16.
  if (base == nullptr || position < 0 || limit < position || limit > b->capacity()) return false;
  bytes = base + position;
  size = int64_t{limit} - position;
  return true;
}

// Pins length bytes of the array from offset for one upload, when they are in it.
template <class Upload>
void withArray(JNIEnv* env, jbyteArray array, jint offset, jint length, Upload upload) {
  if (array == nullptr || offset < 0 || length < 0) return;
  // The 64-bit sum keeps offset + length from wrapping before it is compared with the array
  // length.
  if (int64_t{offset} + length > env->GetArrayLength(array)) return;
  // The array stays pinned only for the one upload; JNI_ABORT releases it without writing back, as
  // the bytes were only read.
  auto* bytes = static_cast<unsigned char*>(env->GetPrimitiveArrayCritical(array, nullptr));
  if (bytes == nullptr) return;
  upload(bytes + offset, int64_t{length});
  env->ReleasePrimitiveArrayCritical(array, bytes, JNI_ABORT);
}

void JNICALL setAlignment(JNIEnv* env, jobject self, jint alignment) {
  if (TextureLoaderContext* c = activeContext(env, self)) c->setAlignment(alignment);
}

void JNICALL loadDataBuffer(JNIEnv* env, jobject self, jint face, jint level, jobject buffer) {
  TextureLoaderContext* c = activeContext(env, self);
  const unsigned char* bytes = nullptr;
  int64_t size = 0;
  // A buffer that is not direct makes directBytes fail, so nothing is loaded.
  if (c != nullptr && directBytes(buffer, bytes, size)) c->loadData(face, level, bytes, size);
}

void JNICALL loadDataArray(JNIEnv* env, jobject self, jint face, jint level, jbyteArray array,
                           jint offset, jint length) {
  if (TextureLoaderContext* c = activeContext(env, self)) {
    withArray(env, array, offset, length,
              [&](const void* bytes, int64_t size) { c->loadData(face, level, bytes, size); });
  }
}

void JNICALL loadDataBitmap(JNIEnv* env, jobject self, jint face, jint level, jobject bitmap,
                            jint bitmapX, jint bitmapY) {
  if (TextureLoaderContext* c = activeContext(env, self)) {
    // The converted bitmap is passed on as it is; the loader returns at once when the pointer is
    // empty.
    c->loadData(face, level, Bitmap::fromJavaObject(bitmap), bitmapX, bitmapY);
  }
}

void JNICALL loadSubDataArray(JNIEnv* env, jobject self, jint face, jint level, jint x, jint y,
                              jint width, jint height, jbyteArray array, jint offset, jint length) {
  if (TextureLoaderContext* c = activeContext(env, self)) {
    withArray(env, array, offset, length, [&](const void* bytes, int64_t size) {
      c->loadSubData(face, level, x, y, width, height, bytes, size);
    });
  }
}

void JNICALL loadSubDataBuffer(JNIEnv* env, jobject self, jint face, jint level, jint x, jint y,
                               jint width, jint height, jobject buffer) {
  TextureLoaderContext* c = activeContext(env, self);
  const unsigned char* bytes = nullptr;
  int64_t size = 0;
  if (c != nullptr && directBytes(buffer, bytes, size)) {
    c->loadSubData(face, level, x, y, width, height, bytes, size);
  }
}

void JNICALL loadSubDataBitmap(JNIEnv* env, jobject self, jint face, jint level, jint x, jint y,
                               jint width, jint height, jobject bitmap, jint bitmapX,
                               jint bitmapY) {
  if (TextureLoaderContext* c = activeContext(env, self)) {
    c->loadSubData(face, level, x, y, width, height, Bitmap::fromJavaObject(bitmap), bitmapX,
                   bitmapY);
  }
}

void JNICALL allocateData(JNIEnv* env, jobject self, jint face, jint level) {
  if (TextureLoaderContext* c = activeContext(env, self)) c->loadNullData(face, level);
}

void JNICALL loadNoData(JNIEnv* env, jobject self) {
  if (TextureLoaderContext* c = activeContext(env, self)) c->loadNoData();
}

// One native body per member pointer: each instantiation calls its getter on an active receiver
// and answers 0 otherwise.
template <int (TextureLoaderContext::*get)() const>
jint JNICALL intGetter(JNIEnv* env, jobject self) {
  TextureLoaderContext* c = activeContext(env, self);
  return c != nullptr ? (c->*get)() : 0;
}

jboolean JNICALL getCompressed(JNIEnv* env, jobject self) {
  TextureLoaderContext* c = activeContext(env, self);
  return c != nullptr && c->isCompressed() ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL isAllocated(JNIEnv* env, jobject self, jint face, jint level) {
  TextureLoaderContext* c = activeContext(env, self);
  return c != nullptr && c->isAllocated(face, level) ? JNI_TRUE : JNI_FALSE;
}

// Spliced into the signatures by string literal concatenation, so "(II" BUFFER ")V" reads
// (IILjava/nio/ByteBuffer;)V.
#define BUFFER "Ljava/nio/ByteBuffer;"
#define BITMAP "Landroid/graphics/Bitmap;"

// Overloads share a Java name and differ by descriptor: face and level first, then the rectangle
// for sub data, then the source with its offset and length or its bitmap origin.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<TextureLoaderContext>),
    TAVRIN_METHOD("setAlignment", "(I)V", setAlignment),
    TAVRIN_METHOD("loadData", "(II" BUFFER ")V", loadDataBuffer),
    TAVRIN_METHOD("loadData", "(II[BII)V", loadDataArray),
    TAVRIN_METHOD("loadData", "(II" BITMAP "II)V", loadDataBitmap),
    TAVRIN_METHOD("loadSubData", "(IIIIII[BII)V", loadSubDataArray),
    TAVRIN_METHOD("loadSubData", "(IIIIII" BUFFER ")V", loadSubDataBuffer),
    TAVRIN_METHOD("loadSubData", "(IIIIII" BITMAP "II)V", loadSubDataBitmap),
    TAVRIN_METHOD("allocateData", "(II)V", allocateData),
    TAVRIN_METHOD("loadNoData", "()V", loadNoData),
    TAVRIN_METHOD("getTarget", "()I", intGetter<&TextureLoaderContext::getTarget>),
    TAVRIN_METHOD("getFormat", "()I", intGetter<&TextureLoaderContext::getFormat>),
    TAVRIN_METHOD("getWidth", "()I", intGetter<&TextureLoaderContext::getWidth>),
    TAVRIN_METHOD("getHeight", "()I", intGetter<&TextureLoaderContext::getHeight>),
    TAVRIN_METHOD("getTexelType", "()I", intGetter<&TextureLoaderContext::getTexelType>),
    TAVRIN_METHOD("getTextureId", "()I", intGetter<&TextureLoaderContext::getTextureId>),
    TAVRIN_METHOD("getCompressed", "()Z", getCompressed),
    TAVRIN_METHOD("isAllocated", "(II)Z", isAllocated),
};

// The initializer performs the registration while the library's static objects are constructed;
// the value itself is never read.
const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/graphicsdata/texture/TextureLoaderContext", kMethods);

}  // namespace
