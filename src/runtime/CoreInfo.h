#pragma once

#include <atomic>
#include <cstdint>

// The library's version, a processor query, and diagnostic switches and
// counters (system.CoreInfo). The switches are kept and reported back; no
// other part of the library reads them yet, nor updates the counters.
class CoreInfo {
 public:
  static constexpr int kVersionMajor = 4;
  static constexpr int kVersionMinor = 0;

  // Flags of isCompileFlagSet.
  static constexpr int FLAG_ALWAYS_SET = 5;
  static constexpr int FLAG_NEON = 6;

  // Log tasks of setLogTaskEnabled.
  static constexpr int TASK_RENDERED_ITEMS = 1;
  static constexpr int TASK_FPS = 2;
  static constexpr int TASK_SHADER = 3;
  static constexpr int TASK_CLIENT_GRAPHICS_HANDLES = 4;

  // Atomic: Java may set them from any thread.
  static std::atomic<bool> logRenderedItems;
  static std::atomic<bool> logFps;
  static std::atomic<bool> logShader;
  static std::atomic<bool> logClientGraphicsHandles;
  static std::atomic<float> logFpsFrequency;
  static std::atomic<int> bufferMemory;
  static std::atomic<int> textureMemory;

  // Flag 5 is always set; flag 6 on a 32-bit ARM processor with NEON.
  static bool isCompileFlagSet(int flag);
  // The same for a processor of the given family and feature bits.
  static bool isCompileFlagSet(int flag, int cpuFamily, uint64_t cpuFeatures);

  // Tasks 1 to 4; others are ignored (and reported off).
  static void setLogTaskEnabled(int task, bool enabled);
  static bool getLogTaskEnabled(int task);

 private:
  static std::atomic<bool>* taskSwitch(int task);
};
