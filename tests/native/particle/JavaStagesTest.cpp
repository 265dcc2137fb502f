/*
 * Runs particle stages written in Java through their native wrappers inside an embedded JVM. Each
 * test builds probe objects from nested classes of ParticleProbes and turns them into native stage
 * pointers with the toX conversion functions. It drives them through native emitters and meshes
 * and then reads counters on the Java objects to see which calls crossed over. The
 * pending-exception state is checked after each part, since a failed Java call is expected to
 * leave its exception for the caller to clear.
 */
#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "particle/BoxDomain.h"
#include "particle/JavaParticleDriver.h"
#include "particle/JavaParticleEmitter.h"
#include "particle/JavaParticleFrequency.h"
#include "particle/JavaParticleSink.h"
#include "particle/JavaVectorDomain.h"
#include "particle/ParticleMesh.h"
#include "particle/TimeSink.h"
#include "particle/VectorDomainEmitter.h"
#include "runtime/Natives.h"

// The Java stand-ins against stages written in Java (testing.ParticleProbes),
// in a VM that runs with -Xcheck:jni.
namespace {

// Pastes a nested class name onto the probe class path to form its JNI binary name, where $
// separates the outer and nested class.
#define PROBE(name) "com/brindlewaxen/tavrin/testing/ParticleProbes$" name
using tavrintest::newObject;

// Reads an int field of a probe; most probes count their Java calls in calls.
int calls(JNIEnv* env, jobject object, const char* field = "calls") {
  return tavrintest::intField(env, object, field);
}

float* floats(NativeBuffer* block) {
  float* f = static_cast<float*>(block->lockPtr());
  block->unlockPtr();  // a direct buffer stays put
  return f;
}

}  // namespace

// FixedFrequency(3) asks for three particles, and the Java domain's vectors land in the position
// block as 0,0,0 then 1,2,3 then 2,4,6.
TEST(JavaStages, JavaFrequencyAndDomainFeedTheNativeEmitter) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jobject three = newObject(env, PROBE("FixedFrequency"), "(I)V", 3);
  jobject ramp = newObject(env, PROBE("RampDomain"));
  ASSERT_TRUE(three && ramp);
  SmartPointer<ParticleFrequency> frequency = JavaParticleFrequency::toParticleFrequency(three);
  SmartPointer<VectorDomain> domain = JavaVectorDomain::toVectorDomain(ramp);
  // These Java objects yield Java wrappers, checked by their dynamic type.
  ASSERT_TRUE(dynamic_cast<JavaParticleFrequency*>(frequency.get()));
  ASSERT_TRUE(dynamic_cast<JavaVectorDomain*>(domain.get()));

  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(2);
  VectorDomainEmitter emitter;
  emitter.init(1.0f, domain, nullptr, frequency);
  emitter.initParticles(mesh);
  EXPECT_TRUE(emitter.emitParticles(0.016f, mesh));
  ASSERT_EQ(mesh->getNumParticles(), 3);
  const float* p = floats(mesh->getPositionData());
  const float expected[9] = {0, 0, 0, 1, 2, 3, 2, 4, 6};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p[i], expected[i]) << i;

  // The domain's other question goes through the same scratch array.
  const float origin[2] = {0, 5}, off[2] = {1, 5};
  // Which point counts as inside is decided by the Java probe.
  EXPECT_TRUE(domain->isInside(origin, 2));
  EXPECT_FALSE(domain->isInside(off, 2));
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JavaStages, AThrowingDomainStopsTheStepAndLeavesTheException) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jobject three = newObject(env, PROBE("FixedFrequency"), "(I)V", 3);
  jobject thrower = newObject(env, PROBE("ThrowingDomain"));
  jobject ramp = newObject(env, PROBE("RampDomain"));
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(8);
  mesh->addParticles(2);
  VectorDomainEmitter emitter;
  emitter.init(1.0f, JavaVectorDomain::toVectorDomain(thrower),
               JavaVectorDomain::toVectorDomain(ramp),
               JavaParticleFrequency::toParticleFrequency(three));
  emitter.initParticles(mesh);
  // The throwing position domain makes the step fail, and the particles that step added are
  // removed again, so the count returns to the two added before.
  EXPECT_FALSE(emitter.emitParticles(0.016f, mesh));
  EXPECT_TRUE(env->ExceptionCheck()) << "the exception is the Java caller's";
  env->ExceptionClear();
  EXPECT_EQ(mesh->getNumParticles(), 2) << "the particles are taken back";
  EXPECT_EQ(calls(env, thrower), 1);
  EXPECT_EQ(calls(env, ramp), 0) << "no Java call after the throw";

  // Directly: nothing is copied back, and isInside answers false.
  SmartPointer<VectorDomain> domain = JavaVectorDomain::toVectorDomain(thrower);
  // Prefilled with 9 so that any copy-back from the failed Java call would show.
  float out[3] = {9, 9, 9};
  domain->genVectors(out, 3, 1);
  env->ExceptionClear();
  EXPECT_EQ(out[0], 9);
  EXPECT_FALSE(domain->isInside(out, 3));
  env->ExceptionClear();

  // With an exception already pending no Java stage is called at all.
  jclass error = env->FindClass("java/lang/IllegalStateException");
  // With an exception pending the emitter returns false before asking the Java frequency, so its
  // call count stays at the 1 from the first step.
  env->ThrowNew(error, "pending");
  EXPECT_FALSE(emitter.emitParticles(0.016f, mesh));
  env->ExceptionClear();
  env->DeleteLocalRef(error);
  EXPECT_EQ(calls(env, three), 1);
  EXPECT_EQ(mesh->getNumParticles(), 2);
}

