#include "particle/GravityParticleDriver.h"

#include <cmath>

#include "particle/ParticleMesh.h"

namespace {

// Semi-implicit Euler over n floats: the new velocity moves the position.
inline void integrate(float* __restrict pos, float* __restrict vel, const float* step, int n,
                      float dt) {
  for (int k = 0; k < n; ++k) {
    vel[k] += step[k];
    pos[k] += vel[k] * dt;
  }
}

}  // namespace

void GravityParticleDriver::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  if (mesh) mesh->addParticleData(ParticleMesh::VELOCITY, false);
}

bool GravityParticleDriver::updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  if (!mesh || !std::isfinite(dt)) return false;
  const int count = mesh->getNumParticles();
  ParticleMesh::BlockLock p(mesh->getPositionData(), 12, count);
  ParticleMesh::BlockLock v(mesh->getParticleData(ParticleMesh::VELOCITY), 12, count);
  float* pos = p.floats();
  float* vel = v.floats();
  if (pos == nullptr || vel == nullptr) return false;
  // Four particles are twelve floats: the gravity pattern repeats every
  // twelve, so the compiler can vectorise the block.
  float step[12];
  for (int k = 0; k < 12; ++k) step[k] = mGravity[k % 3] * dt;
  int i = 0;
  for (; i + 4 <= count; i += 4) integrate(pos + 3 * i, vel + 3 * i, step, 12, dt);
  integrate(pos + 3 * i, vel + 3 * i, step, 3 * (count - i), dt);
  mesh->setPositionDataDirty();
  mesh->setParticleDataDirty(ParticleMesh::VELOCITY);
  return true;
}
