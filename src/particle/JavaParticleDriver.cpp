/*
 * Bridges native particle-driver calls to a Java ParticleDriver object. onLoad caches the
 * interface class and its four method IDs, and onDestroy releases them. Each call runs inside
 * javastage::callWithPeer with the mesh, and the lambda makes the JNI call with the mesh's peer.
 * The Java onNewParticles and onRemovedParticles are reached only through callOnNewParticles and
 * callOnRemovedParticles.
 */
#include "particle/JavaParticleDriver.h"

#include "particle/JavaStage.h"
#include "particle/ParticleMesh.h"

namespace {

JClassRef sDriverClass;
jmethodID sInitParticles;
jmethodID sOnNewParticles;
jmethodID sUpdateParticles;
jmethodID sOnRemovedParticles;

constexpr const char* kMeshCall = "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;)V";
constexpr const char* kMeshRangeCall = "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;II)V";

void onLoad(JNIEnv* env) {
  if (!sDriverClass.load(env, "com/brindlewaxen/tavrin/particle/ParticleDriver")) return;
  sInitParticles = sDriverClass.method(env, "initParticles", kMeshCall);
  // Each lookup ends the chain on failure, so a method that is not found leaves its own ID and
  // every later ID null.
  if (sInitParticles == nullptr) return;
  sOnNewParticles = sDriverClass.method(env, "onNewParticles", kMeshRangeCall);
  if (sOnNewParticles == nullptr) return;
  sUpdateParticles = sDriverClass.method(env, "updateParticles",
                                         "(FLcom/brindlewaxen/tavrin/particle/ParticleMesh;)Z");
  if (sUpdateParticles == nullptr) return;
  sOnRemovedParticles = sDriverClass.method(env, "onRemovedParticles", kMeshRangeCall);
}

void onDestroy(JNIEnv* env) {
  sDriverClass.release(env);
  // Clearing the IDs along with the class returns every ID to null, as it was before onLoad.
  sInitParticles = sOnNewParticles = sUpdateParticles = sOnRemovedParticles = nullptr;
}

// The sum only makes both registrations run at initialization; its value is not used.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// Calls one of the void (mesh, first, count) methods.
void callRange(const JavaObject& object, jmethodID method, const ParticleMesh* mesh, int first,
               int count) {
  // A void Java method has no answer of its own, so the lambda returns true.
  javastage::callWithPeer(object, method, mesh, [&](JNIEnv* env, jobject peer) {
    env->CallVoidMethod(object.get(), method, peer, first, count);
    return true;
  });
}

}  // namespace

void JavaParticleDriver::set(jobject object) {
  // A null object, or one that is not an instance of the loaded ParticleDriver class, clears the
  // held object. Without an env, or with an exception already pending, the held object stays
  // unchanged.
  javastage::assignIfInstance(mObject, object, sDriverClass);
}

void JavaParticleDriver::initParticles(const SmartPointer<ParticleMesh>& mesh) {
  javastage::callWithPeer(mObject, sInitParticles, mesh.get(), [&](JNIEnv* env, jobject peer) {
    env->CallVoidMethod(mObject.get(), sInitParticles, peer);
    return true;
  });
}

bool JavaParticleDriver::updateParticles(float dt, const SmartPointer<ParticleMesh>& mesh) {
  return javastage::callWithPeer(
      mObject, sUpdateParticles, mesh.get(), [&](JNIEnv* env, jobject peer) {
        // dt goes first and the peer second, matching the signature looked up in onLoad. Any
        // jboolean other than JNI_FALSE counts as true.
        return env->CallBooleanMethod(mObject.get(), sUpdateParticles, dt, peer) != JNI_FALSE;
      });
}

void JavaParticleDriver::callOnNewParticles(const SmartPointer<ParticleMesh>& mesh, int first,
                                            int count) {
  callRange(mObject, sOnNewParticles, mesh.get(), first, count);
}

void JavaParticleDriver::callOnRemovedParticles(const SmartPointer<ParticleMesh>& mesh, int first,
                                                int count) {
  callRange(mObject, sOnRemovedParticles, mesh.get(), first, count);
}

SmartPointer<ParticleDriver> JavaParticleDriver::toParticleDriver(jobject object) {
  return javastage::toStage<ParticleDriver, JavaParticleDriver>(object);
}
