/*
 * Owns a malloc'd byte block. Constructors and assignment size it only through realloc, which
 * keeps the old prefix and zero-fills any growth.
 */
#include "runtime/Buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

Buffer::Buffer(int size) {
  if (!realloc(size)) throw std::bad_alloc();
}

Buffer::Buffer(const Buffer& other) : ObjectBase() {
  if (!realloc(other.mSize)) throw std::bad_alloc();
  if (mSize > 0) std::memcpy(mData, other.mData, mSize);
}

Buffer& Buffer::operator=(const Buffer& other) {
  // If the allocation fails, this buffer keeps its old size and contents.
  if (this != &other && realloc(other.mSize) && mSize > 0) std::memcpy(mData, other.mData, mSize);
  return *this;
}

Buffer::~Buffer() {
  std::free(mData);
}

bool Buffer::realloc(int size) {
  if (size < 0) return false;
  // An equal size leaves the contents untouched, including a repeated size of 0.
  if (size == mSize) return true;
  // Zero frees the block outright, since std::realloc with size 0 has implementation-defined
  // results.
  if (size == 0) {
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    return true;
  }
  void* data = std::realloc(mData, static_cast<size_t>(size));
  // On failure std::realloc keeps the old block, so mData stays valid.
  if (data == nullptr) return false;
  // Zero what was added, so a grown buffer never shows stale heap bytes.
  if (size > mSize) std::memset(static_cast<char*>(data) + mSize, 0, size - mSize);
  mData = data;
  mSize = size;
  return true;
}
