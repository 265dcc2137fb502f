#include "platform/CpuFeatures.h"

// Reports the processor this host build runs on; only 32-bit ARM has the
// family code that selects the NEON kernels.
extern "C" AndroidCpuFamily android_getCpuFamily(void) {
#if defined(__arm__)
  return ANDROID_CPU_FAMILY_ARM;
#elif defined(__aarch64__)
  return ANDROID_CPU_FAMILY_ARM64;
#elif defined(__x86_64__)
  return ANDROID_CPU_FAMILY_X86_64;
#elif defined(__i386__)
  return ANDROID_CPU_FAMILY_X86;
#else
  return ANDROID_CPU_FAMILY_UNKNOWN;
#endif
}

extern "C" uint64_t android_getCpuFeatures(void) {
#if defined(__ARM_NEON)
  return ANDROID_CPU_ARM_FEATURE_NEON;
#else
  return 0;
#endif
}
