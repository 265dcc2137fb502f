#include "runtime/BufferCopy.h"

#include <cstdint>
#include <cstring>

namespace buffercopy {

void copy(void* to, const void* from, size_t bytes) {
  if (bytes > 0) std::memcpy(to, from, bytes);
}

// Loads and stores through memcpy keep unaligned access defined; compilers
// turn the loops into vector code.
void copySwapped16(void* to, const void* from, size_t count) {
  auto* target = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  for (size_t i = 0; i < count; ++i) {
    uint16_t value;
    std::memcpy(&value, source + i * 2, 2);
    value = static_cast<uint16_t>((value >> 8) | (value << 8));
    std::memcpy(target + i * 2, &value, 2);
  }
}

void copySwapped32(void* to, const void* from, size_t count) {
  auto* target = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  for (size_t i = 0; i < count; ++i) {
    uint32_t value;
    std::memcpy(&value, source + i * 4, 4);
    value = (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
    std::memcpy(target + i * 4, &value, 4);
  }
}

void copyElements(void* to, const void* from, size_t count, int elementBytes, bool swapped) {
  if (!swapped || elementBytes == 1) {
    copy(to, from, count * static_cast<size_t>(elementBytes));
  } else if (elementBytes == 2) {
    copySwapped16(to, from, count);
  } else if (elementBytes == 4) {
    copySwapped32(to, from, count);
  }
}

}  // namespace buffercopy
