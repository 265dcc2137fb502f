#pragma once

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class ParticleMesh;

// A stage that removes finished particles from a mesh once per frame.
class ParticleSink : public NativeClass {
 public:
  // False when the mesh lacks the data the sink reads.
  virtual bool sinkParticles(const SmartPointer<ParticleMesh>& mesh) = 0;

 protected:
  ParticleSink() = default;
};
