#pragma once

#include <cstdint>

// A version stamp: grows with every change (wrapping at 2^32). Consumers that
// do not subscribe remember the value they saw and treat any difference as a change.
class Generational {
 public:
  virtual ~Generational() = default;

  uint32_t getGeneration() const { return mGeneration; }
  void nextGeneration() { ++mGeneration; }

 protected:
  uint32_t mGeneration = 0;
};
