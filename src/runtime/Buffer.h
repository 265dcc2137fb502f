#pragma once

#include "runtime/ObjectBase.h"

// Plain native bytes from malloc, resized in place.
class Buffer : public ObjectBase {
 public:
  Buffer() = default;
  // Throws std::bad_alloc when the bytes cannot be had.
  explicit Buffer(int size);
  Buffer(const Buffer& other);
  Buffer& operator=(const Buffer& other);
  ~Buffer() override;

  // Keeps the contents up to the smaller size; new bytes are zero. A negative
  // size or one that cannot be allocated changes nothing and answers false.
  bool realloc(int size);

  void* getPtr() const { return mData; }
  int getSize() const { return mSize; }

 private:
  int mSize = 0;
  void* mData = nullptr;
};
