#pragma once

#include "particle/ParticleFrequency.h"
#include "runtime/JAccess.h"

// A steady stream of rate particles per thousandth of the time unit; the
// fraction left over in one step carries to the next.
class ConstParticleFrequency : public ParticleFrequency {
  TAVRIN_NATIVE_CLASS(ConstParticleFrequency)

  ConstParticleFrequency() = default;

  void init(float rate) { mRate = rate; }
  // A NaN or infinite dt gives 0 and keeps the carry; a count outside the
  // int range is clamped to it with carry 0.
  int getNumParticles(float dt) override;

  float getRate() const { return mRate; }
  float getCarry() const { return mCarry; }

 private:
  float mCarry = 0;
  float mRate = 1.0f;
};
