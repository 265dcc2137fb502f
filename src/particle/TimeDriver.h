#pragma once

#include "particle/ParticleDriver.h"
#include "runtime/JAccess.h"

// Ages particles: each step takes dt off every time left.
class TimeDriver : public ParticleDriver {
  TAVRIN_NATIVE_CLASS(TimeDriver)

  TimeDriver() = default;

  // Adds time-left data in the mesh's own storage kind, CPU-only.
  void initParticles(const SmartPointer<ParticleMesh>& mesh) override;
  void onNewParticles(const SmartPointer<ParticleMesh>&, int, int) override {}
  // False, changing nothing, without time-left data or for a dt that is NaN
  // or infinite.
  bool updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) override;
  void onRemovedParticles(const SmartPointer<ParticleMesh>&, int, int) override {}
};
