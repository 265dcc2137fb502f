#pragma once

#include "resources/ShaderProgram.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// Local stand-in until the real class lands.
class Material : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(Material)
  void setShader(const SmartPointer<ShaderProgram>& shader) {
    mShader = shader;
    notifyChange(MATERIAL_CHANGED);
  }
  const SmartPointer<ShaderProgram>& getShader() const { return mShader; }
  void setTransparent(bool on) { mTransparent = on; }
  bool isTransparent() const { return mTransparent; }

 private:
  SmartPointer<ShaderProgram> mShader;
  bool mTransparent = true;
};
