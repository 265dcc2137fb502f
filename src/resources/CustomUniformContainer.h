#pragma once

#include <string>

#include "resources/CustomUniform.h"
#include "runtime/ChangeSource.h"
#include "runtime/SmartPointer.h"
#include "runtime/tracked_allocator.h"

// The custom uniforms of a geometry node or a material, at most one per
// mapping key, in creation order. It monitors each of them and passes every
// change on to its own sinks (its owner) with the same mask.
class CustomUniformContainer : private ChangeSink, public ChangeSource {
 public:
  CustomUniformContainer() = default;
  // Shares the other's uniforms and monitors each one itself; sinks and the
  // mutex stay the container's own, so a copy never reports to the other's
  // owner.
  CustomUniformContainer(const CustomUniformContainer& other);
  CustomUniformContainer& operator=(const CustomUniformContainer& other);
  ~CustomUniformContainer() override;

  int getNumCustomUniforms() const { return static_cast<int>(mUniforms.size()); }
  // Null for an index outside the list.
  SmartPointer<CustomUniform> getCustomUniformByIndex(int index) const;
  // The uniform of a key; when there is none, null unless create asks for a
  // new one, which reports CUSTOM_UNIFORM_CHANGED to the owner at once.
  SmartPointer<CustomUniform> getCustomUniform(int key, bool create);
  // The same by name: with create an unknown name is registered first;
  // without it an unknown name stays unregistered and answers null.
  SmartPointer<CustomUniform> getCustomUniform(const std::string& name, bool create);

 private:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;
  void monitorAll();
  void releaseAll();

  tracked_vector<SmartPointer<CustomUniform>> mUniforms;
};
