/*
 * Registers TimeDriver's alloc and its four driver operations, each routed through a stagenatives
 * template instantiated for TimeDriver. The two range callbacks reach empty overrides, so they
 * only resolve the peers.
 */
#include "particle/StageNatives.h"
#include "particle/TimeDriver.h"

TAVRIN_BIND_CLASS(TimeDriver, "com/brindlewaxen/tavrin/particle/driver/TimeDriver");

namespace {

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<TimeDriver>),
    TAVRIN_METHOD("initParticles", stagenatives::kMeshCall,
                  stagenatives::initParticles<TimeDriver>),
    TAVRIN_METHOD("onNewParticles", stagenatives::kMeshRangeCall,
                  stagenatives::onNewParticles<TimeDriver>),
    TAVRIN_METHOD("onRemovedParticles", stagenatives::kMeshRangeCall,
                  stagenatives::onRemovedParticles<TimeDriver>),
    TAVRIN_METHOD("updateParticles", stagenatives::kStepCall,
                  stagenatives::updateParticles<TimeDriver>),
};

// Registration runs at static initialisation; the stored value itself is unused.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/driver/TimeDriver", kMethods);

}  // namespace
