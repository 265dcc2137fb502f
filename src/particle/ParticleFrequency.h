#pragma once

#include "runtime/NativeClass.h"

// How many particles an emitter creates in a time step.
class ParticleFrequency : public NativeClass {
 public:
  // 0 or less creates none.
  virtual int getNumParticles(float dt) = 0;

 protected:
  ParticleFrequency() = default;
};
