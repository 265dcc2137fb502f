/*
 * Covers the global weak-reference slot table behind GlobalWeakPointer and the link between a
 * native TestObject and its Java peer. Handles carry the chunk number from bit 16 up and the slot
 * within the chunk below that. The table grows by chunks, reuses freed slots, and is rebuilt empty
 * by reloadLibrary. A live peer holds a strong native reference; once Java collects the peer or it
 * is closed, the object hands out a fresh one. The last test churns a million peers from Java and
 * checks that no native objects are left.
 */
#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "TestObject.h"
#include "runtime/GlobalWeakPointer.h"
#include "runtime/GlobalWeakReference.h"
#include "runtime/JWeakPointer.h"
#include "runtime/SmartPointer.h"
#include "runtime/bootstrap.h"

namespace {

// A fresh slot table: unloading and loading again rebuilds it.
void reloadLibrary() {
  bootstrap::performOnDestroy();
  bootstrap::performOnLoad();
}

jobject newJavaObject(JNIEnv* env) {
  jclass cls = env->FindClass("java/lang/Object");
  jobject object = env->AllocObject(cls);
  env->DeleteLocalRef(cls);
  return object;
}

TEST(WeakTable, HandsOutSlotsFromTheTopAndReusesTheLastFreed) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // Starts from an empty table so that the handle numbers below are predictable.
  reloadLibrary();
  ASSERT_EQ(GlobalWeakReference::chunkCount(), 0);
  jobject object = newJavaObject(env);

  std::vector<int64_t> handles;
  // 1023 handles fill chunk 0, handed out downward from 1023 to 1.
  for (int i = 0; i < 1023; ++i) handles.push_back(GlobalWeakReference::addWeakRef(object));
  EXPECT_EQ(handles[0], 1023);
  EXPECT_EQ(handles[1], 1022);
  EXPECT_EQ(handles[1022], 1) << "slot 0 of chunk 0 is never handed out";
  EXPECT_EQ(GlobalWeakReference::chunkCount(), 1);

  GlobalWeakReference::removeWeakRef(500);
  GlobalWeakReference::removeWeakRef(500);  // a second free must not queue the slot twice
  // The freed slot 500 is given out again before any new one.
  EXPECT_EQ(GlobalWeakReference::addWeakRef(object), 500);

  int64_t next = GlobalWeakReference::addWeakRef(object);
  // (1 << 16) | 1023 is 66559: the top slot, 1023, of chunk 1.
  EXPECT_EQ(next, (1 << 16) | 1023) << "the 1024th live slot opens chunk 1";
  EXPECT_EQ(GlobalWeakReference::chunkCount(), 2);

  jobject hard = GlobalWeakReference::getHardRef(next);
  EXPECT_TRUE(env->IsSameObject(hard, object));
  env->DeleteLocalRef(hard);
  EXPECT_EQ(GlobalWeakReference::getHardRef(-1), nullptr);
  // 5 << 16 names slot 0 of chunk 5, which does not exist.
  EXPECT_EQ(GlobalWeakReference::getHardRef(5 << 16), nullptr) << "no such chunk";

  GlobalWeakReference::removeWeakRef(next);
  EXPECT_EQ(GlobalWeakReference::duplicateWeakRef(next), -1) << "an empty slot";
  EXPECT_EQ(GlobalWeakReference::getHardRef(next), nullptr);

  // Frees every handle and rebuilds the table so that later tests start clean.
  for (int64_t handle : handles) GlobalWeakReference::removeWeakRef(handle);
  env->DeleteLocalRef(object);
  reloadLibrary();
}

TEST(WeakTable, PointersShareDuplicateAndEmpty) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jobject object = newJavaObject(env);
  GlobalWeakPointer pointer;
  pointer = object;
  GlobalWeakPointer copy = pointer;
  // Copying duplicates the reference into a slot of its own, so the two handles differ.
  EXPECT_NE(copy.getHandle(), pointer.getHandle());
  JavaObject out;
  copy.get(out);
  EXPECT_TRUE(env->IsSameObject(out.get(), object));

  // A copy of a pointer whose slot was emptied behind its back stays empty.
  GlobalWeakReference::removeWeakRef(pointer.getHandle());
  GlobalWeakPointer emptyCopy = pointer;
  // Handle 0 marks an empty pointer.
  EXPECT_EQ(emptyCopy.getHandle(), 0);
  EXPECT_EQ(emptyCopy.getLocal(), nullptr);

  JWeakPointer weak(object);
  JWeakPointer sharedWeak = weak;
  jobject local = sharedWeak.getLocal();
  EXPECT_TRUE(env->IsSameObject(local, object));
  env->DeleteLocalRef(local);
  env->DeleteLocalRef(object);
}

