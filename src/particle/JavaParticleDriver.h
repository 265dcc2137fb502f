#pragma once

#include <jni.h>

#include "particle/ParticleDriver.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"

// A driver implemented in Java: initParticles and updateParticles call the
// Java object's with the mesh's own peer. Without an object (one made by
// alloc) it does nothing and answers false; when the Java method throws it
// answers false and the exception stays pending for the Java caller.
class JavaParticleDriver : public ParticleDriver {
  TAVRIN_NATIVE_CLASS(JavaParticleDriver)

  JavaParticleDriver() = default;

  // Holds object strongly when it implements the Java ParticleDriver.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }

  void initParticles(const SmartPointer<ParticleMesh>& mesh) override;
  // No native effect: only the Java class's natives reach the Java methods.
  void onNewParticles(const SmartPointer<ParticleMesh>&, int, int) override {}
  bool updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) override;
  void onRemovedParticles(const SmartPointer<ParticleMesh>&, int, int) override {}

  // The Java object's onNewParticles and onRemovedParticles.
  void callOnNewParticles(const SmartPointer<ParticleMesh>& mesh, int first, int count);
  void callOnRemovedParticles(const SmartPointer<ParticleMesh>& mesh, int first, int count);

  static SmartPointer<ParticleDriver> toParticleDriver(jobject object);

 private:
  JavaObject mObject;
};
