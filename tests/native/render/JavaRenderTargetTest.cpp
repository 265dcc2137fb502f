/*
 * Tests the native wrapper around a Java render target inside an embedded JVM, with each test
 * working in a local frame of 32 references that it pops at the end. The first test sets a Java
 * CountingTarget on a JavaRenderTarget and reads that object's per-method call counters, to check
 * that each wrapper call reaches Java exactly once. It also checks that, while a Java exception is
 * pending, the wrapper returns defaults and calls nothing. The second test checks that
 * ScopedRenderTarget wraps a Java implementation only for its scope, and hands a native wrapper's
 * peer back as that same native object. It also checks that a closed peer, null or a plain Object
 * yields no target.
 */
#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "render/JavaRenderTarget.h"
#include "render/ScopedRenderTarget.h"
#include "runtime/SmartPointer.h"

namespace {

using tavrintest::newObject;

TEST(JavaRenderTarget, ForwardsEachOperationOnceAndStopsAtAJavaException) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(env->PushLocalFrame(32), 0);
  auto calls = [env](jobject target, const char* name) {
    return tavrintest::intField(env, target, name);
  };
  SmartPointer<JavaRenderTarget> target = new JavaRenderTarget();
  // With no Java object set, getId gives 0 and isDirty gives false, and the setDirty call after
  // them has nothing to reach.
  EXPECT_EQ(target->getId(), 0) << "no Java object yet";
  EXPECT_FALSE(target->isDirty());
  target->setDirty(true);

  jobject counting = newObject(env, "com/brindlewaxen/tavrin/testing/CountingTarget");
  target->set(counting);
  // CountingTarget answers 7; each counter below reads 1, which also shows that the setDirty made
  // before set never reached it.
  EXPECT_EQ(target->getId(), 7);
  target->setDirty(true);
  EXPECT_TRUE(target->isDirty());
  EXPECT_EQ(calls(counting, "getIdCalls"), 1);
  EXPECT_EQ(calls(counting, "setDirtyCalls"), 1);
  EXPECT_EQ(calls(counting, "isDirtyCalls"), 1);

  // The Java natives of the wrapper's peer forward too.
  jobject peer = target->getLocal();
  jclass cls = env->GetObjectClass(peer);
  // Calling getId on the peer from Java forwards to the same counted method, which moves
  // getIdCalls to 2.
  EXPECT_EQ(env->CallIntMethod(peer, env->GetMethodID(cls, "getId", "()I")), 7);
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(calls(counting, "getIdCalls"), 2);

  // With fail set, the counting object throws; getId yields 0 and the exception stays pending
  // until ExceptionClear.
  tavrintest::setBooleanField(env, counting, "fail", true);
  EXPECT_EQ(target->getId(), 0);
  EXPECT_TRUE(env->ExceptionCheck()) << "left for the Java caller";
  EXPECT_FALSE(target->isDirty());
  target->setDirty(false);
  env->ExceptionClear();
  // The counters are unchanged from before, so neither isDirty nor setDirty called Java while the
  // exception was pending.
  EXPECT_EQ(calls(counting, "isDirtyCalls"), 1) << "no Java call while it is pending";
  EXPECT_EQ(calls(counting, "setDirtyCalls"), 1);

  target->set(newObject(env, "java/lang/Object"));
  EXPECT_FALSE(target->hasObject()) << "not a render target";
  env->PopLocalFrame(nullptr);
}

TEST(JavaRenderTarget, ScopedTargetsWrapOnlyJavaImplementations) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(env->PushLocalFrame(32), 0);
  jobject counting = newObject(env, "com/brindlewaxen/tavrin/testing/CountingTarget");
  // The live-object count taken here must come back after the scope ends, which shows the scoped
  // wrapper was released.
  int before = ObjectBase::liveObjects();
  {
    ScopedRenderTarget scoped(env, counting);
    ASSERT_TRUE(scoped);
    EXPECT_EQ(scoped.get()->getId(), 7);
    EXPECT_TRUE(env->IsSameObject(ScopedRenderTarget::toJava(scoped.get()), counting))
        << "a wrapper goes back as its own object";
  }
  EXPECT_EQ(ObjectBase::liveObjects(), before) << "the wrapper lives for the scope only";

  SmartPointer<JavaRenderTarget> native = new JavaRenderTarget();
  jobject peer = native->getLocal();
  // A peer that belongs to a native wrapper resolves to that same native object rather than to a
  // new wrapper.
  EXPECT_EQ(ScopedRenderTarget(env, peer).get(), native.get());
  EXPECT_TRUE(env->IsSameObject(ScopedRenderTarget::toJava(native.get()), peer));
  jclass cls = env->GetObjectClass(peer);
  env->CallVoidMethod(peer, env->GetMethodID(cls, "close", "()V"));
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(ScopedRenderTarget(env, peer)) << "a closed peer is no target";
  EXPECT_FALSE(ScopedRenderTarget(env, nullptr));
  EXPECT_FALSE(ScopedRenderTarget(env, newObject(env, "java/lang/Object")));
  env->PopLocalFrame(nullptr);
}

}  // namespace
