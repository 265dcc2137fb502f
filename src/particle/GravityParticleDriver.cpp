#include "particle/GravityParticleDriver.h"

#include <cmath>

#include "particle/ParticleMesh.h"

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
  const float gx = mGravity.x * dt, gy = mGravity.y * dt, gz = mGravity.z * dt;
  for (int i = 0; i < count; ++i, pos += 3, vel += 3) {
    vel[0] += gx;
    vel[1] += gy;
    vel[2] += gz;
    pos[0] += vel[0] * dt;
    pos[1] += vel[1] * dt;
    pos[2] += vel[2] * dt;
  }
  mesh->setPositionDataDirty();
  mesh->setParticleDataDirty(ParticleMesh::VELOCITY);
  return true;
}
