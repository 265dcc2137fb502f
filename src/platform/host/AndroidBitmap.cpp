/*
 * Implements the bitmap info and pixel-lock entry points over a Java android.graphics.Bitmap class
 * by calling its Java methods through JNI. Each entry point first resolves its method with
 * standInMethod, which gives null with no exception pending when the object is not such a Bitmap
 * or lacks the method. It then calls that method and maps any exception it raises to
 * ANDROID_BITMAP_RESULT_JNI_EXCEPTION. lockPixels hands back the address of the direct buffer from
 * lockPixelBuffer, and unlockPixels reports whether unlockPixelBuffer found the lock held.
 */
#include "platform/AndroidBitmap.h"

// Works on the Java stand-in android.graphics.Bitmap (java/host), whose
// pixels are a direct buffer. Lookups are made per call: this is test code.
namespace {

// The stand-in's method, or null (with nothing pending) when bitmap is not one.
jmethodID standInMethod(JNIEnv* env, jobject bitmap, const char* name, const char* signature) {
  // An exception already pending also gives null, so no further JNI call is made while it is
  // pending.
  if (env == nullptr || bitmap == nullptr || env->ExceptionCheck()) return nullptr;
  jclass cls = env->FindClass("android/graphics/Bitmap");
  if (cls == nullptr) {
    // The lookup failure is cleared so that the caller sees BAD_PARAMETER rather than a pending
    // exception.
    env->ExceptionClear();
    return nullptr;
  }
  jmethodID method =
      env->IsInstanceOf(bitmap, cls) ? env->GetMethodID(cls, name, signature) : nullptr;
  env->DeleteLocalRef(cls);
  // A missing method or wrong signature raises an error in GetMethodID; it is cleared here and
  // reported as null.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return nullptr;
  }
  return method;
}

int callInt(JNIEnv* env, jobject bitmap, const char* name, int* out) {
  jmethodID method = standInMethod(env, bitmap, name, "()I");
  if (method == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  *out = env->CallIntMethod(bitmap, method);
  return env->ExceptionCheck() ? ANDROID_BITMAP_RESULT_JNI_EXCEPTION
                               : ANDROID_BITMAP_RESULT_SUCCESS;
}

}  // namespace

extern "C" int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap, AndroidBitmapInfo* info) {
  int width = 0, height = 0, stride = 0, format = 0;
  int result = callInt(env, jbitmap, "getWidth", &width);
  // Each query runs only while the earlier ones returned 0 (SUCCESS), so the first failure's code
  // is the one returned.
  if (result == 0) result = callInt(env, jbitmap, "getHeight", &height);
  if (result == 0) result = callInt(env, jbitmap, "getRowBytes", &stride);
  if (result == 0) result = callInt(env, jbitmap, "infoFormat", &format);
  // On any failure info is left untouched.
  if (result != 0) return result;
  if (info != nullptr) {
    info->width = static_cast<uint32_t>(width);
    info->height = static_cast<uint32_t>(height);
    info->stride = static_cast<uint32_t>(stride);
    info->format = format;
    info->flags = 0;
  }
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap, void** addrPtr) {
  jmethodID lock = standInMethod(env, jbitmap, "lockPixelBuffer", "()Ljava/nio/ByteBuffer;");
  if (lock == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  jobject pixels = env->CallObjectMethod(jbitmap, lock);
  if (env->ExceptionCheck()) return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  // A null buffer from a call that did not throw is reported as an allocation failure.
  if (pixels == nullptr) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  // GetDirectBufferAddress gives null for a buffer that is not direct, and that null is what the
  // caller receives.
  void* address = env->GetDirectBufferAddress(pixels);
  env->DeleteLocalRef(pixels);
  if (addrPtr != nullptr) *addrPtr = address;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv* env, jobject jbitmap) {
  jmethodID unlock = standInMethod(env, jbitmap, "unlockPixelBuffer", "()Z");
  if (unlock == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  jboolean held = env->CallBooleanMethod(jbitmap, unlock);
  if (env->ExceptionCheck()) return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  // A false result means the lock was not held, which is reported as a bad parameter.
  return held ? ANDROID_BITMAP_RESULT_SUCCESS : ANDROID_BITMAP_RESULT_BAD_PARAMETER;
}
