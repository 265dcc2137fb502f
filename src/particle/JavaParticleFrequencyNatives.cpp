/*
 * JNI bindings for JavaParticleFrequency: alloc, and getNumParticles, which forwards to the native
 * object.
 */
#include "particle/JavaParticleFrequency.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(JavaParticleFrequency,
                  "com/brindlewaxen/tavrin/particle/frequency/JavaParticleFrequency");

namespace {

jint JNICALL getNumParticles(JNIEnv* env, jobject self, jfloat dt) {
  JavaParticleFrequency* f = natives::self<JavaParticleFrequency>(env, self);
  // A missing native object answers 0, the same as a missing Java object.
  return f ? f->getNumParticles(dt) : 0;
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<JavaParticleFrequency>),
    TAVRIN_METHOD("getNumParticles", "(F)I", getNumParticles),
};

const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/particle/frequency/JavaParticleFrequency", kMethods);

}  // namespace
