#pragma once

#include <jni.h>

#include "particle/ParticleEmitter.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"

// An emitter implemented in Java, called with the mesh's own peer. Without
// an object (one made by alloc) it does nothing and answers false; when the
// Java method throws it answers false and the exception stays pending.
class JavaParticleEmitter : public ParticleEmitter {
  TAVRIN_NATIVE_CLASS(JavaParticleEmitter)

  JavaParticleEmitter() = default;

  // Holds object strongly when it implements the Java ParticleEmitter.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }

  void initParticles(const SmartPointer<ParticleMesh>& mesh) override;
  bool emitParticles(float dt, const SmartPointer<ParticleMesh>& mesh) override;

  static SmartPointer<ParticleEmitter> toParticleEmitter(jobject object);

 private:
  JavaObject mObject;
};
