/*
 * Calls a Java ParticleFrequency's getNumParticles from native code. The class reference and
 * method ID are cached by onLoad and cleared by onDestroy.
 */
#include "particle/JavaParticleFrequency.h"

#include "particle/JavaStage.h"

namespace {

JClassRef sFrequencyClass;
jmethodID sGetNumParticles;

void onLoad(JNIEnv* env) {
  if (!sFrequencyClass.load(env, "com/brindlewaxen/tavrin/particle/frequency/ParticleFrequency")) {
    return;
  }
  sGetNumParticles = sFrequencyClass.method(env, "getNumParticles", "(F)I");
}

void onDestroy(JNIEnv* env) {
  sFrequencyClass.release(env);
  sGetNumParticles = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

void JavaParticleFrequency::set(jobject object) {
  javastage::assignIfInstance(mObject, object, sFrequencyClass);
}

int JavaParticleFrequency::getNumParticles(float dt) {
  JNIEnv* env = javastage::callable(mObject, sGetNumParticles);
  // callable gives null without a Java object, without the method ID, without an env or with an
  // exception already pending, and the answer is then 0.
  if (env == nullptr) return 0;
  jint n = env->CallIntMethod(mObject.get(), sGetNumParticles, dt);
  // If the Java method throws, the answer is 0 and the exception stays pending; the n from
  // CallIntMethod is not used.
  return env->ExceptionCheck() ? 0 : n;
}

SmartPointer<ParticleFrequency> JavaParticleFrequency::toParticleFrequency(jobject object) {
  return javastage::toStage<ParticleFrequency, JavaParticleFrequency>(object);
}
