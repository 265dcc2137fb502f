/*
 * Keeps the list of shared uniforms and the container's monitoring of them in step. Every uniform
 * in mUniforms is a monitored source: monitorAll adds them after a copy, getCustomUniform adds
 * each new one, and releaseAll removes them before the list is cleared. A change from any uniform
 * arrives in onNotifySourceChange, which passes the mask on to the container's own sinks. A lookup
 * by name is turned into a key through the shader mapping registry and then searched in the list.
 */
#include "resources/CustomUniformContainer.h"

#include <new>

#include "resources/ShaderMapping.h"

// Only the pointers are copied, so both containers hold the same uniforms, and monitorAll then
// makes this container watch each of them as well.
CustomUniformContainer::CustomUniformContainer(const CustomUniformContainer& other)
    : ChangeSink(), ChangeSource(), mUniforms(other.mUniforms) {
  monitorAll();
}

CustomUniformContainer& CustomUniformContainer::operator=(const CustomUniformContainer& other) {
  if (this == &other) return *this;
  // A copy first: other's uniforms may be kept alive only by this container.
  tracked_vector<SmartPointer<CustomUniform>> uniforms = other.mUniforms;
  // The old uniforms are unmonitored before the swap, so none of them keeps reporting into this
  // container.
  releaseAll();
  mUniforms.swap(uniforms);
  monitorAll();
  // The whole set may have changed, so the owner hears of it once, with the mask a uniform change
  // carries.
  notifyChange(CUSTOM_UNIFORM_CHANGED);
  return *this;
}

CustomUniformContainer::~CustomUniformContainer() {
  releaseAll();
}

void CustomUniformContainer::monitorAll() {
  for (const SmartPointer<CustomUniform>& uniform : mUniforms) addMonitoredSource(uniform.get());
}

void CustomUniformContainer::releaseAll() {
  for (const SmartPointer<CustomUniform>& uniform : mUniforms) {
    removeMonitoredSource(uniform.get());
  }
  mUniforms.clear();
}

SmartPointer<CustomUniform> CustomUniformContainer::getCustomUniformByIndex(int index) const {
  // For example, with 3 uniforms, indices 0 to 2 give an element, while 3 or -1 give null.
  if (index < 0 || index >= getNumCustomUniforms()) return nullptr;
  return mUniforms[static_cast<size_t>(index)];
}

SmartPointer<CustomUniform> CustomUniformContainer::getCustomUniform(int key, bool create) {
  // Linear search. Keys stay unique in the list because a uniform is only created after this
  // search finds none for the key.
  for (const SmartPointer<CustomUniform>& uniform : mUniforms) {
    if (uniform->getMapping() == key) return uniform;
  }
  if (!create) return nullptr;
  try {
    SmartPointer<CustomUniform> uniform = new CustomUniform();
    // Its changes reach this container under the lock they already hold.
    uniform->useMutexOf(*this);
    mUniforms.push_back(uniform);
    // Its pending change reaches the owner as soon as it is monitored.
    uniform->setMapping(key);
    addMonitoredSource(uniform.get());
    return uniform;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SmartPointer<CustomUniform> CustomUniformContainer::getCustomUniform(const std::string& name,
                                                                     bool create) {
  int key = ShaderMapping::getCustomMapping(name);
  // A key of 0 means the name has no mapping; without create the registry is only read, never
  // added to.
  if (key == 0 && create) key = ShaderMapping::addCustomMapping(name);
  if (key == 0) return nullptr;
  return getCustomUniform(key, create);
}

void CustomUniformContainer::onNotifySourceChange(ChangeSource* source, unsigned int mask) {
  source->resetChanges();
  notifyChange(mask);
}
