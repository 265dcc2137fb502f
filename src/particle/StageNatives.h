/*
 * Because the templates live in a header, each stage's natives file instantiates only the
 * operations it registers. A bool native returns false when the stage or the mesh is missing,
 * which Java cannot tell apart from the stage itself reporting false. The signature strings below
 * are shared by every stage's registration table.
 */
#pragma once

// The natives the stage classes share: each finds its stage and the mesh
// argument (null or closed: nothing happens) and makes one virtual call.

#include <jni.h>

#include "math/JavaMath.h"
#include "particle/ParticleMesh.h"
#include "runtime/Natives.h"

namespace stagenatives {

constexpr const char* kMeshCall = "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;)V";
// The two ints after the mesh are passed on as the first index and the count of the changed
// particles.
constexpr const char* kMeshRangeCall = "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;II)V";
// dt comes before the mesh, matching the parameter order of updateParticles and emitParticles.
constexpr const char* kStepCall = "(FLcom/brindlewaxen/tavrin/particle/ParticleMesh;)Z";
constexpr const char* kSinkCall = "(Lcom/brindlewaxen/tavrin/particle/ParticleMesh;)Z";

// The same peer lookup as the mesh natives use, but held in a SmartPointer.
inline SmartPointer<ParticleMesh> mesh(JNIEnv* env, jobject peer) {
  return javamath::peer<ParticleMesh>(env, peer);
}

template <class T>
void JNICALL initParticles(JNIEnv* env, jobject self, jobject meshPeer) {
  T* stage = natives::self<T>(env, self);
  SmartPointer<ParticleMesh> m = mesh(env, meshPeer);
  if (stage && m) stage->initParticles(m);
}

template <class T>
jboolean JNICALL updateParticles(JNIEnv* env, jobject self, jfloat dt, jobject meshPeer) {
  T* stage = natives::self<T>(env, self);
  SmartPointer<ParticleMesh> m = mesh(env, meshPeer);
  // The stage is called only after both lookups succeed, because && stops at the first failure.
  return stage && m && stage->updateParticles(dt, m) ? JNI_TRUE : JNI_FALSE;
}

template <class T>
jboolean JNICALL emitParticles(JNIEnv* env, jobject self, jfloat dt, jobject meshPeer) {
  T* stage = natives::self<T>(env, self);
  SmartPointer<ParticleMesh> m = mesh(env, meshPeer);
  return stage && m && stage->emitParticles(dt, m) ? JNI_TRUE : JNI_FALSE;
}

template <class T>
jboolean JNICALL sinkParticles(JNIEnv* env, jobject self, jobject meshPeer) {
  T* stage = natives::self<T>(env, self);
  SmartPointer<ParticleMesh> m = mesh(env, meshPeer);
  return stage && m && stage->sinkParticles(m) ? JNI_TRUE : JNI_FALSE;
}

template <class T>
void JNICALL onNewParticles(JNIEnv* env, jobject self, jobject meshPeer, jint first, jint count) {
  T* stage = natives::self<T>(env, self);
  SmartPointer<ParticleMesh> m = mesh(env, meshPeer);
  if (stage && m) stage->onNewParticles(m, first, count);
}

template <class T>
void JNICALL onRemovedParticles(JNIEnv* env, jobject self, jobject meshPeer, jint first,
                                jint count) {
  T* stage = natives::self<T>(env, self);
  SmartPointer<ParticleMesh> m = mesh(env, meshPeer);
  if (stage && m) stage->onRemovedParticles(m, first, count);
}

}  // namespace stagenatives
