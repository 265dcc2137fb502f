#pragma once

#include "render/RenderBackend.h"
#include "resources/TextureData.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// One GPU texture: target, format, texel type, size, sampling parameters and
// flags, and the TextureData that produces its pixels. Pixels never go up
// from the application thread: load() asks the backend to create the texture,
// and the backend calls the data's loadTextureData on the GL thread.
//
// A texture is loaded when it has a handle and its pixels are not dirty.
// TEXTURE_CHANGED is raised when pixels or data change (setPixelsDirty,
// setDimens, setData, reload, and the backend's creation); the plain
// parameter setters raise nothing and take effect at the next creation or
// binding. Textures are set up on the application thread.
class Texture : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(Texture)

  Texture();
  ~Texture() override;

  // Every field back to its default: 2D, RGBA, unsigned byte, linear
  // filters, clamp to edge, size 0 x 0, no handle, no data, no backend.
  void onCreate();

  // Replaces the data; a created texture tells its backend first, so that a
  // re-creation after a lost context uploads the new data.
  void setData(const SmartPointer<TextureData>& data);
  const SmartPointer<TextureData>& getData() const { return mData; }

  // Does nothing when loaded; otherwise stores the backend and reloads.
  void load(const SmartPointer<RenderBackend>& backend);
  // With a backend: creates the texture again (same handle) with its data;
  // without one only marks the pixels dirty.
  void reload();
  // Deletes the GPU texture and drops the data; nothing without a backend
  // and a handle.
  void release();
  // release(), then every field back to its default.
  void reset();

  bool isLoaded() const { return mHandle != 0 && !mPixelsDirty; }
  // 6 for a cube map, else 1.
  int getNbrLayers() const;
  // Bytes per texel of this texture's format and texel type; 0 when unknown.
  int getDepth() const { return getDepth(mFormat, mTexelType); }
  static int getDepth(int format, int texelType);

  // Called by the backend that creates or deletes the GPU texture.
  void setHandle(const SmartPointer<RenderBackend>& backend, int handle);
  int getHandle() const { return mHandle; }
  const SmartPointer<RenderBackend>& getBackend() const { return mBackend; }

  void setPixelsDirty(bool dirty);
  bool isPixelsDirty() const { return mPixelsDirty; }
  void setDimens(int width, int height, bool pixelsDirty);

  void setWrapMode(int wrapS, int wrapT) {
    mWrapS = wrapS;
    mWrapT = wrapT;
  }
  int getWrapModeS() const { return mWrapS; }
  int getWrapModeT() const { return mWrapT; }
  int getTarget() const { return mTarget; }
  void setTarget(int target) { mTarget = target; }
  int getFormat() const { return mFormat; }
  void setFormat(int format) { mFormat = format; }
  int getMinFilter() const { return mMinFilter; }
  void setMinFilter(int filter) { mMinFilter = filter; }
  int getMagFilter() const { return mMagFilter; }
  void setMagFilter(int filter) { mMagFilter = filter; }
  int getTexelType() const { return mTexelType; }
  void setTexelType(int type) { mTexelType = type; }
  int getWidth() const { return mWidth; }
  void setWidth(int width) { mWidth = width; }
  int getHeight() const { return mHeight; }
  void setHeight(int height) { mHeight = height; }
  bool isCompressed() const { return mCompressed; }
  void setCompressed(bool compressed) { mCompressed = compressed; }
  bool isGenerateMipmap() const { return mGenerateMipmap; }
  void setGenerateMipmap(bool generate) { mGenerateMipmap = generate; }

 private:
  int mHandle;
  int mTarget;
  int mFormat;
  int mMinFilter;
  int mMagFilter;
  int mWrapS;
  int mWrapT;
  int mWidth;
  int mHeight;
  int mTexelType;
  bool mCompressed;
  bool mGenerateMipmap;
  bool mPixelsDirty;
  SmartPointer<TextureData> mData;
  SmartPointer<RenderBackend> mBackend;
};
