#pragma once

#include <jni.h>

#include "resources/TextureData.h"
#include "runtime/GlobalWeakPointer.h"
#include "runtime/JAccess.h"

// Texture data implemented in Java: forwards loadTextureData to the Java
// object, held weakly (the Java side keeps it alive while an upload is
// queued). Once the object is collected, loading does nothing.
class JavaTextureData : public TextureData {
  TAVRIN_NATIVE_CLASS(JavaTextureData)

  JavaTextureData() = default;

  // The Java implementation; an object that is no TextureData is ignored.
  void set(jobject implementation);

  // Calls the Java loadTextureData with the loader's peer. A Java exception
  // stays pending for the Java caller.
  void loadTextureData(TextureLoader& loader) override;
  jobject getJavaImplLocal() const override { return mImplementation.getLocal(); }

 private:
  GlobalWeakPointer mImplementation;
};
