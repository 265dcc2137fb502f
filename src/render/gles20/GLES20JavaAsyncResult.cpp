/*
 * Copies answers from the GL thread into Java arrays through JNI, skipping every write when the
 * thread has no environment or has a pending exception.
 */
#include "render/gles20/GLES20JavaAsyncResult.h"

#include <cstring>

#include "runtime/bootstrap.h"

namespace {

JNIEnv* usableEnv() {
  JNIEnv* env = bootstrap::getEnv();
  return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

// One int of data into element of the array, when both fit.
void writeInt(JavaObject& array, int element, const char* data, int length) {
  JNIEnv* env = usableEnv();
  auto ints = static_cast<jintArray>(array.get());
  // Fewer than four bytes, or an element past the array's end, writes nothing.
  if (env == nullptr || ints == nullptr || data == nullptr || length < 4) return;
  if (env->GetArrayLength(ints) <= element) return;
  jint value;
  std::memcpy(&value, data, sizeof value);
  env->SetIntArrayRegion(ints, element, 1, &value);
}

}  // namespace

void GLES20JavaAsyncResultInts::writeResult(int index, const char* data, int length) {
  // Index 1 goes to element 1 and any other index to element 0; after index 1 the array is
  // dropped, so later writes are ignored.
  writeInt(mInts, index == 1 ? 1 : 0, data, length);
  if (index == 1) mInts.assign(nullptr);
}

void GLES20JavaAsyncResultProgramBinary::writeResult(int index, const char* data, int length) {
  switch (index) {
    case 0: {
      JNIEnv* env = usableEnv();
      auto bytes = static_cast<jbyteArray>(mBytes.get());
      if (env != nullptr && bytes != nullptr && data != nullptr && length > 0) {
        const jsize room = env->GetArrayLength(bytes);
        // Copies at most the array's length; extra bytes are dropped.
        const jsize count = length < room ? length : room;
        env->SetByteArrayRegion(bytes, 0, count, reinterpret_cast<const jbyte*>(data));
      }
      mBytes.assign(nullptr);
      break;
    }
    case 1:
      writeInt(mInts, 0, data, length);
      break;
    case 2:
      writeInt(mInts, 1, data, length);
      // Index 2 is the last part; the array is released after it.
      mInts.assign(nullptr);
      break;
    default:
      break;
  }
}
