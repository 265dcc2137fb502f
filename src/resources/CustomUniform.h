#pragma once

#include <cstdint>

#include "runtime/Buffer.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// An application's own shader uniform: a typed value, or an array of values
// stored back to back, named by a mapping key from the shader mapping
// registry so the draw path can find it for a shader uniform of that name.
// Every value or key change reports CUSTOM_UNIFORM_CHANGED.
//
// Floats and ints are 32-bit; booleans are one byte each (0 or 1); matrices
// keep the column-major layout of Matrix4 and Matrix3, a 2x2 matrix its four
// floats in the order given.
class CustomUniform : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(CustomUniform)

  enum Type : int {
    TYPE_NONE = -1,
    TYPE_FLOAT = 0,
    TYPE_VECTOR2 = 1,
    TYPE_VECTOR3 = 2,
    TYPE_VECTOR4 = 3,
    TYPE_MATRIX4 = 4,
    TYPE_MATRIX3 = 5,
    TYPE_MATRIX2 = 6,
    TYPE_INT = 7,
    TYPE_VECTOR2I = 8,
    TYPE_VECTOR3I = 9,
    TYPE_VECTOR4I = 10,
    TYPE_BOOLEAN = 11,
    TYPE_VECTOR2B = 12,
    TYPE_VECTOR3B = 13,
    TYPE_VECTOR4B = 14,
    TYPE_COUNT = 15,
  };
  // No GL uniform array comes near this; a larger request is refused rather
  // than allocated and zeroed.
  static constexpr int MAX_BYTES = 1 << 24;

  CustomUniform() = default;
  ~CustomUniform() override = default;

  int getMapping() const { return mMapping; }
  void setMapping(int mapping);
  int getType() const { return mType; }
  int getCount() const { return mCount; }
  int getElementSize() const { return mElementSize; }
  const Buffer& getData() const { return mData; }

  // Bytes of one element of a type; 0 for a code outside 0 to 14.
  static int getTypeSize(int type);
  int getTypeSize() const { return getTypeSize(mType); }

  // Makes the uniform type with count zeroed elements unless it has both
  // already (then the values stay). An unknown type, a negative count, a size
  // past MAX_BYTES or a failed allocation change nothing and answer false.
  // Reports nothing.
  bool reconfigure(int type, int count);
  // Sizes the storage for the current type and count and zeroes it.
  bool ensureAllocated();

  // Element index's bytes; the caller keeps index below the count.
  void* getPtr(int index) { return static_cast<char*>(mData.getPtr()) + mElementSize * index; }
  const void* getPtr(int index) const {
    return static_cast<const char*>(mData.getPtr()) + mElementSize * index;
  }

  // One value: the uniform becomes type with one element holding value
  // (getTypeSize(type) bytes), and reports the change.
  void setValue(int type, const void* value);
  // Element index, when the uniform has type and the index is below the
  // count; otherwise nothing changes and nothing is reported.
  bool setElement(int type, int index, const void* value);
  // Bytes of data as elements of type: the count becomes bytes divided by
  // the element size, a change of type always re-allocates. Nothing changes
  // when the storage cannot be had.
  bool assignArray(int type, const void* data, int bytes);

  // For callers that fill the storage themselves (from a Java array): the
  // uniform becomes type with count elements, or false with nothing changed.
  // The caller writes the elements from getPtr(0) on, then calls changed().
  bool beginAssign(int type, int count);
  void changed() { notifyChange(CUSTOM_UNIFORM_CHANGED); }

 private:
  // One element of the current type.
  void copyElement(void* to, const void* from) const;

  int mMapping = 0;
  int mType = TYPE_NONE;
  Buffer mData;
  int mElementSize = 0;
  int mCount = 0;
};
