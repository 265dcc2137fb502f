/*
 * Checks that buffercopy::copyElements reverses the bytes of each 4- or 2-byte element, copies
 * them unchanged when no swap is asked, and never swaps 1-byte elements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/BufferCopy.h"

// Needs no Java VM: also cross-built for ARM (tests/cross/arm.sh).
namespace {

TEST(BufferCopy, SwapsEveryElementAtAnyAlignmentAndLength) {
  // Odd lengths and an unaligned start cover the vector loop and its tail.
  for (size_t count : {0u, 1u, 3u, 7u, 8u, 33u, 1000u}) {
    std::vector<unsigned char> from(count * 4 + 1), to(count * 4 + 1, 0xee);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<unsigned char>(i * 7 + 1);
    buffercopy::copyElements(to.data() + 1, from.data() + 1, count, 4, true);
    for (size_t i = 0; i < count * 4; ++i) {
      // Byte i comes from position 3 - i % 4 of the same element; for i = 5 that is from[1 + 4 +
      // 2].
      ASSERT_EQ(to[1 + i], from[1 + (i / 4) * 4 + 3 - i % 4]) << "count " << count << " byte " << i;
    }
    // The guard byte before the unaligned destination is left untouched.
    EXPECT_EQ(to[0], 0xee);

    std::fill(to.begin(), to.end(), 0xee);
    buffercopy::copyElements(to.data() + 1, from.data() + 1, count * 2, 2, true);
    for (size_t i = 0; i < count * 4; ++i) {
      // i ^ 1 swaps neighbours inside each 2-byte element, so byte 2 comes from byte 3.
      ASSERT_EQ(to[1 + i], from[1 + (i ^ 1)]) << "count " << count << " byte " << i;
    }
    buffercopy::copyElements(to.data(), from.data(), count, 4, false);
    EXPECT_EQ(std::memcmp(to.data(), from.data(), count * 4), 0);
    buffercopy::copyElements(to.data(), from.data() + 1, count, 1, true);
    EXPECT_EQ(std::memcmp(to.data(), from.data() + 1, count), 0) << "bytes are never swapped";
  }
}

}  // namespace
