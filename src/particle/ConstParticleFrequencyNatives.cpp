/*
 * JNI bindings for the Java ConstParticleFrequency. alloc, init and getNumParticles each forward
 * to the C++ object found behind the Java one.
 */
#include "particle/ConstParticleFrequency.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(ConstParticleFrequency,
                  "com/brindlewaxen/tavrin/particle/frequency/ConstParticleFrequency");

namespace {

ConstParticleFrequency* frequency(JNIEnv* env, jobject self) {
  return natives::self<ConstParticleFrequency>(env, self);
}

// Without a native object, init does nothing.
void JNICALL init(JNIEnv* env, jobject self, jfloat rate) {
  if (ConstParticleFrequency* f = frequency(env, self)) f->init(rate);
}

jint JNICALL getNumParticles(JNIEnv* env, jobject self, jfloat dt) {
  ConstParticleFrequency* f = frequency(env, self);
  // Without a native object the Java caller gets 0 particles.
  return f ? f->getNumParticles(dt) : 0;
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<ConstParticleFrequency>),
    TAVRIN_METHOD("init", "(F)V", init),
    TAVRIN_METHOD("getNumParticles", "(F)I", getNumParticles),
};

const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/particle/frequency/ConstParticleFrequency", kMethods);

}  // namespace
