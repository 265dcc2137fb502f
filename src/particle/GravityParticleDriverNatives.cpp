/*
 * JNI bindings for GravityParticleDriver. init reads the gravity vector itself. The four stage
 * calls use the shared stagenatives templates instantiated for this driver, each bound with the
 * signature constant that matches it.
 */
#include "particle/GravityParticleDriver.h"
#include "particle/StageNatives.h"

TAVRIN_BIND_CLASS(GravityParticleDriver,
                  "com/brindlewaxen/tavrin/particle/driver/GravityParticleDriver");

namespace {

using Driver = GravityParticleDriver;

void JNICALL init(JNIEnv* env, jobject self, jobject gravity) {
  Driver* d = natives::self<Driver>(env, self);
  Vector3 g;
  // Gravity changes only when the native object exists and the vector read succeeds; otherwise the
  // previous gravity stays.
  if (d && javamath::read(env, gravity, g)) d->init(g);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Driver>),
    TAVRIN_METHOD("init", "(Lcom/brindlewaxen/tavrin/math/Vector3;)V", init),
    TAVRIN_METHOD("initParticles", stagenatives::kMeshCall, stagenatives::initParticles<Driver>),
    TAVRIN_METHOD("onNewParticles", stagenatives::kMeshRangeCall,
                  stagenatives::onNewParticles<Driver>),
    TAVRIN_METHOD("onRemovedParticles", stagenatives::kMeshRangeCall,
                  stagenatives::onRemovedParticles<Driver>),
    TAVRIN_METHOD("updateParticles", stagenatives::kStepCall,
                  stagenatives::updateParticles<Driver>),
};

// Registration happens once, when this constant is initialized.
const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/particle/driver/GravityParticleDriver", kMethods);

}  // namespace
