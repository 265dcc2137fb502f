#pragma once

#include <cstdint>

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class Bitmap;

// What texture data uploads its pixels through. The backend hands one to
// TextureData::loadTextureData on the GL thread, set up for one texture (its
// GL name, target, format, size and texel type); the uploads go to GL at once.
// Outside that call, or on another thread, every operation does nothing.
//
// face is the cube map face (0 to 5: +X, -X, +Y, -Y, +Z, -Z; 0 for other
// targets); level the mip level, whose size is the texture's size shifted
// right by it (at least 1). Requests that do not fit the level, the data or
// the bitmap upload nothing.
class TextureLoader : public NativeClass {
 public:
  // The whole level from size bytes at data.
  virtual void loadData(int face, int level, const void* data, int64_t size) = 0;
  // A width x height rectangle at (x, y) of the level from size bytes at data.
  virtual void loadSubData(int face, int level, int x, int y, int width, int height,
                           const void* data, int64_t size) = 0;
  // The whole level, or a rectangle of it, from the bitmap rectangle of the
  // same size whose top left is (bitmapX, bitmapY).
  virtual void loadData(int face, int level, const SmartPointer<Bitmap>& bitmap, int bitmapX,
                        int bitmapY) = 0;
  virtual void loadSubData(int face, int level, int x, int y, int width, int height,
                           const SmartPointer<Bitmap>& bitmap, int bitmapX, int bitmapY) = 0;
  // Storage for the level without pixels (render targets, later sub loads).
  virtual void loadNullData(int face, int level) = 0;
  // Counts a load that uploads nothing.
  virtual void loadNoData() = 0;
  // GL_UNPACK_ALIGNMENT for the uploads that follow: 1 (the default), 2, 4 or 8.
  virtual void setAlignment(int alignment) = 0;
  // Whether storage of that face and level of the texture exists.
  virtual bool isAllocated(int face, int level) const = 0;

  virtual int getTextureId() const = 0;
  virtual int getTarget() const = 0;
  virtual int getFormat() const = 0;
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
  virtual int getTexelType() const = 0;
  virtual bool isCompressed() const = 0;
  // Bytes per texel of the format and texel type; 0 when unknown.
  virtual int getPixelSize() const = 0;
  // Load calls made since the context was set up for this texture.
  virtual int getLoadCount() const = 0;

 protected:
  TextureLoader() = default;
};