TEST(JavaPeer, SamePeerWhileAliveNewPeerAfterCollection) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  bool destroyed = false;
  // The destructor sets this flag, so the test can see when the object actually dies.
  SmartPointer<TestObject> object(new TestObject(&destroyed));
  EXPECT_FALSE(object->hasJavaObject());
  EXPECT_STREQ(object->getClassName(), "com/brindlewaxen/tavrin/testing/TestPeer");

  jobject first = object->getLocal();
  ASSERT_NE(first, nullptr);
  // Two strong references: the SmartPointer here and the one the peer holds.
  EXPECT_EQ(object->getStrongCount(), 2) << "the new peer owns a reference";
  jobject second = object->getLocal();
  EXPECT_TRUE(env->IsSameObject(first, second));
  // A second request returns the existing peer and adds no reference.
  EXPECT_EQ(object->getStrongCount(), 2);
  EXPECT_TRUE(NativeClass::isNative(first));
  EXPECT_EQ(NativeClass::toNative(env, first), object.get());
  env->DeleteLocalRef(first);
  env->DeleteLocalRef(second);

  // Static so that the capture-free lambda passed to collectUntil can reach it.
  static TestObject* watched;
  watched = object.get();
  // With both local references deleted, the peer is unreachable, and collection runs until the
  // native side sees it gone.
  ASSERT_TRUE(tavrintest::collectUntil([] { return !watched->hasJavaObject(); }));
  int before = object->getStrongCount();
  JavaObject peer = object->getInstance();
  EXPECT_EQ(object->getStrongCount(), before + 1) << "a new peer for the collected one";
  EXPECT_FALSE(peer.isNull());
  // Dropping the only Java handle makes this second peer collectable too.
  peer = JavaObject();

  // Once every peer is reaped only the native owner is left.
  ASSERT_TRUE(tavrintest::collectUntil([] { return watched->getStrongCount() == 1; }));
  object = nullptr;
  // Collection of the peers is what gave their references back, so dropping the test's pointer
  // destroys the object.
  EXPECT_TRUE(destroyed);
}

TEST(JavaPeer, ClosedPeerIsReplacedWhileTheObjectLivesOn) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<TestObject> object(new TestObject(nullptr));
  jobject first = object->getLocal();
  ASSERT_NE(first, nullptr);
  auto close = [env](jobject peer) {
    jclass cls = env->GetObjectClass(peer);
    env->CallVoidMethod(peer, env->GetMethodID(cls, "close", "()V"));
    env->DeleteLocalRef(cls);
  };
  // close runs on the Java side through JNI, while the native object is still held here.
  close(first);
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(object->getStrongCount(), 1) << "close gave the peer's reference back";
  EXPECT_FALSE(object->hasJavaObject());

  // Native code hands the object out again: a live peer, not the closed one.
  jobject second = object->getLocal();
  ASSERT_NE(second, nullptr);
  // The closed peer is not revived; a new Java object is created.
  EXPECT_FALSE(env->IsSameObject(first, second));
  EXPECT_EQ(NativeClass::toNative(env, second), object.get());
  EXPECT_EQ(object->getStrongCount(), 2);
  JavaObject third = object->getInstance();
  EXPECT_TRUE(env->IsSameObject(third.get(), second));
  // Closes the second peer too, so its reference goes back before the test's pointer is dropped.
  close(second);
  env->DeleteLocalRef(first);
  env->DeleteLocalRef(second);
}

TEST(JavaPeer, MillionPeersLeaveNothingBehind) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // Static so that the capture-free lambda can read it.
  static int baseline;
  baseline = ObjectBase::liveObjects();
  tavrintest::callStatic("com/brindlewaxen/tavrin/testing/PeerChurn", "churn", "(I)V", 1000000);
  EXPECT_TRUE(tavrintest::collectUntil([] { return ObjectBase::liveObjects() == baseline; }))
      << ObjectBase::liveObjects() - baseline << " native objects left";
  // 128 chunks of 1024 slots cap the table at 131072 slots, far fewer than the million peers
  // created.
  EXPECT_LE(GlobalWeakReference::chunkCount(), 128) << "freed slots are reused";
}

}  // namespace
