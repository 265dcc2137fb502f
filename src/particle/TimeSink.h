#pragma once

#include "particle/ParticleSink.h"
#include "runtime/JAccess.h"

// Removes the particles whose time left is below 0 or NaN (exactly 0 stays),
// moving the last live particle into each hole.
class TimeSink : public ParticleSink {
  TAVRIN_NATIVE_CLASS(TimeSink)

  TimeSink() = default;

  // False, removing nothing, without time-left data.
  bool sinkParticles(const SmartPointer<ParticleMesh>& mesh) override;
};
