/*
 * Implements Texture's lifecycle against a RenderBackend. load() stores the backend and reload()
 * has it create the GPU texture. release() clears the backend's data for the texture and deletes
 * it, and reset() follows release() with onCreate()'s defaults. Each backend call goes through a
 * local copy of mBackend, so the backend lives through the call. getDepth maps a GL format and
 * texel type to bytes per texel.
 */
#include "resources/Texture.h"

namespace {

// GL enumerants of the texture fields.
constexpr int kTexture2D = 0x0DE1;
constexpr int kTextureCubeMap = 0x8513;
constexpr int kRGBA = 0x1908;
constexpr int kRGB = 0x1907;
constexpr int kAlpha = 0x1906;
constexpr int kLuminance = 0x1909;
constexpr int kLuminanceAlpha = 0x190A;
constexpr int kLinear = 0x2601;
constexpr int kClampToEdge = 0x812F;
constexpr int kUnsignedByte = 0x1401;
constexpr int kUnsignedShort = 0x1403;
constexpr int kUnsignedInt = 0x1405;
constexpr int kUnsignedShort4444 = 0x8033;
constexpr int kUnsignedShort565 = 0x8363;

}  // namespace

Texture::Texture() {
  onCreate();
}

Texture::~Texture() {
  release();
  mBackend = nullptr;
  mData = nullptr;
}

void Texture::onCreate() {
  mHandle = 0;
  mTarget = kTexture2D;
  mFormat = kRGBA;
  mMinFilter = kLinear;
  mMagFilter = kLinear;
  mWrapS = kClampToEdge;
  mWrapT = kClampToEdge;
  mWidth = 0;
  mHeight = 0;
  mTexelType = kUnsignedByte;
  mCompressed = false;
  mGenerateMipmap = false;
  mPixelsDirty = false;
  mData = nullptr;
  mBackend = nullptr;
}

void Texture::setData(const SmartPointer<TextureData>& data) {
  // Held for the call: the backend may drop the texture's reference to itself.
  SmartPointer<RenderBackend> backend = mBackend;
  if (backend && mHandle != 0) backend->resetTextureData(*this, data);
  mData = data;
  notifyChange(TEXTURE_CHANGED);
}

void Texture::load(const SmartPointer<RenderBackend>& backend) {
  if (isLoaded() || !backend) return;
  mBackend = backend;
  reload();
}

void Texture::reload() {
  SmartPointer<RenderBackend> backend = mBackend;
  if (backend) {
    // The backend's data for this texture is cleared before createTexture. Without a backend the
    // pixels are only marked dirty, so isLoaded() stays false until a later creation.
    backend->resetTextureData(*this, nullptr);
    backend->createTexture(*this);
    mPixelsDirty = false;
  } else {
    mPixelsDirty = true;
  }
  notifyChange(TEXTURE_CHANGED);
}

void Texture::release() {
  SmartPointer<RenderBackend> backend = mBackend;
  // Without a handle there is nothing on the GPU to delete, so mData is kept as well.
  if (!backend || mHandle == 0) return;
  backend->resetTextureData(*this, nullptr);
  backend->deleteTexture(*this);
  mData = nullptr;
  mHandle = 0;
}

void Texture::reset() {
  release();
  onCreate();
}

int Texture::getNbrLayers() const {
  return mTarget == kTextureCubeMap ? 6 : 1;
}

int Texture::getDepth(int format, int texelType) {
  // A packed or wider texel type fixes the size by itself. For example, RGB with unsigned short
  // 565 gives 2, not 3, while RGB with unsigned byte falls through to the format switch and gives
  // 3.
  switch (texelType) {
    case kUnsignedInt:
      return 4;
    case kUnsignedShort:
    case kUnsignedShort4444:
    case kUnsignedShort565:
      return 2;
    default:
      break;
  }
  switch (format) {
    case kAlpha:
    case kLuminance:
      return 1;
    case kLuminanceAlpha:
      return 2;
    case kRGB:
      return 3;
    case kRGBA:
      return 4;
    default:
      return 0;
  }
}

void Texture::setHandle(const SmartPointer<RenderBackend>& backend, int handle) {
  mBackend = backend;
  mHandle = handle;
}

void Texture::setPixelsDirty(bool dirty) {
  mPixelsDirty = dirty;
  notifyChange(TEXTURE_CHANGED);
}

void Texture::setDimens(int width, int height, bool pixelsDirty) {
  mWidth = width;
  mHeight = height;
  mPixelsDirty = pixelsDirty;
  notifyChange(TEXTURE_CHANGED);
}
