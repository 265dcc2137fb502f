/*
 * Connects VectorDomainEmitter's Java class to native code. init converts the Java domain and
 * frequency objects into native ones and stores them. initParticles and emitParticles go through
 * the shared stage templates, and only these two stage operations are registered.
 */
#include "particle/JavaParticleFrequency.h"
#include "particle/JavaVectorDomain.h"
#include "particle/StageNatives.h"
#include "particle/VectorDomainEmitter.h"

TAVRIN_BIND_CLASS(VectorDomainEmitter,
                  "com/brindlewaxen/tavrin/particle/emitter/VectorDomainEmitter");

namespace {

using Emitter = VectorDomainEmitter;

void JNICALL init(JNIEnv* env, jobject self, jfloat lifetime, jobject positions, jobject velocities,
                  jobject frequency) {
  Emitter* e = natives::self<Emitter>(env, self);
  // Stores nothing when a Java exception is already pending on entry.
  if (e == nullptr || env->ExceptionCheck()) return;
  e->init(lifetime, JavaVectorDomain::toVectorDomain(positions),
          JavaVectorDomain::toVectorDomain(velocities),
          JavaParticleFrequency::toParticleFrequency(frequency));
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Emitter>),
    TAVRIN_METHOD("init",
                  "(FLcom/brindlewaxen/tavrin/particle/domain/VectorDomain;"
                  "Lcom/brindlewaxen/tavrin/particle/domain/VectorDomain;"
                  "Lcom/brindlewaxen/tavrin/particle/frequency/ParticleFrequency;)V",
                  init),
    TAVRIN_METHOD("initParticles", stagenatives::kMeshCall, stagenatives::initParticles<Emitter>),
    TAVRIN_METHOD("emitParticles", stagenatives::kStepCall, stagenatives::emitParticles<Emitter>),
};

const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/particle/emitter/VectorDomainEmitter", kMethods);

}  // namespace
