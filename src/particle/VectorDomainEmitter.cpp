/*
 * Each step asks the frequency for a count and grows the mesh by that many particles. The new
 * positions and velocities are then filled from the domains, or with zeros where a domain is
 * missing, and each new time left is set to the lifetime. initParticles adds the velocity and
 * time-left blocks; where a block is absent, its fill is skipped. A Java exception thrown by the
 * frequency or a domain makes the step fail, and a domain exception also takes the new particles
 * back.
 */
#include "particle/VectorDomainEmitter.h"

#include <cstring>

#include "particle/JavaStage.h"
#include "particle/ParticleMesh.h"

namespace {

// New vectors from the domain, or zeros without one; false when a Java
// domain threw.
bool fill(VectorDomain* domain, NativeBuffer* block, int first, int n) {
  // The lock covers first + n particles of 12 bytes (three floats) each, and int64 keeps first + n
  // from overflowing int. For example, first 100 and n 5 lock 105 particles, and the new vectors
  // land in floats 300 to 314.
  ParticleMesh::BlockLock data(block, 12, static_cast<int64_t>(first) + n);
  if (data.floats() == nullptr) return true;  // no block to fill
  float* out = data.floats() + 3LL * first;
  if (domain == nullptr) {
    std::memset(out, 0, sizeof(float) * 3 * static_cast<size_t>(n));
    return true;
  }
  domain->genVectors(out, 3, n);
  return !javastage::threw();
}

}  // namespace

void VectorDomainEmitter::init(float lifetime, const SmartPointer<VectorDomain>& positionDomain,
                               const SmartPointer<VectorDomain>& velocityDomain,
                               const SmartPointer<ParticleFrequency>& frequency) {
  mLifetime = lifetime;
  mPositionDomain = positionDomain;
  mVelocityDomain = velocityDomain;
  mFrequency = frequency;
}

void VectorDomainEmitter::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  if (!mesh) return;
  if (mVelocityDomain) mesh->addParticleData(ParticleMesh::VELOCITY, false);
  mesh->addParticleData(ParticleMesh::TIME_LEFT, false);
}

bool VectorDomainEmitter::emitParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  if (!mesh) return false;
  if (!mFrequency) return true;
  const int n = mFrequency->getNumParticles(dt);
  // The frequency may call into Java, so a pending exception is checked before the mesh grows.
  if (javastage::threw()) return false;
  if (n < 1) return true;
  const int first = mesh->addParticles(n);
  // The mesh could not grow; nothing was added, so there is nothing to take back.
  if (first < 0) return false;
  const bool ok =
      fill(mPositionDomain.get(), mesh->getPositionData(), first, n) &&
      fill(mVelocityDomain.get(), mesh->getParticleData(ParticleMesh::VELOCITY), first, n);
  if (!ok) {
    // Taken back from the end: no record moves.
    for (int last = first + n - 1; last >= first; --last) mesh->removeParticle(last);
    return false;
  }
  // The lock is sized as in fill, at one float per particle. Without time-left data the new
  // particles keep whatever the mesh gave them.
  ParticleMesh::BlockLock t(mesh->getParticleData(ParticleMesh::TIME_LEFT), 4,
                            static_cast<int64_t>(first) + n);
  if (float* timeLeft = t.floats()) {
    for (int i = first; i < first + n; ++i) timeLeft[i] = mLifetime;
  }
  return true;
}
