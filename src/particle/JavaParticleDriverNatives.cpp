/*
 * JNI bindings for JavaParticleDriver. alloc, updateParticles and initParticles use the shared
 * stagenatives templates. onNewParticles and onRemovedParticles get their own functions because
 * the native overrides of those two are empty and would not reach the wrapped Java object.
 */
#include "particle/JavaParticleDriver.h"
#include "particle/StageNatives.h"

TAVRIN_BIND_CLASS(JavaParticleDriver, "com/brindlewaxen/tavrin/particle/driver/JavaParticleDriver");

namespace {

using Driver = JavaParticleDriver;

// These two reach the wrapped Java driver directly: the native ones do nothing.
void JNICALL onNewParticles(JNIEnv* env, jobject self, jobject meshPeer, jint first, jint count) {
  Driver* d = natives::self<Driver>(env, self);
  SmartPointer<ParticleMesh> m = stagenatives::mesh(env, meshPeer);
  // The call goes to Java only when both the native driver and the mesh behind meshPeer exist;
  // otherwise it is dropped.
  if (d && m) d->callOnNewParticles(m, first, count);
}

void JNICALL onRemovedParticles(JNIEnv* env, jobject self, jobject meshPeer, jint first,
                                jint count) {
  Driver* d = natives::self<Driver>(env, self);
  SmartPointer<ParticleMesh> m = stagenatives::mesh(env, meshPeer);
  // Same rule as onNewParticles: without the native driver or the mesh, nothing reaches Java.
  if (d && m) d->callOnRemovedParticles(m, first, count);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Driver>),
    TAVRIN_METHOD("updateParticles", stagenatives::kStepCall,
                  stagenatives::updateParticles<Driver>),
    TAVRIN_METHOD("initParticles", stagenatives::kMeshCall, stagenatives::initParticles<Driver>),
    TAVRIN_METHOD("onNewParticles", stagenatives::kMeshRangeCall, onNewParticles),
    TAVRIN_METHOD("onRemovedParticles", stagenatives::kMeshRangeCall, onRemovedParticles),
};

// Registration happens once, when this constant is initialized.
const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/particle/driver/JavaParticleDriver", kMethods);

}  // namespace
