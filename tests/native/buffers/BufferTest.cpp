/*
 * Unit tests for Buffer's resizing, copying and self-assignment, for the tracked allocator behind
 * the tracked containers, and for CoreInfo's logging switches and compile-flag queries. The first
 * two tests work only on objects they create. The CoreInfo test reads and changes process-wide
 * static switches, so its first checks depend on their starting values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/CpuFeatures.h"
#include "runtime/Buffer.h"
#include "runtime/CoreInfo.h"
#include "runtime/tracked_allocator.h"

namespace {

TEST(Buffer, ReallocKeepsTheSmallerSizeAndZeroesGrowth) {
  Buffer buffer(4);
  std::memcpy(buffer.getPtr(), "abcd", 4);
  // Shrinking to 2 drops "cd" for good: growing back to 6 zero-fills bytes 2 to 5 instead of
  // bringing the old bytes back, as the memcmp checks.
  ASSERT_TRUE(buffer.realloc(2));
  ASSERT_TRUE(buffer.realloc(6));
  const char* bytes = static_cast<const char*>(buffer.getPtr());
  EXPECT_EQ(std::memcmp(bytes, "ab\0\0\0\0", 6), 0);
  // A negative size is refused and the buffer keeps its 6 bytes.
  EXPECT_FALSE(buffer.realloc(-1));
  EXPECT_EQ(buffer.getSize(), 6);

  // Copy construction gives separate storage holding the same six bytes.
  Buffer copy(buffer);
  EXPECT_NE(copy.getPtr(), buffer.getPtr());
  EXPECT_EQ(std::memcmp(copy.getPtr(), bytes, 6), 0);
  Buffer assigned;
  assigned = copy;
  // Self-assignment keeps both the size and the bytes.
  assigned = assigned;
  EXPECT_EQ(assigned.getSize(), 6);
  EXPECT_EQ(std::memcmp(assigned.getPtr(), bytes, 6), 0);

  // A size of zero is accepted and releases the storage, so the pointer becomes null.
  ASSERT_TRUE(assigned.realloc(0));
  EXPECT_EQ(assigned.getPtr(), nullptr);
}

TEST(TrackedAllocator, BacksTheContainersAndRefusesOverflowingSizes) {
  tracked_vector<int> numbers(1000, 7);
  numbers.push_back(8);
  EXPECT_EQ(numbers.back(), 8);
  tracked_deque<double> queue;
  for (int i = 0; i < 5000; ++i) queue.push_back(i);
  queue.pop_front();
  EXPECT_EQ(queue.front(), 1.0);
  tracked_map<tracked_string, int> names;
  names[tracked_string(100, 'x')] = 3;
  EXPECT_EQ(names.begin()->second, 3);

  tracked_allocator<uint64_t> allocator;
  // SIZE_MAX / 4 elements of 8 bytes need about twice SIZE_MAX bytes, so allocate throws instead
  // of wrapping round to a small allocation.
  EXPECT_THROW(allocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}

TEST(CoreInfo, SwitchesCountersAndProcessorFlags) {
  // The switches start as shipped; only this test changes them.
  EXPECT_FLOAT_EQ(CoreInfo::logFpsFrequency, 0.2f);
  EXPECT_EQ(CoreInfo::bufferMemory, 0);
  for (int task = 1; task <= 4; ++task) EXPECT_FALSE(CoreInfo::getLogTaskEnabled(task));

  // Tasks 0 and 5 lie outside 1 to 4 and are ignored, so every getter in the loop still answers
  // false.
  CoreInfo::setLogTaskEnabled(0, true);
  CoreInfo::setLogTaskEnabled(5, true);
  for (int task = 0; task <= 5; ++task) EXPECT_FALSE(CoreInfo::getLogTaskEnabled(task)) << task;
  // Task 2 is the switch read back through logFps, while logShader stays off.
  CoreInfo::setLogTaskEnabled(2, true);
  EXPECT_TRUE(CoreInfo::logFps);
  EXPECT_FALSE(CoreInfo::logShader);
  CoreInfo::setLogTaskEnabled(2, false);
  EXPECT_FALSE(CoreInfo::getLogTaskEnabled(2));

  EXPECT_TRUE(CoreInfo::isCompileFlagSet(5));
  EXPECT_FALSE(CoreInfo::isCompileFlagSet(0));
  // With an explicit family and feature mask, flag 6 holds for ARM with the NEON bit and fails for
  // the mask 0x3, which lacks bit 4.
  EXPECT_TRUE(CoreInfo::isCompileFlagSet(6, ANDROID_CPU_FAMILY_ARM, ANDROID_CPU_ARM_FEATURE_NEON));
  EXPECT_FALSE(CoreInfo::isCompileFlagSet(6, ANDROID_CPU_FAMILY_ARM, 0x3));
  // Feature bits mean other things on other families.
  EXPECT_FALSE(CoreInfo::isCompileFlagSet(6, ANDROID_CPU_FAMILY_X86, 0x4));
  EXPECT_FALSE(CoreInfo::isCompileFlagSet(6, ANDROID_CPU_FAMILY_ARM64, 0x4));
  // Without family and mask, the flag follows the running device as reported by
  // android_getCpuFamily and android_getCpuFeatures.
  EXPECT_EQ(CoreInfo::isCompileFlagSet(6), android_getCpuFamily() == ANDROID_CPU_FAMILY_ARM &&
                                               (android_getCpuFeatures() & 4) != 0);
}

}  // namespace
