#pragma once

#include <atomic>

// Client handles: small positive ints that the application thread hands out
// at once, standing for GL objects that the GL thread makes later. One
// counter per handle type (the executor's handle types 0 to 4); the first
// handle of each type is 2, and handles are never reused, so 0 can mean "no
// handle". Safe from any thread.
class ClientHandles {
 public:
  static constexpr int kTypes = 5;

  ClientHandles();
  ClientHandles(const ClientHandles&) = delete;
  ClientHandles& operator=(const ClientHandles&) = delete;

  // A new handle of the type; 0 for an unknown type or once the type's
  // handles are used up (they would wrap into handles already given out).
  int generate(int type);

 private:
  std::atomic<int> mCounters[kTypes];
};
