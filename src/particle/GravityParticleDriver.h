#pragma once

#include "math/Vector3.h"
#include "particle/ParticleDriver.h"
#include "runtime/JAccess.h"

// Constant acceleration: each step adds gravity * dt to every velocity, then
// moves every position by its new velocity (semi-implicit Euler), and marks
// both blocks dirty.
class GravityParticleDriver : public ParticleDriver {
  TAVRIN_NATIVE_CLASS(GravityParticleDriver)

  GravityParticleDriver() = default;

  void init(const Vector3& gravity) { mGravity = gravity; }
  const Vector3& getGravity() const { return mGravity; }

  // Adds velocity data in the mesh's own storage kind, CPU-only.
  void initParticles(const SmartPointer<ParticleMesh>& mesh) override;
  void onNewParticles(const SmartPointer<ParticleMesh>&, int, int) override {}
  // False, changing nothing, without positions or velocities or for a dt
  // that is NaN or infinite.
  bool updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) override;
  void onRemovedParticles(const SmartPointer<ParticleMesh>&, int, int) override {}

 private:
  Vector3 mGravity;
};
