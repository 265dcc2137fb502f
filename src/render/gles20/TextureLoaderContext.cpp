/*
 * Turns a texture's load callbacks into GL uploads for one texture at a time. loadTexture
 * activates the context on the calling thread, lets the TextureData call back into the load
 * methods, then deactivates it. Each load counts itself in beginLoad, checks face, level and
 * rectangle, binds the texture through the GLES20State cache and sets the unpack alignment before
 * its GL call. Raw uncompressed bytes go to GL only when they cover every byte GL reads at that
 * alignment; bitmap rows pass straight through when packed, or are first copied into per-thread
 * scratch rows.
 */
#include "render/gles20/TextureLoaderContext.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/GLFunctions.h"
#include "render/gles20/GLES20State.h"
#include "resources/Texture.h"
#include "resources/TextureData.h"
#include "runtime/Bitmap.h"

namespace {

constexpr GLenum kHalfFloat = 0x8D61;  // GL_HALF_FLOAT_OES

// Components per texel of the unsized formats, used only to size float and half-float texels; any
// other format gives 0, which makes uploadBytes answer -1.
int components(int format) {
  switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
      return 1;
    case GL_LUMINANCE_ALPHA:
      return 2;
    case GL_RGB:
      return 3;
    case GL_RGBA:
      return 4;
    default:
      return 0;
  }
}

// Rows of tightly packed texels copied out of a bitmap rectangle; kept per
// thread so that steady uploads allocate nothing.
std::vector<unsigned char>& scratch() {
  thread_local std::vector<unsigned char> bytes;
  return bytes;
}

}  // namespace

// Every field is set before the thread id is published with release ordering, so a thread that
// finds itself active through the acquire load in isActive also sees this texture's values.
void TextureLoaderContext::activate(GLES20State* state, int textureId, int target, int format,
                                    int width, int height, int texelType, bool compressed) {
  mLoadCount = 0;
  mState = state;
  mTextureId = textureId;
  mTarget = target;
  mFormat = format;
  mWidth = width;
  mHeight = height;
  mTexelType = texelType;
  mAlignment = 1;
  mCompressed = compressed;
  mActiveThread.store(std::this_thread::get_id(), std::memory_order_release);
}

// The empty id matches no thread, so calls through a context kept past its callback do nothing
// from here on.
void TextureLoaderContext::deactivate() {
  mActiveThread.store(std::thread::id(), std::memory_order_release);
}

void TextureLoaderContext::loadTexture(TextureData& data, GLES20State* state, int textureId,
                                       int target, int format, int width, int height, int texelType,
                                       bool compressed) {
  activate(state, textureId, target, format, width, height, texelType, compressed);
  data.loadTextureData(*this);
  deactivate();
}

// Each level halves the side, rounding down, but never below 1: a side of 100 gives 12 at level 3
// and 1 at level 7. A non-positive size or a level outside 0..30 gives 0.
int TextureLoaderContext::levelSize(int size, int level) {
  if (size <= 0 || level < 0 || level >= GLES20State::MAX_LEVELS) return 0;
  int shifted = size >> level;
  return shifted > 0 ? shifted : 1;
}

int TextureLoaderContext::getPixelSize() const {
  return isActive() ? Texture::getDepth(mFormat, mTexelType) : 0;
}

// Any call on the active thread is counted, even one that later fails its checks or finds no
// state; an inactive call is not.
bool TextureLoaderContext::beginLoad() {
  if (!isActive()) return false;
  ++mLoadCount;
  return mState != nullptr;
}

// Only signs and the face and level ranges are checked; the sub-data loaders compare the rectangle
// with the level size themselves.
bool TextureLoaderContext::fits(int face, int level, int x, int y, int width, int height) const {
  return face >= 0 && face < GLES20State::MAX_LAYERS && level >= 0 &&
         level < GLES20State::MAX_LEVELS && x >= 0 && y >= 0 && width >= 0 && height >= 0;
}

// A cube map upload names its face, so face 2 becomes GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2; other
// targets ignore the face.
unsigned TextureLoaderContext::faceTarget(int face) const {
  return mTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face)
                                        : static_cast<GLenum>(mTarget);
}

// Binding through the state keeps its cached unit bindings in step with what GL holds.
void TextureLoaderContext::bind() {
  GLenum target = static_cast<GLenum>(mTarget);
  GLuint name = static_cast<GLuint>(mTextureId);
  mState->bindTexture(mState->chooseTextureUnit(target, name), target, name);
}

