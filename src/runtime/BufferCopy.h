#pragma once

#include <cstddef>

// Copies of elements between native bytes and arrays, as they are or with
// the bytes of every element reversed (the other byte order). Source and
// target do not overlap; neither needs to be aligned.
namespace buffercopy {

void copy(void* to, const void* from, size_t bytes);
void copySwapped16(void* to, const void* from, size_t count);
void copySwapped32(void* to, const void* from, size_t count);

// elementBytes 1, 2 or 4; swapped is ignored for single bytes.
void copyElements(void* to, const void* from, size_t count, int elementBytes, bool swapped);

}  // namespace buffercopy
