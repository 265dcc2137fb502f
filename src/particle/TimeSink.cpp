#include "particle/TimeSink.h"

#include "particle/ParticleMesh.h"

bool TimeSink::sinkParticles(const SmartPointer<ParticleMesh>& mesh) {
  if (!mesh) return false;
  int count = mesh->getNumParticles();
  ParticleMesh::BlockLock t(mesh->getParticleData(ParticleMesh::TIME_LEFT), 4, count);
  const float* timeLeft = t.floats();
  if (timeLeft == nullptr) return false;
  int i = 0;
  while (i < count) {
    // A NaN is expired too, or it would live for ever.
    if (timeLeft[i] >= 0) {
      ++i;
      continue;
    }
    // The last live particle moves into i and is tested next. The count is
    // set once at the end: each change of it notifies up the scene.
    --count;
    mesh->moveDataTo(i, count);
  }
  mesh->truncateParticles(count);
  return true;
}