// Every row but the last is rounded up to the alignment. For RGB floats, width 3, height 2 and
// alignment 8: a texel is 12 bytes, a row 36, padded to 40, so GL reads 40 + 36 = 76 bytes.
int64_t TextureLoaderContext::uploadBytes(int width, int height) const {
  // Float texels are wider than the depth table says; GL reads them whole.
  int texel = mTexelType == GL_FLOAT     ? 4 * components(mFormat)
              : mTexelType == kHalfFloat ? 2 * components(mFormat)
                                         : Texture::getDepth(mFormat, mTexelType);
  if (texel <= 0) return -1;
  if (width == 0 || height == 0) return 0;
  int64_t row = static_cast<int64_t>(width) * texel;
  int64_t padded = (row + mAlignment - 1) / mAlignment * mAlignment;
  return padded * (height - 1) + row;
}

void TextureLoaderContext::doLoadData(bool sub, int width, int height, int x, int y, int face,
                                      int level, const void* data, int64_t size) {
  if (data == nullptr || size < 0) return;
  GLenum target = faceTarget(face);
  GLenum format = static_cast<GLenum>(mFormat);
  const GLFunctions& gl = gl::api();
  // A compressed size cannot be derived here, so the given size goes to GL as it is once it fits a
  // GLsizei.
  if (mCompressed) {
    if (size > INT32_MAX) return;
    bind();
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, mAlignment);
    GLsizei bytes = static_cast<GLsizei>(size);
    if (sub) {
      gl.glCompressedTexSubImage2D(target, level, x, y, width, height, format, bytes, data);
    } else {
      gl.glCompressedTexImage2D(target, level, format, width, height, 0, bytes, data);
    }
    return;
  }
  // GL reads the padded rows of the alignment: all of them must be there.
  int64_t needed = uploadBytes(width, height);
  if (needed < 0 || needed > size) return;
  bind();
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, mAlignment);
  GLenum type = static_cast<GLenum>(mTexelType);
  if (sub) {
    gl.glTexSubImage2D(target, level, x, y, width, height, format, type, data);
  } else {
    // Only a full uncompressed upload records the level for isAllocated; sub uploads change no
    // record.
    gl.glTexImage2D(target, level, mFormat, width, height, 0, format, type, data);
    mState->textureData(static_cast<GLuint>(mTextureId)).setAllocated(face, level);
  }
}

void TextureLoaderContext::doLoadData(bool sub, int width, int height, int x, int y, int face,
                                      int level, const SmartPointer<Bitmap>& bitmap, int bitmapX,
                                      int bitmapY) {
  // An empty rectangle, a compressed texture or an unknown texel size uploads nothing from a
  // bitmap.
  int texel = Texture::getDepth(mFormat, mTexelType);
  if (!bitmap || width == 0 || height == 0 || mCompressed || bitmapX < 0 || bitmapY < 0 ||
      texel == 0) {
    return;
  }
  int64_t bitmapWidth = bitmap->getWidth();
  int64_t bitmapHeight = bitmap->getHeight();
  int64_t stride = bitmap->getStride();
  // The rectangle must lie inside the bitmap; the 64-bit sums keep large origins from wrapping.
  if (bitmapX + int64_t{width} > bitmapWidth || bitmapY + int64_t{height} > bitmapHeight) return;
  Bitmap::PixelLock lock = bitmap->lockPixels(false);
  auto* pixels = static_cast<const unsigned char*>(lock.getPixels());
  if (pixels == nullptr) return;
  // The bitmap's byte length, the bound every upload below is measured against.
  int64_t block = stride * bitmapHeight;
  // Rows straight from the bitmap only when they are packed; padded rows go
  // through the copy.
  bool packed = stride == bitmapWidth * texel;
  bool wholeRows = packed && bitmapX == 0 && width == bitmapWidth;
  // Bitmap rows are packed, whatever alignment the callback asked for.
  int alignment = mAlignment;
  mAlignment = 1;
  if (wholeRows && bitmapY == 0 && height == bitmapHeight) {
    doLoadData(sub, width, height, x, y, face, level, pixels, block);
  } else if (wholeRows) {
    // Rows above bitmapY are skipped and the rest of the block is the size: with stride 400 and
    // bitmapY 3, 1200 bytes are skipped.
    int64_t skipped = stride * bitmapY;
    doLoadData(sub, width, height, x, y, face, level, pixels + skipped, block - skipped);
  } else {
    // Otherwise each row of the rectangle is copied packed into the scratch buffer; a failed
    // allocation or a row running past the bitmap drops the upload.
    int64_t row = int64_t{width} * texel;
    std::vector<unsigned char>& rows = scratch();
    bool copied = true;
    try {
      rows.resize(static_cast<size_t>(row * height));
    } catch (const std::bad_alloc&) {
      copied = false;
    }
    for (int r = 0; copied && r < height; ++r) {
      int64_t start = stride * (bitmapY + r) + int64_t{texel} * bitmapX;
      if (start + row > block) {
        copied = false;
      } else {
        std::memcpy(rows.data() + row * r, pixels + start, static_cast<size_t>(row));
      }
    }
    if (copied) {
      doLoadData(sub, width, height, x, y, face, level, rows.data(), row * height);
    }
  }
  // The callback's own alignment returns for later raw uploads, and the pixel lock ends only after
  // GL has read the bytes.
  mAlignment = alignment;
  lock.release();
}

