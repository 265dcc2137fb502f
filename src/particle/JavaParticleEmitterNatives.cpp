/*
 * JNI bindings for JavaParticleEmitter. alloc, emitParticles and initParticles all come from the
 * shared templates, each bound with its matching signature constant.
 */
#include "particle/JavaParticleEmitter.h"
#include "particle/StageNatives.h"

TAVRIN_BIND_CLASS(JavaParticleEmitter,
                  "com/brindlewaxen/tavrin/particle/emitter/JavaParticleEmitter");

namespace {

using Emitter = JavaParticleEmitter;

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Emitter>),
    TAVRIN_METHOD("emitParticles", stagenatives::kStepCall, stagenatives::emitParticles<Emitter>),
    TAVRIN_METHOD("initParticles", stagenatives::kMeshCall, stagenatives::initParticles<Emitter>),
};

// Registration runs once, when this constant is initialized.
const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/particle/emitter/JavaParticleEmitter", kMethods);

}  // namespace
