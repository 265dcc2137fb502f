/*
 * JNI bindings for JavaParticleSink: alloc and sinkParticles, both from the shared templates.
 */
#include "particle/JavaParticleSink.h"
#include "particle/StageNatives.h"

TAVRIN_BIND_CLASS(JavaParticleSink, "com/brindlewaxen/tavrin/particle/sink/JavaParticleSink");

namespace {

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<JavaParticleSink>),
    TAVRIN_METHOD("sinkParticles", stagenatives::kSinkCall,
                  stagenatives::sinkParticles<JavaParticleSink>),
};

// Initializing this constant registers the natives.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/sink/JavaParticleSink", kMethods);

}  // namespace