TEST(JavaStages, ConversionsKeepNativeStagesAndWrapEverythingElse) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(4);
  // The mesh's Java peer, compared below with what the driver received.
  jobject meshPeer = natives::toJava(mesh);

  // A Java driver is called with the mesh's own peer.
  jobject recorder = newObject(env, PROBE("RecordingDriver"));
  SmartPointer<ParticleDriver> driver = JavaParticleDriver::toParticleDriver(recorder);
  ASSERT_TRUE(driver);
  EXPECT_TRUE(driver->updateParticles(0.5f, mesh));
  jclass cls = env->GetObjectClass(recorder);
  jfieldID seen = env->GetFieldID(cls, "mesh", "Lcom/brindlewaxen/tavrin/particle/ParticleMesh;");
  jobject got = env->GetObjectField(recorder, seen);
  EXPECT_TRUE(env->IsSameObject(got, meshPeer));
  env->DeleteLocalRef(got);
  driver->onNewParticles(mesh, 1, 2);  // no native effect
  EXPECT_EQ(calls(env, recorder), 1);
  // callOnRemovedParticles does reach Java: calls goes to 2, and the probe records the count
  // argument 2.
  static_cast<JavaParticleDriver*>(driver.get())->callOnRemovedParticles(mesh, 1, 2);
  EXPECT_EQ(calls(env, recorder), 2);
  EXPECT_EQ(calls(env, recorder, "count"), 2);
  env->DeleteLocalRef(cls);

  // A native stage's peer is the stage itself; a closed peer or null is none.
  SmartPointer<BoxDomain> box = new BoxDomain();
  jobject boxPeer = natives::toJava(box);
  // The peer of a native stage converts back to that same object, not to a wrapper.
  EXPECT_EQ(JavaVectorDomain::toVectorDomain(boxPeer).get(), box.get());
  SmartPointer<TimeSink> sink = new TimeSink();
  jobject sinkPeer = natives::toJava(sink);
  EXPECT_EQ(JavaParticleSink::toParticleSink(sinkPeer).get(), sink.get());
  jclass peerClass = env->GetObjectClass(sinkPeer);
  env->CallVoidMethod(sinkPeer, env->GetMethodID(peerClass, "close", "()V"));
  ASSERT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(peerClass);
  // After close the same peer converts to an empty pointer.
  EXPECT_FALSE(JavaParticleSink::toParticleSink(sinkPeer));
  EXPECT_FALSE(JavaVectorDomain::toVectorDomain(nullptr));
  EXPECT_FALSE(JavaParticleDriver::toParticleDriver(meshPeer)) << "a mesh is no driver";

  // A native object of another class is wrapped, never cast: the emitter is
  // reached through its Java methods.
  SmartPointer<VectorDomainEmitter> native = new VectorDomainEmitter();
  jobject three = newObject(env, PROBE("FixedFrequency"), "(I)V", 3);
  native->init(2.0f, box, nullptr, JavaParticleFrequency::toParticleFrequency(three));
  jobject emitterPeer = natives::toJava(native);
  SmartPointer<ParticleEmitter> emitter = JavaParticleEmitter::toParticleEmitter(emitterPeer);
  // Although the peer belongs to a native VectorDomainEmitter, the result is a
  // JavaParticleEmitter, so both calls below cross into Java and back.
  ASSERT_TRUE(dynamic_cast<JavaParticleEmitter*>(emitter.get()));
  emitter->initParticles(mesh);
  EXPECT_TRUE(emitter->emitParticles(0.1f, mesh));
  // Three particles come from the FixedFrequency probe through that round trip.
  EXPECT_EQ(mesh->getNumParticles(), 3);
  EXPECT_FALSE(env->ExceptionCheck());

  // A stand-in made by alloc holds nothing and does nothing.
  JavaParticleDriver empty;
  // A default-constructed wrapper has no Java object: its calls return false or 0 and raise no
  // exception.
  EXPECT_FALSE(empty.updateParticles(0.5f, mesh));
  empty.callOnNewParticles(mesh, 0, 1);
  EXPECT_FALSE(JavaParticleSink().sinkParticles(mesh));
  EXPECT_EQ(JavaParticleFrequency().getNumParticles(1.0f), 0);
  EXPECT_FALSE(env->ExceptionCheck());
}
