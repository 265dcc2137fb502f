/*
 * Copies elements as they are or with each element's bytes reversed. copyElements chooses by
 * element size. The reversing paths let swapBlocks handle whole vector blocks where SSE2 or NEON
 * is built in, then finish the rest element by element through swap16 or swap32. Without either
 * extension, swapBlocks does nothing and the scalar loop handles all the bytes.
 */
#include "runtime/BufferCopy.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace buffercopy {

namespace {

// Loads and stores through memcpy keep unaligned access defined.
inline uint16_t swap16(uint16_t value) {
  // For example, 0x1234 becomes 0x3412.
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}

inline uint32_t swap32(uint32_t value) {
  // For example, 0x11223344 becomes 0x44332211.
  return (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
}

#if defined(__SSE2__)
// SSE2 has no byte shuffle: swap the bytes of each 16-bit lane by shifts,
// then (for 32-bit elements) the two halves of each element.
inline __m128i swapLanes16(__m128i v) {
  return _mm_or_si128(_mm_srli_epi16(v, 8), _mm_slli_epi16(v, 8));
}
inline __m128i swapLanes32(__m128i v) {
  v = swapLanes16(v);
  // _MM_SHUFFLE(2, 3, 0, 1) swaps neighbouring 16-bit words. Bytes A B C D become B A D C by the
  // lane swap, then D C B A here.
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
}
#endif

// Swaps whole 16-byte blocks; returns the number of bytes done.
template <int elementBytes>
size_t swapBlocks(unsigned char* to, const unsigned char* from, size_t bytes) {
  size_t done = 0;
#if defined(__SSE2__)
  // Works on 32 bytes a step in two registers. A 40-byte run does 32 bytes here and leaves 8 for
  // the caller's loop.
  for (; done + 32 <= bytes; done += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 16));
    a = elementBytes == 2 ? swapLanes16(a) : swapLanes32(a);
    b = elementBytes == 2 ? swapLanes16(b) : swapLanes32(b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done + 16), b);
  }
#elif defined(__ARM_NEON)
  // Works on 16 bytes a step. vrev16q and vrev32q reverse the bytes inside each 16-bit or 32-bit
  // lane.
  for (; done + 16 <= bytes; done += 16) {
    uint8x16_t v = vld1q_u8(from + done);
    vst1q_u8(to + done, elementBytes == 2 ? vrev16q_u8(v) : vrev32q_u8(v));
  }
#else
  (void)to;
  (void)from;
  (void)bytes;
#endif
  return done;
}

}  // namespace

void copy(void* to, const void* from, size_t bytes) {
  if (bytes > 0) std::memcpy(to, from, bytes);
}

void copySwapped16(void* to, const void* from, size_t count) {
  auto* target = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  // The scalar loop starts where swapBlocks stopped.
  for (size_t at = swapBlocks<2>(target, source, count * 2); at < count * 2; at += 2) {
    uint16_t value;
    std::memcpy(&value, source + at, 2);
    value = swap16(value);
    std::memcpy(target + at, &value, 2);
  }
}

void copySwapped32(void* to, const void* from, size_t count) {
  auto* target = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  for (size_t at = swapBlocks<4>(target, source, count * 4); at < count * 4; at += 4) {
    uint32_t value;
    std::memcpy(&value, source + at, 4);
    value = swap32(value);
    std::memcpy(target + at, &value, 4);
  }
}

void copyElements(void* to, const void* from, size_t count, int elementBytes, bool swapped) {
  // Single bytes have no order to reverse. An elementBytes other than 1, 2 or 4 with swapped set
  // copies nothing.
  if (!swapped || elementBytes == 1) {
    copy(to, from, count * static_cast<size_t>(elementBytes));
  } else if (elementBytes == 2) {
    copySwapped16(to, from, count);
  } else if (elementBytes == 4) {
    copySwapped32(to, from, count);
  }
}

}  // namespace buffercopy
