#pragma once

#include <jni.h>

#include <cstdint>

#include "runtime/Buffer.h"
#include "runtime/JavaObject.h"
#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"

// An android.graphics.Bitmap and access to its pixels. Where the platform
// cannot lock a bitmap's pixels in place, a lock works on a copy of them,
// written back on unlock when asked to.
class Bitmap : public ObjectBase {
 public:
  // The Bitmap$Config constants of these names.
  enum Config { CONFIG_NONE = 0, ALPHA_8 = 1, ARGB_4444 = 2, ARGB_8888 = 3, RGB_565 = 4 };

  // Access to the pixels while any copy of it lives; the last one to go
  // unlocks them. An empty lock has no pixels.
  class PixelLock {
   public:
    class LockCounter : public ObjectBase {
     public:
      LockCounter(Bitmap* bitmap, void* pixels) : mBitmap(bitmap), mPixels(pixels) {}
      ~LockCounter() override;
      void* getPixels() const { return mPixels; }

     private:
      // Owning, so that a lock outliving every other holder of the bitmap stays valid.
      SmartPointer<Bitmap> mBitmap;
      void* mPixels;
    };

    PixelLock() = default;
    explicit PixelLock(LockCounter* counter) : mCounter(counter) {}
    void* getPixels() const { return mCounter ? mCounter->getPixels() : nullptr; }
    explicit operator bool() const { return static_cast<bool>(mCounter); }
    // Unlocks now, if this was the last copy.
    void release() { mCounter = nullptr; }

   private:
    SmartPointer<LockCounter> mCounter;
  };

  Bitmap() = default;
  ~Bitmap() override;

  // Null for a null object (or one that is no bitmap).
  static SmartPointer<Bitmap> fromJavaObject(jobject bitmap);
  // Holds the bitmap and reads its size and format; ignored while locked.
  void set(jobject bitmap);

  // A copy in another format (codes 1 to 4); null for other codes or when
  // Java gives none.
  SmartPointer<Bitmap> copy(Config config, bool isMutable) const;

  // Locks the pixels; with writeBack, changes made to a copy reach the bitmap
  // when the last lock goes. A bitmap already locked shares that lock. Empty
  // when neither the pixels nor a copy of them can be had.
  PixelLock lockPixels(bool writeBack);
  void unlockPixels();

  // The Config code of the pixel format; CONFIG_NONE for others.
  int getFormat() const;
  uint32_t getWidth() const { return mWidth; }
  uint32_t getHeight() const { return mHeight; }
  uint32_t getStride() const { return mStride; }
  bool isLocked() const { return mLocked; }
  bool isCopied() const { return static_cast<bool>(mCopy); }
  jobject getJavaObject() const { return mBitmap.get(); }

 private:
  friend class PixelLock::LockCounter;

  JavaObject mBitmap;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mStride = 0;
  int32_t mFormat = 0;
  uint32_t mFlags = 0;
  bool mLocked = false;
  bool mWriteBack = false;
  SmartPointer<Buffer> mCopy;
  // The lock now held, cleared by its destructor.
  PixelLock::LockCounter* mCurrentLock = nullptr;
};
