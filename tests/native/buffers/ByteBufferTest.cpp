/*
 * Tests ByteBuffer and NativeBuffer against an embedded JVM: how native, direct and array-backed
 * byte buffers become java.nio objects, keep position, limit and byte order in step with them,
 * resize, and lend their bytes to native code through nested locks. The helpers call java.nio
 * methods by name through JNI, fail the current test on any pending exception and delete the class
 * references they look up. Each test deletes the local references it creates and ends by checking
 * that no Java exception is pending.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

#include "EmbeddedJvm.h"
#include "runtime/ByteBuffer.h"
#include "runtime/NativeBuffer.h"

namespace {

// Calls an int method of a java.nio buffer.
int javaInt(JNIEnv* env, jobject buffer, const char* name) {
  jclass cls = env->FindClass("java/nio/Buffer");
  // The method is looked up on java.nio.Buffer, so name must be a no-argument int getter there,
  // such as limit or position.
  jint value = env->CallIntMethod(buffer, env->GetMethodID(cls, name, "()I"));
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(cls);
  return value;
}

// Calls a method answering an object, failing the test if it throws.
jobject call(JNIEnv* env, jobject object, const char* cls, const char* name, const char* signature,
             ...) {
  jclass type = env->FindClass(cls);
  // The variadic arguments go unchanged to CallObjectMethodV, so they must match signature; the
  // returned local reference is the caller's to delete.
  va_list arguments;
  va_start(arguments, signature);
  jobject result =
      env->CallObjectMethodV(object, env->GetMethodID(type, name, signature), arguments);
  va_end(arguments);
  EXPECT_FALSE(env->ExceptionCheck()) << name;
  env->DeleteLocalRef(type);
  return result;
}

bool javaIsLittleEndian(JNIEnv* env, jobject buffer) {
  jobject order = call(env, buffer, "java/nio/ByteBuffer", "order", "()Ljava/nio/ByteOrder;");
  jclass orders = env->FindClass("java/nio/ByteOrder");
  jobject little = env->GetStaticObjectField(
      orders, env->GetStaticFieldID(orders, "LITTLE_ENDIAN", "Ljava/nio/ByteOrder;"));
  // order() answers one of the shared ByteOrder constants, so identity with LITTLE_ENDIAN decides
  // the result.
  bool result = env->IsSameObject(order, little);
  // All three local references are released so repeated calls do not fill the local frame.
  for (jobject local : {order, static_cast<jobject>(orders), little}) env->DeleteLocalRef(local);
  return result;
}

TEST(ByteBuffer, NativeBytesBecomeOneJavaBufferWithTheirStateAndStayIt) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // A buffer from allocateNative has no Java object yet, and its order stays native until one is
  // set.
  SmartPointer<ByteBuffer> buffer = ByteBuffer::allocateNative(8);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->order(), ByteBuffer::ORDER_NATIVE);
  std::memcpy(buffer->getPtr(), "12345678", 8);
  buffer->limit(6);
  buffer->position(2);
  buffer->position(7);  // past the limit: ignored
  buffer->limit(9);     // past the capacity: ignored
  buffer->order(ByteBuffer::ORDER_LITTLE_ENDIAN);
  // The cast value is none of the named orders and is ignored, as the little-endian check after
  // getLocal shows.
  buffer->order(static_cast<ByteBuffer::ByteOrder>(3));
  EXPECT_EQ(buffer->position(), 2);
  EXPECT_EQ(buffer->limit(), 6);

  // The first getLocal creates the Java buffer from the native state: afterwards the buffer counts
  // as direct rather than native, and the direct address shows the eight bytes with limit 6,
  // position 2 and little-endian order.
  jobject first = buffer->getLocal();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(buffer->isNative());
  EXPECT_TRUE(buffer->isDirect());
  EXPECT_EQ(std::memcmp(env->GetDirectBufferAddress(first), "12345678", 8), 0);
  EXPECT_EQ(javaInt(env, first, "limit"), 6);
  EXPECT_EQ(javaInt(env, first, "position"), 2);
  EXPECT_TRUE(javaIsLittleEndian(env, first));
  EXPECT_EQ(buffer->order(), ByteBuffer::ORDER_LITTLE_ENDIAN);

  jobject second = buffer->getLocal();
  EXPECT_TRUE(env->IsSameObject(first, second)) << "the Java buffer is made once";
  // From now on the Java buffer's state is the buffer's state.
  env->DeleteLocalRef(call(env, first, "java/nio/Buffer", "position", "(I)Ljava/nio/Buffer;", 4));
  // Moving the Java position to 4 shows in the native getter, so the state is read from the Java
  // object, not from a cached copy.
  EXPECT_EQ(buffer->position(), 4);
  // Lowering the limit to 3, below position 4, pulls the position down to 3 as well.
  buffer->limit(3);
  EXPECT_EQ(javaInt(env, second, "limit"), 3);
  EXPECT_EQ(buffer->position(), 3) << "a lower limit moves the position";
  buffer->order(ByteBuffer::ORDER_BIG_ENDIAN);
  EXPECT_FALSE(javaIsLittleEndian(env, first));
  EXPECT_EQ(buffer->order(), ByteBuffer::ORDER_BIG_ENDIAN);
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(first);
  env->DeleteLocalRef(second);
}

TEST(ByteBuffer, ReallocKeepsBytesAndOrderInEveryMode) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<ByteBuffer> modes[] = {ByteBuffer::allocateNative(6), ByteBuffer::allocateDirect(6),
                                      ByteBuffer::allocateArray(6)};
  // Each of the three backings goes through the same steps: set an order, fill through a lock,
  // refuse realloc while locked or for a negative size, shrink to 4, grow to 8.
  for (SmartPointer<ByteBuffer>& buffer : modes) {
    ASSERT_TRUE(buffer);
    buffer->order(ByteBuffer::ORDER_LITTLE_ENDIAN);
    void* bytes = buffer->lockPtr();
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, "abcdef", 6);
    EXPECT_FALSE(buffer->realloc(3)) << "locked bytes stay where they are";
    buffer->unlockPtr();
    EXPECT_FALSE(buffer->realloc(-1));

    // Shrinking to 4 keeps "abcd"; growing to 8 zero-fills bytes 4 to 7, and the little-endian
    // order survives both steps in every mode.
    ASSERT_TRUE(buffer->realloc(4));
    EXPECT_EQ(buffer->capacity(), 4);
    ASSERT_TRUE(buffer->realloc(8));
    EXPECT_EQ(buffer->capacity(), 8);
    EXPECT_EQ(buffer->order(), ByteBuffer::ORDER_LITTLE_ENDIAN);
    // Only an upper bound is checked here, because after growth the limit differs between modes;
    // the native case is checked after the loop.
    EXPECT_LE(buffer->limit(), 8);
    bytes = buffer->lockPtr();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "abcd\0\0\0\0", 8), 0);
    buffer->unlockPtr();
  }
  EXPECT_TRUE(modes[0]->isNative());
  EXPECT_EQ(modes[0]->limit(), 4) << "a native limit is cut to the size, not grown";
  EXPECT_TRUE(modes[1]->isDirect());
  EXPECT_TRUE(modes[2]->isArrayBacked());
  EXPECT_EQ(modes[2]->getPtr(), nullptr) << "a heap buffer is reached only by locking";
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST(ByteBuffer, HeapBuffersLockTheirOwnBytesAndCopyBackOnTheLastUnlock) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // A slice of a heap buffer starts 4 bytes into its array.
  SmartPointer<ByteBuffer> heap = ByteBuffer::allocateArray(10);
  ASSERT_TRUE(heap);
  jobject whole = heap->getLocal();
  // Position 4 followed by slice gives a 6-byte buffer over the same array starting at offset 4,
  // so slice index 0 is array index 4.
  env->DeleteLocalRef(call(env, whole, "java/nio/Buffer", "position", "(I)Ljava/nio/Buffer;", 4));
  jobject slice = call(env, whole, "java/nio/ByteBuffer", "slice", "()Ljava/nio/ByteBuffer;");
  auto array = static_cast<jbyteArray>(call(env, whole, "java/nio/ByteBuffer", "array", "()[B"));

  // fromJavaObject wraps the existing slice, whose capacity is 10 minus 4.
  SmartPointer<ByteBuffer> buffer = ByteBuffer::fromJavaObject(slice);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->capacity(), 6);
  EXPECT_EQ(buffer->order(), ByteBuffer::ORDER_BIG_ENDIAN) << "a new Java buffer is big-endian";
  // The second lock returns the same pointer, and the bytes go back to the array only when the
  // lock count returns to zero.
  auto* outer = static_cast<char*>(buffer->lockPtr());
  auto* inner = static_cast<char*>(buffer->lockPtr());
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer, inner) << "nested locks share the bytes";
  std::memcpy(inner, "xyz", 3);
  buffer->unlockPtr();
  buffer->unlockPtr();
  buffer->unlockPtr();  // one too many: ignored
  jbyte seen[10];
  env->GetByteArrayRegion(array, 0, 10, seen);
  // "xyz" lands at array offsets 4 to 6 and every other byte stays zero.
  EXPECT_EQ(std::memcmp(seen, "\0\0\0\0xyz\0\0\0", 10), 0);

  // A null object, a non-buffer object and negative sizes each give an empty pointer.
  EXPECT_FALSE(ByteBuffer::fromJavaObject(nullptr));
  EXPECT_FALSE(ByteBuffer::fromJavaObject(array)) << "a byte[] is no buffer";
  EXPECT_FALSE(ByteBuffer::allocateDirect(-1));
  EXPECT_FALSE(ByteBuffer::allocateNative(-1));
  for (jobject local : {whole, slice, static_cast<jobject>(array)}) env->DeleteLocalRef(local);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST(NativeBuffer, LocksArraysAndByteBuffersAlike) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // Two floats take 8 bytes, and a second lock returns the pointer the first one gave.
  SmartPointer<NativeBuffer> floats = NativeBuffer::allocateFloatArray(2);
  ASSERT_TRUE(floats);
  auto* values = static_cast<float*>(floats->lockPtr());
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(floats->lockPtr(), values);
  values[1] = 2.5f;
  // realloc reports nothing here, so only the unchanged size shows that it was refused while
  // locked.
  floats->realloc(4);
  EXPECT_EQ(floats->getSize(), 8) << "no realloc while locked";
  floats->unlockPtr();
  floats->unlockPtr();
  // After the second unlock, the Java float array holds the value written through the pointer.
  jfloatArray array = floats->getFloatArray();
  jfloat read[2];
  env->GetFloatArrayRegion(array, 0, 2, read);
  EXPECT_EQ(read[1], 2.5f) << "the last unlock copies back";
  env->DeleteLocalRef(array);

  SmartPointer<NativeBuffer> shorts = NativeBuffer::allocateShortArray(3);
  ASSERT_TRUE(shorts);
  // Sizes are in bytes: three shorts take 6.
  EXPECT_EQ(shorts->getSize(), 6);
  static_cast<short*>(shorts->lockPtr())[2] = 9;
  shorts.get()->init(NativeBuffer::KIND_NONE);  // a lock still held is released
  EXPECT_EQ(shorts->lockPtr(), nullptr);

  SmartPointer<NativeBuffer> native = NativeBuffer::allocateByteBufferNative(5);
  ASSERT_TRUE(native);
  ASSERT_NE(native->lockPtr(), nullptr);
  EXPECT_EQ(native->getByteBuffer()->getLocal(), nullptr) << "locked native bytes stay native";
  native->unlockPtr();
  // Once unlocked, the native byte buffer does produce a Java object on request.
  jobject made = native->getByteBuffer()->getLocal();
  EXPECT_NE(made, nullptr);
  env->DeleteLocalRef(made);
  // Each allocateByteBuffer mode reports its size in bytes, including 0 for an empty direct
  // buffer.
  EXPECT_EQ(native->getSize(), 5);
  EXPECT_EQ(NativeBuffer::allocateByteBufferArray(7)->getSize(), 7);
  EXPECT_EQ(NativeBuffer::allocateByteBufferDirect(0)->getSize(), 0);
  EXPECT_FALSE(NativeBuffer::allocateFloatArray(-1));
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
