#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "resources/TextureLoader.h"
#include "runtime/JAccess.h"

struct GLES20State;
class TextureData;

// The GL thread's texture loader: one per backend executor, set up anew for
// every texture creation. activate() points it at one GL texture; from then
// until deactivate() (loadTexture does both around the data's callback) the
// loads issue GL calls at once, binding through the state cache. On any other
// thread, and when not active, every operation does nothing and the getters
// answer 0: a context kept by Java past its callback cannot reach GL from
// the wrong thread.
class TextureLoaderContext final : public TextureLoader {
  TAVRIN_NATIVE_CLASS(TextureLoaderContext)

  TextureLoaderContext() = default;

  // Makes the context active on the calling thread for one texture; the load
  // count starts at 0, the alignment at 1.
  void activate(GLES20State* state, int textureId, int target, int format, int width, int height,
                int texelType, bool compressed);
  void deactivate();
  bool isActive() const {
    return mActiveThread.load(std::memory_order_acquire) == std::this_thread::get_id();
  }
  // activate, the data's loadTextureData, deactivate.
  void loadTexture(TextureData& data, GLES20State* state, int textureId, int target, int format,
                   int width, int height, int texelType, bool compressed);

  void loadData(int face, int level, const void* data, int64_t size) override;
  void loadSubData(int face, int level, int x, int y, int width, int height, const void* data,
                   int64_t size) override;
  void loadData(int face, int level, const SmartPointer<Bitmap>& bitmap, int bitmapX,
                int bitmapY) override;
  void loadSubData(int face, int level, int x, int y, int width, int height,
                   const SmartPointer<Bitmap>& bitmap, int bitmapX, int bitmapY) override;
  void loadNullData(int face, int level) override;
  void loadNoData() override;
  void setAlignment(int alignment) override;
  bool isAllocated(int face, int level) const override;

  int getTextureId() const override { return isActive() ? mTextureId : 0; }
  int getTarget() const override { return isActive() ? mTarget : 0; }
  int getFormat() const override { return isActive() ? mFormat : 0; }
  int getWidth() const override { return isActive() ? mWidth : 0; }
  int getHeight() const override { return isActive() ? mHeight : 0; }
  int getTexelType() const override { return isActive() ? mTexelType : 0; }
  bool isCompressed() const override { return isActive() && mCompressed; }
  int getPixelSize() const override;
  int getLoadCount() const override { return isActive() ? mLoadCount : 0; }

  // The size of a level along a side of the given size.
  static int levelSize(int size, int level);

 private:
  // Counts the call; true when it may go on to GL.
  bool beginLoad();
  // The checks every upload shares: face, level and rectangle.
  bool fits(int face, int level, int x, int y, int width, int height) const;
  unsigned faceTarget(int face) const;
  void bind();
  void doLoadData(bool sub, int width, int height, int x, int y, int face, int level,
                  const void* data, int64_t size);
  void doLoadData(bool sub, int width, int height, int x, int y, int face, int level,
                  const SmartPointer<Bitmap>& bitmap, int bitmapX, int bitmapY);
  // The bytes GL reads for a width x height upload at the current alignment;
  // -1 when the texel size is unknown.
  int64_t uploadBytes(int width, int height) const;

  int mLoadCount = 0;
  GLES20State* mState = nullptr;
  int mTextureId = 0;
  int mTarget = 0;
  int mFormat = 0;
  int mWidth = 0;
  int mHeight = 0;
  int mTexelType = 0;
  int mAlignment = 1;
  bool mCompressed = false;
  // The thread the context is active on; none when inactive.
  std::atomic<std::thread::id> mActiveThread{};
};
