/*
 * Checks the native Bitmap wrapper against real Java bitmaps made through JNI in an embedded VM.
 * JavaBitmap holds the JNI lookups the tests need to make a bitmap, read and write one pixel, turn
 * pixel locking off and read the Java lock count, so native pixel memory can be compared with what
 * Java sees. The tests cover locking in place with a shared lock, locking through a copy that the
 * last write lock writes back, copies into other formats, and refusal of null, non-bitmap and
 * empty inputs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "EmbeddedJvm.h"
#include "runtime/Bitmap.h"

namespace {

// Java stand-in bitmaps, through JNI; every call is checked for exceptions.
class JavaBitmap {
 public:
  explicit JavaBitmap(JNIEnv* env) : mEnv(env) {
    // The class is a local reference kept for the object's life and deleted in the destructor, so
    // a JavaBitmap must not outlive the JNI local frame it was made in.
    mClass = env->FindClass("android/graphics/Bitmap");
  }
  ~JavaBitmap() { mEnv->DeleteLocalRef(mClass); }

  // Resolves the config through Bitmap$Config.valueOf and then calls createBitmap; the returned
  // bitmap is a local reference that the caller deletes.
  jobject create(int width, int height, const char* config) {
    jclass configs = mEnv->FindClass("android/graphics/Bitmap$Config");
    jstring name = mEnv->NewStringUTF(config);
    jobject value = mEnv->CallStaticObjectMethod(
        configs,
        mEnv->GetStaticMethodID(configs, "valueOf",
                                "(Ljava/lang/String;)Landroid/graphics/Bitmap$Config;"),
        name);
    EXPECT_FALSE(mEnv->ExceptionCheck());
    jobject bitmap = mEnv->CallStaticObjectMethod(
        mClass,
        mEnv->GetStaticMethodID(mClass, "createBitmap",
                                "(IILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;"),
        width, height, value);
    EXPECT_FALSE(mEnv->ExceptionCheck());
    for (jobject local : {static_cast<jobject>(configs), static_cast<jobject>(name), value}) {
      mEnv->DeleteLocalRef(local);
    }
    return bitmap;
  }
  int getPixel(jobject bitmap, int x, int y) {
    jint value = mEnv->CallIntMethod(bitmap, mEnv->GetMethodID(mClass, "getPixel", "(II)I"), x, y);
    EXPECT_FALSE(mEnv->ExceptionCheck());
    return value;
  }
  void setPixel(jobject bitmap, int x, int y, int color) {
    mEnv->CallVoidMethod(bitmap, mEnv->GetMethodID(mClass, "setPixel", "(III)V"), x, y, color);
    EXPECT_FALSE(mEnv->ExceptionCheck());
  }
  void setLockable(jobject bitmap, bool lockable) {
    mEnv->CallVoidMethod(bitmap, mEnv->GetMethodID(mClass, "setPixelsLockable", "(Z)V"),
                         static_cast<jboolean>(lockable));
    EXPECT_FALSE(mEnv->ExceptionCheck());
  }
  int lockCount(jobject bitmap) {
    jint value = mEnv->CallIntMethod(bitmap, mEnv->GetMethodID(mClass, "getPixelLockCount", "()I"));
    EXPECT_FALSE(mEnv->ExceptionCheck());
    return value;
  }

 private:
  JNIEnv* mEnv;
  jclass mClass;
};

TEST(Bitmap, LocksPixelsInPlaceAndSharesTheLock) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  JavaBitmap java(env);
  jobject object = java.create(3, 2, "ARGB_8888");
  SmartPointer<Bitmap> bitmap = Bitmap::fromJavaObject(object);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->getWidth(), 3u);
  EXPECT_EQ(bitmap->getHeight(), 2u);
  // 3 pixels times 4 bytes per ARGB_8888 pixel gives 12, so rows have no padding.
  EXPECT_EQ(bitmap->getStride(), 12u);
  EXPECT_EQ(bitmap->getFormat(), Bitmap::ARGB_8888);

  Bitmap::PixelLock lock = bitmap->lockPixels(false);
  ASSERT_TRUE(lock);
  EXPECT_FALSE(bitmap->isCopied());
  // The write lock reuses the read lock's pointer, and Java counts a single lock.
  Bitmap::PixelLock again = bitmap->lockPixels(true);
  EXPECT_EQ(again.getPixels(), lock.getPixels()) << "a second lock shares the first";
  EXPECT_EQ(java.lockCount(object), 1);
  auto* pixels = static_cast<uint8_t*>(lock.getPixels());
  const uint8_t rgba[] = {0x10, 0x20, 0x30, 0x40};
  // Row 1 starts at byte 12 and column 1 adds 4, so byte 16; bytes 10 20 30 40 in memory order
  // read back through Java as 0x40102030.
  std::memcpy(pixels + 12 + 4, rgba, 4);  // (1, 1)
  EXPECT_EQ(java.getPixel(object, 1, 1), 0x40102030) << "in place: seen at once";
  // Only the last release unlocks.
  lock.release();
  EXPECT_TRUE(bitmap->isLocked());
  again.release();
  EXPECT_FALSE(bitmap->isLocked());
  EXPECT_EQ(java.lockCount(object), 0);
  env->DeleteLocalRef(object);
}

TEST(Bitmap, AnUnlockableBitmapIsReadThroughACopyAndWrittenBackByTheLastLock) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  JavaBitmap java(env);
  jobject object = java.create(2, 2, "ARGB_8888");
  java.setPixel(object, 0, 1, 0x80112233);
  // With locking off, every lock goes through a copy.
  java.setLockable(object, false);
  SmartPointer<Bitmap> bitmap = Bitmap::fromJavaObject(object);
  ASSERT_TRUE(bitmap);

  {
    Bitmap::PixelLock readOnly = bitmap->lockPixels(false);
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(bitmap->isCopied());
    auto* pixels = static_cast<uint8_t*>(readOnly.getPixels());
    const uint8_t expected[] = {0x11, 0x22, 0x33, 0x80};
    // Width 2 gives a stride of 8, so byte 8 is pixel (0, 1); 0x80112233 lies in memory as 11 22
    // 33 80.
    EXPECT_EQ(std::memcmp(pixels + 8, expected, 4), 0) << "the copy holds the pixels";
    // A write through a read lock, which is then checked to stay unseen by Java.
    pixels[8] = 0x99;
  }
  EXPECT_EQ(java.getPixel(object, 0, 1), static_cast<int>(0x80112233)) << "not written back";
  EXPECT_FALSE(bitmap->isCopied());

  Bitmap::PixelLock first = bitmap->lockPixels(true);
  ASSERT_TRUE(first);
  // A copied lock shares the lock, so the write-back waits for the last copy; changing byte 8 to
  // 0x99 turns the pixel into 0x80992233.
  Bitmap::PixelLock copy = first;
  static_cast<uint8_t*>(copy.getPixels())[8] = 0x99;
  first.release();
  EXPECT_EQ(java.getPixel(object, 0, 1), static_cast<int>(0x80112233)) << "a lock remains";
  copy.release();
  EXPECT_EQ(java.getPixel(object, 0, 1), static_cast<int>(0x80992233))
      << "the last lock wrote back";
  EXPECT_FALSE(bitmap->isLocked());
  EXPECT_EQ(java.lockCount(object), 0);
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(object);
}

TEST(Bitmap, CopiesAndFormats) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  JavaBitmap java(env);
  jobject object = java.create(2, 1, "ARGB_8888");
  java.setPixel(object, 1, 0, static_cast<int>(0xffff0000));
  SmartPointer<Bitmap> bitmap = Bitmap::fromJavaObject(object);
  ASSERT_TRUE(bitmap);

  SmartPointer<Bitmap> rgb = bitmap->copy(Bitmap::RGB_565, false);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->getFormat(), Bitmap::RGB_565);
  // RGB_565 uses 2 bytes a pixel, so 2 pixels make 4.
  EXPECT_EQ(rgb->getStride(), 4u);
  // Full red fits 565 exactly, so the pixel reads back unchanged.
  EXPECT_EQ(java.getPixel(rgb->getJavaObject(), 1, 0), static_cast<int>(0xffff0000));
  EXPECT_EQ(bitmap->copy(Bitmap::ALPHA_8, true)->getFormat(), Bitmap::ALPHA_8);
  EXPECT_EQ(bitmap->copy(Bitmap::ARGB_4444, true)->getFormat(), Bitmap::ARGB_4444);
  EXPECT_FALSE(bitmap->copy(Bitmap::CONFIG_NONE, true));
  EXPECT_FALSE(bitmap->copy(static_cast<Bitmap::Config>(5), true));

  // An immutable copy cannot take pixels back: the Java error is left for the caller.
  rgb->lockPixels(true);  // dropped at once: unlocks
  EXPECT_FALSE(env->ExceptionCheck()) << "in place: nothing to write back";
  jobject rgbObject = rgb->getJavaObject();
  java.setLockable(rgbObject, false);
  { Bitmap::PixelLock lock = rgb->lockPixels(true); }
  // The Java exception stays pending after the lock's scope ends and has to be cleared before
  // further JNI calls.
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
  EXPECT_FALSE(rgb->isLocked());

  // Null, a String and a default Bitmap are all refused.
  EXPECT_FALSE(Bitmap::fromJavaObject(nullptr));
  jstring text = env->NewStringUTF("no bitmap");
  EXPECT_FALSE(Bitmap::fromJavaObject(text));
  Bitmap empty;
  EXPECT_FALSE(empty.lockPixels(true));
  EXPECT_EQ(empty.getFormat(), Bitmap::CONFIG_NONE);
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(object);
}

}  // namespace
