#pragma once

#include <jni.h>

#include "runtime/NativeClass.h"

class TextureLoader;

// The source of a texture's pixels. The backend calls loadTextureData on the
// GL thread whenever it (re)creates the GL texture, also after a lost context,
// so an implementation keeps what it needs to upload again.
class TextureData : public NativeClass {
 public:
  // Uploads the pixels through the loader, which is valid only for this call.
  virtual void loadTextureData(TextureLoader& loader) = 0;
  // A local reference to the Java object that implements the data: for a
  // native implementation its own peer. Null when there is none.
  virtual jobject getJavaImplLocal() const { return getLocal(); }

 protected:
  TextureData() = default;
};
