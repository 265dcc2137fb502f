#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "render/JavaRenderTarget.h"
#include "render/ScopedRenderTarget.h"
#include "runtime/SmartPointer.h"

namespace {

const char* kCounting = "com/brindlewaxen/tavrin/testing/CountingTarget";

jobject newObject(JNIEnv* env, const char* path) {
  jclass cls = env->FindClass(path);
  jobject object = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
  env->DeleteLocalRef(cls);
  return object;
}

int intField(JNIEnv* env, jobject object, const char* name) {
  jclass cls = env->GetObjectClass(object);
  jint value = env->GetIntField(object, env->GetFieldID(cls, name, "I"));
  env->DeleteLocalRef(cls);
  return value;
}

void setFail(JNIEnv* env, jobject object, bool fail) {
  jclass cls = env->GetObjectClass(object);
  env->SetBooleanField(object, env->GetFieldID(cls, "fail", "Z"), fail);
  env->DeleteLocalRef(cls);
}

// Calls a method of the Java RenderTarget interface on object.
jint callGetId(JNIEnv* env, jobject object) {
  jclass cls = env->FindClass("com/brindlewaxen/tavrin/render/RenderTarget");
  jint id = env->CallIntMethod(object, env->GetMethodID(cls, "getId", "()I"));
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(cls);
  return id;
}

TEST(JavaRenderTarget, ForwardsEachOperationOnceAndStopsAtAJavaException) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<JavaRenderTarget> target = new JavaRenderTarget();
  EXPECT_EQ(target->getId(), 0) << "no Java object yet";
  EXPECT_FALSE(target->isDirty());
  target->setDirty(true);

  jobject counting = newObject(env, kCounting);
  target->set(counting);
  EXPECT_EQ(target->getId(), 7);
  target->setDirty(true);
  EXPECT_TRUE(target->isDirty());
  EXPECT_EQ(intField(env, counting, "getIdCalls"), 1);
  EXPECT_EQ(intField(env, counting, "setDirtyCalls"), 1);
  EXPECT_EQ(intField(env, counting, "isDirtyCalls"), 1);

  // The Java natives of the wrapper's peer forward too.
  jobject peer = target->getLocal();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(callGetId(env, peer), 7);
  EXPECT_EQ(intField(env, counting, "getIdCalls"), 2);

  setFail(env, counting, true);
  EXPECT_EQ(target->getId(), 0);
  EXPECT_TRUE(env->ExceptionCheck()) << "left for the Java caller";
  EXPECT_FALSE(target->isDirty());
  target->setDirty(false);
  env->ExceptionClear();
  EXPECT_EQ(intField(env, counting, "isDirtyCalls"), 1) << "no Java call while it is pending";
  EXPECT_EQ(intField(env, counting, "setDirtyCalls"), 1);

  jobject plain = newObject(env, "java/lang/Object");
  target->set(plain);
  EXPECT_FALSE(target->hasObject()) << "not a render target";
  env->DeleteLocalRef(plain);
  env->DeleteLocalRef(peer);
  env->DeleteLocalRef(counting);
}

TEST(JavaRenderTarget, ScopedTargetsWrapOnlyJavaImplementations) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jobject counting = newObject(env, kCounting);
  int before = ObjectBase::liveObjects();
  {
    ScopedRenderTarget scoped(env, counting);
    ASSERT_TRUE(scoped);
    EXPECT_EQ(scoped.get()->getId(), 7);
    jobject back = ScopedRenderTarget::toJava(scoped.get());
    EXPECT_TRUE(env->IsSameObject(back, counting)) << "a wrapper goes back as its own object";
    env->DeleteLocalRef(back);
  }
  EXPECT_EQ(ObjectBase::liveObjects(), before) << "the wrapper lives for the scope only";

  SmartPointer<JavaRenderTarget> native = new JavaRenderTarget();
  jobject peer = native->getLocal();
  EXPECT_EQ(ScopedRenderTarget(env, peer).get(), native.get());
  jobject back = ScopedRenderTarget::toJava(native.get());
  EXPECT_TRUE(env->IsSameObject(back, peer));
  jclass cls = env->GetObjectClass(peer);
  env->CallVoidMethod(peer, env->GetMethodID(cls, "close", "()V"));
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(ScopedRenderTarget(env, peer)) << "a closed peer is no target";
  EXPECT_FALSE(ScopedRenderTarget(env, nullptr));
  jobject plain = newObject(env, "java/lang/Object");
  EXPECT_FALSE(ScopedRenderTarget(env, plain));
  for (jobject local : {plain, static_cast<jobject>(cls), back, peer, counting}) {
    env->DeleteLocalRef(local);
  }
}

}  // namespace
