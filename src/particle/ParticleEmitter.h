#pragma once

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class ParticleMesh;

// A stage that creates particles in a mesh once per frame.
class ParticleEmitter : public NativeClass {
 public:
  virtual void initParticles(const SmartPointer<ParticleMesh>& mesh) = 0;
  // False when the step failed; it then added nothing.
  virtual bool emitParticles(float dt, const SmartPointer<ParticleMesh>& mesh) = 0;

 protected:
  ParticleEmitter() = default;
};
