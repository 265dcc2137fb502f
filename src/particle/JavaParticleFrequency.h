#pragma once

#include <jni.h>

#include "particle/ParticleFrequency.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"
#include "runtime/SmartPointer.h"

// A frequency implemented in Java. Without an object (one made by alloc) it
// answers 0; when the Java method throws it answers 0 and the exception
// stays pending for the Java caller.
class JavaParticleFrequency : public ParticleFrequency {
  TAVRIN_NATIVE_CLASS(JavaParticleFrequency)

  JavaParticleFrequency() = default;

  // Holds object strongly when it implements the Java ParticleFrequency.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }

  int getNumParticles(float dt) override;

  static SmartPointer<ParticleFrequency> toParticleFrequency(jobject object);

 private:
  JavaObject mObject;
};
