/*
 * Ages the particles of a mesh. It locks the time-left block, subtracts dt from each of the first
 * count values, and then marks the block dirty. initParticles adds that block, so a mesh that
 * lacks it makes the update fail.
 */
#include "particle/TimeDriver.h"

#include <cmath>

#include "particle/ParticleMesh.h"

void TimeDriver::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  if (mesh) mesh->addParticleData(ParticleMesh::TIME_LEFT, false);
}

bool TimeDriver::updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  if (!mesh || !std::isfinite(dt)) return false;
  const int count = mesh->getNumParticles();
  // 4 bytes per particle means one float each, and floats() is null when the mesh has no time-left
  // data.
  ParticleMesh::BlockLock t(mesh->getParticleData(ParticleMesh::TIME_LEFT), 4, count);
  float* timeLeft = t.floats();
  if (timeLeft == nullptr) return false;
  // In blocks of eight the compiler vectorises the subtraction.
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    for (int k = 0; k < 8; ++k) timeLeft[i + k] -= dt;
  }
  for (; i < count; ++i) timeLeft[i] -= dt;
  mesh->setParticleDataDirty(ParticleMesh::TIME_LEFT);
  return true;
}
