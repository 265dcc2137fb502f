/*
 * Forwards native emitter calls to a Java ParticleEmitter. onLoad caches the interface class and
 * its two method IDs, and onDestroy releases and clears them. initParticles and emitParticles each
 * make their JNI call inside javastage::callWithPeer, with the mesh's peer as the argument.
 */
#include "particle/JavaParticleEmitter.h"

#include "particle/JavaStage.h"
#include "particle/ParticleMesh.h"

namespace {

JClassRef sEmitterClass;
jmethodID sInitParticles;
jmethodID sEmitParticles;

void onLoad(JNIEnv* env) {
  if (!sEmitterClass.load(env, "com/brindlewaxen/tavrin/particle/ParticleEmitter")) return;
  sInitParticles = sEmitterClass.method(env, "initParticles",
                                        "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;)V");
  // If initParticles is not found, emitParticles is never looked up and stays null.
  if (sInitParticles == nullptr) return;
  sEmitParticles = sEmitterClass.method(env, "emitParticles",
                                        "(FLcom/brindlewaxen/tavrin/particle/ParticleMesh;)Z");
}

void onDestroy(JNIEnv* env) {
  sEmitterClass.release(env);
  sInitParticles = sEmitParticles = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

void JavaParticleEmitter::set(jobject object) {
  // A null object or a non-instance clears the held object. Without an env, or with an exception
  // pending, it is left as it was.
  javastage::assignIfInstance(mObject, object, sEmitterClass);
}

void JavaParticleEmitter::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  javastage::callWithPeer(mObject, sInitParticles, mesh.get(), [&](JNIEnv* env, jobject peer) {
    env->CallVoidMethod(mObject.get(), sInitParticles, peer);
    return true;
  });
}

bool JavaParticleEmitter::emitParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  return javastage::callWithPeer(
      mObject, sEmitParticles, mesh.get(), [&](JNIEnv* env, jobject peer) {
        // dt goes first and the peer second, matching the (F, ParticleMesh) signature looked up in
        // onLoad.
        return env->CallBooleanMethod(mObject.get(), sEmitParticles, dt, peer) != JNI_FALSE;
      });
}

SmartPointer<ParticleEmitter> JavaParticleEmitter::toParticleEmitter(jobject object) {
  return javastage::toStage<ParticleEmitter, JavaParticleEmitter>(object);
}
