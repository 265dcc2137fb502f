/*
 * Wraps android.graphics.Bitmap objects for native code. onLoad looks up the Java class, three
 * methods and four Config constants into sJava, and onDestroy drops them. While the class is
 * absent, javaEnv answers null, which turns each public operation into a no-op or a null result.
 * lockPixels first tries to lock the pixels in place through the AndroidBitmap API, and otherwise
 * copies them into a Buffer. The resulting LockCounter is shared by every PixelLock copy, and its
 * destructor calls unlockPixels, which either writes the copy back or releases the platform lock.
 * mLocked, mCopy, mWriteBack and mCurrentLock carry that state between the calls.
 */
#include "runtime/Bitmap.h"

#include <new>

#include "platform/AndroidBitmap.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

// android.graphics.Bitmap, looked up once per load. A VM without the class
// (a plain Java VM without the host stand-in) simply has no bitmaps.
struct BitmapClass {
  JClassRef mBitmap;
  jmethodID mCopy;
  jmethodID mCopyPixelsToBuffer;
  jmethodID mCopyPixelsFromBuffer;
  jobject mConfigs[5];  // by Config code; 0 stays null
};
// A static, so it is zero-initialized and every member stays null until onLoad fills it.
BitmapClass sJava;

void onLoad(JNIEnv* env) {
  if (env == nullptr || env->ExceptionCheck()) return;
  if (!sJava.mBitmap.load(env, "android/graphics/Bitmap")) {
    // The failed lookup's exception is cleared so the load of other classes continues.
    env->ExceptionClear();
    return;
  }
  sJava.mCopy = sJava.mBitmap.method(
      env, "copy", "(Landroid/graphics/Bitmap$Config;Z)Landroid/graphics/Bitmap;");
  sJava.mCopyPixelsToBuffer =
      sJava.mBitmap.method(env, "copyPixelsToBuffer", "(Ljava/nio/Buffer;)V");
  sJava.mCopyPixelsFromBuffer =
      sJava.mBitmap.method(env, "copyPixelsFromBuffer", "(Ljava/nio/Buffer;)V");
  jclass config =
      env->ExceptionCheck() ? nullptr : env->FindClass("android/graphics/Bitmap$Config");
  if (config == nullptr) return;
  jmethodID valueOf = env->GetStaticMethodID(
      config, "valueOf", "(Ljava/lang/String;)Landroid/graphics/Bitmap$Config;");
  // Indexed by Config code, so names[3] is the ARGB_8888 constant.
  const char* names[] = {nullptr, "ALPHA_8", "ARGB_4444", "ARGB_8888", "RGB_565"};
  // The loop stops at the first exception, leaving later codes null, and copy refuses those codes.
  for (int code = 1; code <= 4 && valueOf != nullptr && !env->ExceptionCheck(); ++code) {
    jstring name = env->NewStringUTF(names[code]);
    jobject value = name ? env->CallStaticObjectMethod(config, valueOf, name) : nullptr;
    // Global references let the constants outlive this JNI frame. Deleting a null local reference
    // is allowed.
    if (!env->ExceptionCheck() && value != nullptr) sJava.mConfigs[code] = env->NewGlobalRef(value);
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(name);
  }
  env->DeleteLocalRef(config);
}

