#include "particle/TimeDriver.h"

#include <cmath>

#include "particle/ParticleMesh.h"

void TimeDriver::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  if (mesh) mesh->addParticleData(ParticleMesh::TIME_LEFT, false);
}

bool TimeDriver::updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  if (!mesh || !std::isfinite(dt)) return false;
  const int count = mesh->getNumParticles();
  ParticleMesh::BlockLock t(mesh->getParticleData(ParticleMesh::TIME_LEFT), 4, count);
  float* timeLeft = t.floats();
  if (timeLeft == nullptr) return false;
  for (int i = 0; i < count; ++i) timeLeft[i] -= dt;
  mesh->setParticleDataDirty(ParticleMesh::TIME_LEFT);
  return true;
}
