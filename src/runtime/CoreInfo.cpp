/*
 * Holds the diagnostic switches as atomics and answers processor queries. Log tasks map to their
 * switch through taskSwitch, so setting and reading use one table and unknown tasks have no
 * switch.
 */
#include "runtime/CoreInfo.h"

#include "platform/CpuFeatures.h"

std::atomic<bool> CoreInfo::logRenderedItems{false};
std::atomic<bool> CoreInfo::logFps{false};
std::atomic<bool> CoreInfo::logShader{false};
std::atomic<bool> CoreInfo::logClientGraphicsHandles{false};
std::atomic<float> CoreInfo::logFpsFrequency{0.2f};
std::atomic<int> CoreInfo::bufferMemory{0};
std::atomic<int> CoreInfo::textureMemory{0};

bool CoreInfo::isCompileFlagSet(int flag) {
  // Only the NEON flag needs the real processor; other flags get an unknown family and no feature
  // bits.
  if (flag != FLAG_NEON) return isCompileFlagSet(flag, ANDROID_CPU_FAMILY_UNKNOWN, 0);
  return isCompileFlagSet(flag, android_getCpuFamily(), android_getCpuFeatures());
}

bool CoreInfo::isCompileFlagSet(int flag, int cpuFamily, uint64_t cpuFeatures) {
  if (flag == FLAG_ALWAYS_SET) return true;
  if (flag == FLAG_NEON) {
    // Both the family and the feature bit must match, so an ARM processor without NEON answers
    // false.
    return cpuFamily == ANDROID_CPU_FAMILY_ARM && (cpuFeatures & ANDROID_CPU_ARM_FEATURE_NEON) != 0;
  }
  return false;
}

std::atomic<bool>* CoreInfo::taskSwitch(int task) {
  switch (task) {
    case TASK_RENDERED_ITEMS:
      return &logRenderedItems;
    case TASK_FPS:
      return &logFps;
    case TASK_SHADER:
      return &logShader;
    case TASK_CLIENT_GRAPHICS_HANDLES:
      return &logClientGraphicsHandles;
    default:
      return nullptr;
  }
}

void CoreInfo::setLogTaskEnabled(int task, bool enabled) {
  if (std::atomic<bool>* value = taskSwitch(task)) *value = enabled;
}

bool CoreInfo::getLogTaskEnabled(int task) {
  std::atomic<bool>* value = taskSwitch(task);
  // An unknown task has no switch and reads as off.
  return value != nullptr && *value;
}