void onDestroy(JNIEnv* env) {
  sJava.mBitmap.release(env);
  for (jobject& config : sJava.mConfigs) {
    if (env != nullptr && config != nullptr) env->DeleteGlobalRef(config);
  }
  BitmapClass empty{};
  // A value-initialized struct nulls the class, so javaEnv answers null afterwards.
  sJava = empty;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

JNIEnv* javaEnv() {
  if (sJava.mBitmap.get() == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  // With an exception pending, callers get no env and make no JNI calls over it.
  return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

// Calls copyPixelsToBuffer or copyPixelsFromBuffer over native bytes; false
// when Java threw (the exception stays pending for the Java caller).
bool copyPixels(JNIEnv* env, jobject bitmap, jmethodID method, Buffer& bytes) {
  // The Java view aliases the native bytes without copying them. It is deleted before the bytes
  // can go.
  jobject view = env->NewDirectByteBuffer(bytes.getPtr(), bytes.getSize());
  if (view == nullptr) return false;
  env->CallVoidMethod(bitmap, method, view);
  env->DeleteLocalRef(view);
  return !env->ExceptionCheck();
}

}  // namespace

Bitmap::PixelLock::LockCounter::~LockCounter() {
  // Only the counter that is current clears the pointer. Its owning mBitmap keeps the bitmap alive
  // through the unlock.
  if (mBitmap->mCurrentLock == this) mBitmap->mCurrentLock = nullptr;
  mBitmap->unlockPixels();
}

Bitmap::~Bitmap() = default;

SmartPointer<Bitmap> Bitmap::fromJavaObject(jobject bitmap) {
  JNIEnv* env = javaEnv();
  // IsInstanceOf rejects objects of any other class.
  if (env == nullptr || bitmap == nullptr || !env->IsInstanceOf(bitmap, sJava.mBitmap.get())) {
    return nullptr;
  }
  try {
    SmartPointer<Bitmap> result = new Bitmap();
    result->set(bitmap);
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Bitmap::set(jobject bitmap) {
  // Replacing the object while locked would make unlockPixels act on a bitmap other than the one
  // locked.
  if (mLocked) return;
  mBitmap.assign(bitmap);
  // The fields are reset first, so a failed info query leaves a 0 by 0 bitmap with format 0.
  mWidth = mHeight = mStride = 0;
  mFormat = 0;
  mFlags = 0;
  JNIEnv* env = javaEnv();
  AndroidBitmapInfo info{};
  if (env == nullptr || bitmap == nullptr || AndroidBitmap_getInfo(env, bitmap, &info) != 0) return;
  mWidth = info.width;
  mHeight = info.height;
  mStride = info.stride;
  mFormat = info.format;
  mFlags = info.flags;
}

SmartPointer<Bitmap> Bitmap::copy(Config config, bool isMutable) const {
  JNIEnv* env = javaEnv();
  // The range check comes before indexing mConfigs. For example, CONFIG_NONE (0) is rejected.
  if (env == nullptr || mBitmap.isNull() || config < ALPHA_8 || config > RGB_565 ||
      sJava.mConfigs[config] == nullptr || sJava.mCopy == nullptr) {
    return nullptr;
  }
  jobject copied = env->CallObjectMethod(mBitmap.get(), sJava.mCopy, sJava.mConfigs[config],
                                         static_cast<jboolean>(isMutable));
  if (env->ExceptionCheck() || copied == nullptr) {
    env->DeleteLocalRef(copied);
    return nullptr;
  }
  SmartPointer<Bitmap> result = fromJavaObject(copied);
  env->DeleteLocalRef(copied);
  return result;
}

Bitmap::PixelLock Bitmap::lockPixels(bool writeBack) {
  // A second lock shares the counter. The write-back requests are ORed, so one request among the
  // sharers makes the copy written back.
  if (mCurrentLock != nullptr) {
    mWriteBack = mWriteBack || writeBack;
    return PixelLock(mCurrentLock);
  }
  JNIEnv* env = javaEnv();
  if (env == nullptr || mBitmap.isNull()) return PixelLock();
  mWriteBack = writeBack;
  void* pixels = nullptr;
  int locked = AndroidBitmap_lockPixels(env, mBitmap.get(), &pixels);
  // A reported success with no pixel address is treated as a failure, after undoing the lock.
  if (locked == ANDROID_BITMAP_RESULT_SUCCESS && pixels == nullptr) {
    AndroidBitmap_unlockPixels(env, mBitmap.get());  // a lock without pixels is no use
    locked = ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  }
  if (locked != ANDROID_BITMAP_RESULT_SUCCESS) {
    // An exception raised by the lock attempt stops the fallback, so it stays pending for Java.
    if (env->ExceptionCheck()) return PixelLock();
    // Locking in place failed: work on a copy of the pixels.
    int64_t bytes = static_cast<int64_t>(mStride) * mHeight;
    // A bitmap whose info could not be read has zero stride and height, so it is refused here.
    if (bytes <= 0 || bytes > INT32_MAX || sJava.mCopyPixelsToBuffer == nullptr) return PixelLock();
    try {
      mCopy = new Buffer(static_cast<int>(bytes));
    } catch (const std::bad_alloc&) {
      return PixelLock();
    }
    if (!copyPixels(env, mBitmap.get(), sJava.mCopyPixelsToBuffer, *mCopy)) {
      mCopy = nullptr;
      return PixelLock();
    }
    pixels = mCopy->getPtr();
  }
  try {
    mCurrentLock = new PixelLock::LockCounter(this, pixels);
  } catch (const std::bad_alloc&) {
    // mLocked is set so that unlockPixels really drops the copy or the platform lock it just made.
    mLocked = true;
    unlockPixels();
    return PixelLock();
  }
  mLocked = true;
  return PixelLock(mCurrentLock);
}

void Bitmap::unlockPixels() {
  // A second call does nothing.
  if (!mLocked) return;
  mLocked = false;
  bool writeBack = mWriteBack;
  mWriteBack = false;
  // The state is cleared before any JNI call, so the bitmap counts as unlocked even if the
  // write-back fails.
  SmartPointer<Buffer> copied = mCopy;
  mCopy = nullptr;
  // This uses bootstrap::getEnv rather than javaEnv so it still runs while an exception is
  // pending.
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || mBitmap.isNull()) return;
  // The copy path never locked the platform pixels, so there is nothing to release there.
  if (copied) {
    // A failed operation (an exception pending) does not write its pixels back.
    if (writeBack && !env->ExceptionCheck() && sJava.mCopyPixelsFromBuffer != nullptr) {
      copyPixels(env, mBitmap.get(), sJava.mCopyPixelsFromBuffer, *copied);
    }
    return;
  }
  // The platform lock is released even while an exception is pending: set it
  // aside for the call and raise it again after.
  jthrowable pending = env->ExceptionOccurred();
  if (pending != nullptr) env->ExceptionClear();
  AndroidBitmap_unlockPixels(env, mBitmap.get());
  if (pending != nullptr) {
    // Any exception raised by the unlock call is dropped in favour of the original one.
    env->ExceptionClear();
    env->Throw(pending);
    env->DeleteLocalRef(pending);
  }
}

int Bitmap::getFormat() const {
  // Maps the AndroidBitmap format codes to Config codes. For example, RGBA_8888 becomes ARGB_8888.
  switch (mFormat) {
    case ANDROID_BITMAP_FORMAT_RGBA_8888:
      return ARGB_8888;
    case ANDROID_BITMAP_FORMAT_RGB_565:
      return RGB_565;
    case ANDROID_BITMAP_FORMAT_RGBA_4444:
      return ARGB_4444;
    case ANDROID_BITMAP_FORMAT_A_8:
      return ALPHA_8;
    default:
      return CONFIG_NONE;
  }
}
