#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/RenderBackend.h"
#include "resources/Effect.h"
#include "runtime/Buffer.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// A GPU program as the application sees it: GLSL sources or a precompiled
// binary, the client handle its backend gave it, and an optional effect that
// runs before each draw with it. A program with a binary is created from the
// binary; its sources are then ignored. The attribute and uniform lists pair a
// variable's mapping code with its GL location.
//
// Set up on the application thread; the last reference may go on any thread,
// which then asks the backend to delete the GPU program.
class ShaderProgram : public NativeClass {
  TAVRIN_NATIVE_CLASS(ShaderProgram)

  ShaderProgram() = default;
  ~ShaderProgram() override;

  void setVertexSource(const std::string& source) { mVertexSource = source; }
  void setFragmentSource(const std::string& source) { mFragmentSource = source; }
  const std::string& getVertexSource() const { return mVertexSource; }
  const std::string& getFragmentSource() const { return mFragmentSource; }

  // Copies length bytes of data; a null data with bytes to copy, a negative
  // length or bytes that cannot be had change nothing.
  void setBinary(const char* data, int length, int format);
  bool hasBinary() const { return mHasBinary; }
  const Buffer& getBinary() const { return mBinary; }
  int getBinaryFormat() const { return mBinaryFormat; }

  // Asks backend for a new GPU program (and a new id); a program loaded
  // before gives its old one back to the backend that made it. Null does nothing.
  void load(const SmartPointer<RenderBackend>& backend);
  // Called by the backend: the handle and the backend that owns it (0 and
  // null when it deleted the program).
  void setId(const SmartPointer<RenderBackend>& backend, int id);
  int getId() const { return mId; }
  bool isLoaded() const { return mId != 0; }
  const SmartPointer<RenderBackend>& getBackend() const { return mBackend; }

  void setEffect(const SmartPointer<Effect>& effect) { mEffect = effect; }
  const SmartPointer<Effect>& getEffect() const { return mEffect; }

  void addAttribute(int mapping, int location) { mAttributes.emplace_back(mapping, location); }
  void addUniform(int mapping, int location) { mUniforms.emplace_back(mapping, location); }
  int getNumAttributes() const { return static_cast<int>(mAttributes.size()); }
  int getNumUniforms() const { return static_cast<int>(mUniforms.size()); }
  // The pair's mapping or location; -1 for an index out of range.
  int getAttributeMapping(unsigned i) const {
    return i < mAttributes.size() ? mAttributes[i].first : -1;
  }
  int getAttributeLocation(unsigned i) const {
    return i < mAttributes.size() ? mAttributes[i].second : -1;
  }
  int getUniformMapping(unsigned i) const { return i < mUniforms.size() ? mUniforms[i].first : -1; }
  int getUniformLocation(unsigned i) const {
    return i < mUniforms.size() ? mUniforms[i].second : -1;
  }

 private:
  // Gives the GPU program back to the backend that made it.
  void release();

  int mId = 0;
  std::vector<std::pair<int, int>> mAttributes;
  std::vector<std::pair<int, int>> mUniforms;
  std::string mVertexSource;
  std::string mFragmentSource;
  Buffer mBinary;
  SmartPointer<RenderBackend> mBackend;
  SmartPointer<Effect> mEffect;
  bool mHasBinary = false;
  int mBinaryFormat = 0;
};
