/*
 * Registers TimeSink's alloc and its one sink native, which goes through the shared stagenatives
 * template and returns false when the sink or the mesh is missing.
 */
#include "particle/StageNatives.h"
#include "particle/TimeSink.h"

TAVRIN_BIND_CLASS(TimeSink, "com/brindlewaxen/tavrin/particle/sink/TimeSink");

namespace {

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<TimeSink>),
    TAVRIN_METHOD("sinkParticles", stagenatives::kSinkCall, stagenatives::sinkParticles<TimeSink>),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/sink/TimeSink", kMethods);

}  // namespace
