#pragma once

#include <jni.h>

#include "particle/ParticleSink.h"
#include "runtime/JAccess.h"
#include "runtime/JavaObject.h"

// A sink implemented in Java, called with the mesh's own peer. Without an
// object (one made by alloc) it answers false; when the Java method throws
// it answers false and the exception stays pending.
class JavaParticleSink : public ParticleSink {
  TAVRIN_NATIVE_CLASS(JavaParticleSink)

  JavaParticleSink() = default;

  // Holds object strongly when it implements the Java ParticleSink.
  void set(jobject object);
  bool hasObject() const { return !mObject.isNull(); }

  bool sinkParticles(const SmartPointer<ParticleMesh>& mesh) override;

  static SmartPointer<ParticleSink> toParticleSink(jobject object);

 private:
  JavaObject mObject;
};
