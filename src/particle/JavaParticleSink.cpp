/*
 * Forwards sinkParticles to a Java ParticleSink, passing the mesh's peer. The class reference and
 * method ID are cached by onLoad and cleared by onDestroy.
 */
#include "particle/JavaParticleSink.h"

#include "particle/JavaStage.h"
#include "particle/ParticleMesh.h"

namespace {

JClassRef sSinkClass;
jmethodID sSinkParticles;

void onLoad(JNIEnv* env) {
  if (!sSinkClass.load(env, "com/brindlewaxen/tavrin/particle/ParticleSink")) return;
  sSinkParticles =
      sSinkClass.method(env, "sinkParticles", "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;)Z");
}

void onDestroy(JNIEnv* env) {
  sSinkClass.release(env);
  sSinkParticles = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

void JavaParticleSink::set(jobject object) {
  // A null object or a non-instance clears the held object; without an env, or with an exception
  // pending, it is kept.
  javastage::assignIfInstance(mObject, object, sSinkClass);
}

bool JavaParticleSink::sinkParticles(const SmartPointer<ParticleMesh>& mesh) {
  return javastage::callWithPeer(
      mObject, sSinkParticles, mesh.get(), [&](JNIEnv* env, jobject peer) {
        // Any jboolean other than JNI_FALSE from the Java method counts as true.
        return env->CallBooleanMethod(mObject.get(), sSinkParticles, peer) != JNI_FALSE;
      });
}

SmartPointer<ParticleSink> JavaParticleSink::toParticleSink(jobject object) {
  return javastage::toStage<ParticleSink, JavaParticleSink>(object);
}
