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
  javastage::assignIfInstance(mObject, object, sEmitterClass);
}

void JavaParticleEmitter::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  JNIEnv* env = javastage::callable(mObject, sInitParticles);
  if (env == nullptr) return;
  jobject peer = javastage::peerOf(env, mesh.get());
  if (peer == nullptr) return;
  env->CallVoidMethod(mObject.get(), sInitParticles, peer);
  env->ExceptionCheck();  // seen; a throw stays pending for the Java caller
  env->DeleteLocalRef(peer);
}

bool JavaParticleEmitter::emitParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  JNIEnv* env = javastage::callable(mObject, sEmitParticles);
  if (env == nullptr) return false;
  jobject peer = javastage::peerOf(env, mesh.get());
  if (peer == nullptr) return false;
  jboolean done = env->CallBooleanMethod(mObject.get(), sEmitParticles, dt, peer);
  const bool threw = env->ExceptionCheck();
  env->DeleteLocalRef(peer);
  return !threw && done != JNI_FALSE;
}

SmartPointer<ParticleEmitter> JavaParticleEmitter::toParticleEmitter(jobject object) {
  return javastage::toStage<ParticleEmitter, JavaParticleEmitter>(object);
}
