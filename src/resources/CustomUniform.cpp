/*
 * Holds a typed array of uniform values in a resizable buffer: reconfigure sets the type and count
 * and zeroes the storage, and the setters copy whole elements of the type's byte size, calling
 * changed() after each successful write. Sizes come from a table indexed by type, with 0 standing
 * for an unknown type. Byte counts are computed in 64 bits and checked against MAX_BYTES before
 * the buffer is resized, and a failed resize leaves type and count as they were.
 */
#include "resources/CustomUniform.h"

#include <cstring>

namespace {

constexpr int kTypeSizes[CustomUniform::TYPE_COUNT] = {4, 8,  12, 16, 64, 36, 16, 4,
                                                       8, 12, 16, 1,  2,  3,  4};

}  // namespace

int CustomUniform::getTypeSize(int type) {
  // Gives 0 outside the table, which callers treat as an unknown type.
  return type >= 0 && type < TYPE_COUNT ? kTypeSizes[type] : 0;
}

inline void CustomUniform::copyElement(void* to, const void* from) const {
  // Fixed sizes copy inline, without a call into the C library.
  switch (mElementSize) {
    case 64:
      std::memcpy(to, from, 64);
      break;
    case 16:
      std::memcpy(to, from, 16);
      break;
    case 12:
      std::memcpy(to, from, 12);
      break;
    case 4:
      std::memcpy(to, from, 4);
      break;
    default:
      std::memcpy(to, from, static_cast<size_t>(mElementSize));
  }
}

void CustomUniform::setMapping(int mapping) {
  mMapping = mapping;
  changed();
}

bool CustomUniform::reconfigure(int type, int count) {
  // The same type and count return at once and keep the current values; every real change zeroes
  // them.
  if (type == mType && count == mCount) return true;
  // Untyped holds nothing; any other type must be known.
  if (count < 0 || (getTypeSize(type) == 0 && (type != TYPE_NONE || count != 0))) return false;
  // In 64 bits: a count near the int range must not wrap into a small size.
  const int64_t bytes = static_cast<int64_t>(count) * getTypeSize(type);
  if (bytes > MAX_BYTES || !mData.realloc(static_cast<int>(bytes))) return false;
  mType = type;
  mCount = count;
  mElementSize = getTypeSize(type);
  if (bytes > 0) std::memset(mData.getPtr(), 0, static_cast<size_t>(bytes));
  return true;
}

bool CustomUniform::ensureAllocated() {
  const int64_t bytes = static_cast<int64_t>(mCount) * getTypeSize();
  if (bytes > MAX_BYTES || !mData.realloc(static_cast<int>(bytes))) return false;
  mElementSize = getTypeSize();
  if (bytes > 0) std::memset(mData.getPtr(), 0, static_cast<size_t>(bytes));
  return true;
}

void CustomUniform::setValue(int type, const void* value) {
  if (value == nullptr) return;
  // A uniform set again with its own type keeps its storage.
  if ((type != mType || mCount != 1) && (getTypeSize(type) == 0 || !reconfigure(type, 1))) return;
  copyElement(getPtr(0), value);
  changed();
}

bool CustomUniform::setElement(int type, int index, const void* value) {
  // There is no conversion: a type other than the current one, or an index outside 0..count-1, is
  // refused.
  if (value == nullptr || type != mType || index < 0 || index >= mCount) return false;
  copyElement(getPtr(index), value);
  changed();
  return true;
}

bool CustomUniform::assignArray(int type, const void* data, int bytes) {
  const int size = getTypeSize(type);
  if (size == 0 || bytes < 0 || (data == nullptr && bytes > 0)) return false;
  // The count is bytes / size, rounded down: 10 bytes of a 4-byte type give 2 elements, and the
  // last 2 bytes are ignored.
  if (!beginAssign(type, bytes / size)) return false;
  if (mCount > 0) std::memcpy(getPtr(0), data, static_cast<size_t>(mCount) * mElementSize);
  changed();
  return true;
}

bool CustomUniform::beginAssign(int type, int count) {
  return getTypeSize(type) != 0 && reconfigure(type, count);
}
