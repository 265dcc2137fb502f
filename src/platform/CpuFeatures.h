#pragma once

#include <cstdint>

// The processor query. On Android this is the NDK's cpu-features library; on
// the host a stand-in reports the host processor.
#ifdef TAVRIN_ANDROID
#include <cpu-features.h>
#else
extern "C" {
enum AndroidCpuFamily {
  ANDROID_CPU_FAMILY_UNKNOWN = 0,
  ANDROID_CPU_FAMILY_ARM = 1,
  ANDROID_CPU_FAMILY_X86 = 2,
  ANDROID_CPU_FAMILY_MIPS = 3,
  ANDROID_CPU_FAMILY_ARM64 = 4,
  ANDROID_CPU_FAMILY_X86_64 = 5,
};
enum { ANDROID_CPU_ARM_FEATURE_NEON = 4 };
AndroidCpuFamily android_getCpuFamily(void);
uint64_t android_getCpuFeatures(void);
}
#endif