void TextureLoaderContext::loadData(int face, int level, const void* data, int64_t size) {
  // A full upload always covers the whole level, its sides taken from levelSize.
  if (!beginLoad() || !fits(face, level, 0, 0, 0, 0)) return;
  doLoadData(false, levelSize(mWidth, level), levelSize(mHeight, level), 0, 0, face, level, data,
             size);
}

void TextureLoaderContext::loadSubData(int face, int level, int x, int y, int width, int height,
                                       const void* data, int64_t size) {
  if (!beginLoad() || !fits(face, level, x, y, width, height)) return;
  // The rectangle must fit in the level: a 64-wide texture is 16 wide at level 2, so x 10 with
  // width 8 is refused.
  if (int64_t{x} + width > levelSize(mWidth, level) ||
      int64_t{y} + height > levelSize(mHeight, level)) {
    return;
  }
  doLoadData(true, width, height, x, y, face, level, data, size);
}

void TextureLoaderContext::loadData(int face, int level, const SmartPointer<Bitmap>& bitmap,
                                    int bitmapX, int bitmapY) {
  if (!beginLoad() || !fits(face, level, 0, 0, 0, 0)) return;
  doLoadData(false, levelSize(mWidth, level), levelSize(mHeight, level), 0, 0, face, level, bitmap,
             bitmapX, bitmapY);
}

void TextureLoaderContext::loadSubData(int face, int level, int x, int y, int width, int height,
                                       const SmartPointer<Bitmap>& bitmap, int bitmapX,
                                       int bitmapY) {
  if (!beginLoad() || !fits(face, level, x, y, width, height)) return;
  if (int64_t{x} + width > levelSize(mWidth, level) ||
      int64_t{y} + height > levelSize(mHeight, level)) {
    return;
  }
  doLoadData(true, width, height, x, y, face, level, bitmap, bitmapX, bitmapY);
}

void TextureLoaderContext::loadNullData(int face, int level) {
  // Compressed storage cannot be had without its bytes.
  if (!beginLoad() || !fits(face, level, 0, 0, 0, 0) || mCompressed) return;
  // A null pointer makes glTexImage2D reserve the level without contents, and the level is then
  // recorded as allocated.
  bind();
  gl::api().glTexImage2D(faceTarget(face), level, mFormat, levelSize(mWidth, level),
                         levelSize(mHeight, level), 0, static_cast<GLenum>(mFormat),
                         static_cast<GLenum>(mTexelType), nullptr);
  mState->textureData(static_cast<GLuint>(mTextureId)).setAllocated(face, level);
}

void TextureLoaderContext::loadNoData() {
  // Only counts the call; no GL call is made.
  beginLoad();
}

void TextureLoaderContext::setAlignment(int alignment) {
  // GL takes only these; another value would be an error that keeps the old one.
  if (!isActive()) return;
  if (alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8) mAlignment = alignment;
}

bool TextureLoaderContext::isAllocated(int face, int level) const {
  if (!isActive() || mState == nullptr) return false;
  // find, not textureData, so a name with no record reads as unallocated instead of getting a new
  // record.
  auto found = mState->mTextureData.find(static_cast<GLuint>(mTextureId));
  return found != mState->mTextureData.end() && found->second.isAllocated(face, level);
}
