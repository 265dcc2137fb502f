#pragma once

#include "particle/ParticleFrequency.h"
#include "particle/VectorDomain.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class ParticleMesh;

// Emits as many particles per step as its frequency says, positions and
// velocities drawn from two domains, time left set to a fixed lifetime.
// Not a ParticleEmitter: its operations are its own.
class VectorDomainEmitter : public NativeClass {
  TAVRIN_NATIVE_CLASS(VectorDomainEmitter)

  VectorDomainEmitter() = default;

  void init(float lifetime, const SmartPointer<VectorDomain>& positionDomain,
            const SmartPointer<VectorDomain>& velocityDomain,
            const SmartPointer<ParticleFrequency>& frequency);
  // Adds velocity data when there is a velocity domain, and time-left data.
  void initParticles(const SmartPointer<ParticleMesh>& mesh);
  // Without a frequency nothing is emitted. A block the emitter has no
  // domain for gets zeros for the new particles. False when the mesh could
  // not grow or a Java stage threw: the particles added are taken back and
  // the exception stays pending.
  bool emitParticles(float dt, const SmartPointer<ParticleMesh>& mesh);

  float getLifetime() const { return mLifetime; }
  const SmartPointer<VectorDomain>& getPositionDomain() const { return mPositionDomain; }
  const SmartPointer<VectorDomain>& getVelocityDomain() const { return mVelocityDomain; }
  const SmartPointer<ParticleFrequency>& getFrequency() const { return mFrequency; }

 private:
  float mLifetime = 0;
  SmartPointer<VectorDomain> mPositionDomain;
  SmartPointer<VectorDomain> mVelocityDomain;
  SmartPointer<ParticleFrequency> mFrequency;
};
