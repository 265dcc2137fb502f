#pragma once

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class ParticleMesh;

// A stage that moves or ages a mesh's particles once per frame.
class ParticleDriver : public NativeClass {
 public:
  // Adds the data the driver needs; run once per mesh before the first update.
  virtual void initParticles(const SmartPointer<ParticleMesh>& mesh) = 0;
  virtual void onNewParticles(const SmartPointer<ParticleMesh>& mesh, int first, int count) = 0;
  // False when nothing was updated (data missing, a dt that is no number).
  virtual bool updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) = 0;
  virtual void onRemovedParticles(const SmartPointer<ParticleMesh>& mesh, int first, int count) = 0;

 protected:
  ParticleDriver() = default;
};
