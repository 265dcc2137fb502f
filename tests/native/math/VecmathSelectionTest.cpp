/*
 * Checks that vecmath_choose returns either the NEON table or the standard one for a CPU family
 * and feature mask, and that vecmath_init copies its pick into the global vecmath table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "math/vecmath.h"
#include "platform/CpuFeatures.h"

namespace {

TEST(VecmathSelection, NeonOnlyForTheArmFamilyWithTheNeonBit) {
  EXPECT_EQ(&vecmath_choose(ANDROID_CPU_FAMILY_ARM, ANDROID_CPU_ARM_FEATURE_NEON), &vecmath_neon);
  EXPECT_EQ(&vecmath_choose(ANDROID_CPU_FAMILY_ARM, 0xFF), &vecmath_neon);
  EXPECT_EQ(&vecmath_choose(ANDROID_CPU_FAMILY_ARM, 0xFB), &vecmath_noneon);
  // The family is checked as well as the mask: ARM64 and x86-64 get the standard table even with
  // the NEON bit set.
  EXPECT_EQ(&vecmath_choose(ANDROID_CPU_FAMILY_ARM64, ANDROID_CPU_ARM_FEATURE_NEON),
            &vecmath_noneon);
  EXPECT_EQ(&vecmath_choose(ANDROID_CPU_FAMILY_X86_64, ANDROID_CPU_ARM_FEATURE_NEON),
            &vecmath_noneon);
}

TEST(VecmathSelection, InitFillsTheTableAndLogsOneLine) {
  // The log line is read back from stderr, and the global table is compared byte by byte because
  // it holds a copy, not a pointer.
  testing::internal::CaptureStderr();
  bool neon = vecmath_init();
  std::string log = testing::internal::GetCapturedStderr();
#if defined(__arm__) && defined(__ARM_NEON)
  EXPECT_TRUE(neon);
  EXPECT_EQ(log, "D/vecmath: vecmath: NEON optimized\n");
  EXPECT_EQ(std::memcmp(&vecmath, &vecmath_neon, sizeof vecmath), 0);
#else
  EXPECT_FALSE(neon);
  EXPECT_EQ(log, "D/vecmath: vecmath: standard\n");
  EXPECT_EQ(std::memcmp(&vecmath, &vecmath_noneon, sizeof vecmath), 0);
#endif
}

}  // namespace
