#pragma once

#include <cstdint>

#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"
#include "runtime/WeakPointer.h"

// What the draw path keeps per geometry node between draws. The backend's
// record derives from DrawRecord; the node holds it without knowing its type.
class DrawRecord : public ObjectBase {
 public:
  ~DrawRecord() override = default;
};

// One source a draw last used: the object, held weakly (a new object at the
// same address is no match), and the generation seen then.
template <class T>
struct DrawSource {
  WeakPointer<T> mObject;
  uint32_t mGeneration = 0;
  bool mValid = false;

  // Whether object (maybe null) at generation is what was recorded.
  bool matches(T* object, uint32_t generation) const {
    return mValid && mObject.lock().get() == object && mGeneration == generation;
  }
  void record(T* object, uint32_t generation) {
    mObject = WeakPointer<T>(object);
    mGeneration = generation;
    mValid = true;
  }
  void clear() {
    mObject = WeakPointer<T>();
    mValid = false;
  }
};

// A source the node owns by value (its custom uniforms, its light list): the
// generation seen is enough.
struct DrawGeneration {
  uint32_t mGeneration = 0;
  bool mValid = false;

  bool matches(uint32_t generation) const { return mValid && mGeneration == generation; }
  void record(uint32_t generation) {
    mGeneration = generation;
    mValid = true;
  }
};
