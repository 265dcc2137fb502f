/*
 * Checks bootstrap's load and destroy cycle: native method records registered at static
 * initialisation, on-load handlers, the load count against the loaded marker, and a JAccessClass
 * binding created after loading. The tests call performOnDestroy and performOnLoad directly, and
 * each one ends with performOnLoad so that the library is loaded when it returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EmbeddedJvm.h"
#include "TestObject.h"
#include "runtime/JAccess.h"
#include "runtime/Natives.h"
#include "runtime/bootstrap.h"

namespace {

// The same Java method registered twice: the load hook walks the records
// newest first, so the older registration is made last and wins.
jint JNICALL registeredFirst(JNIEnv*, jclass) {
  return 1;
}
jint JNICALL registeredSecond(JNIEnv*, jclass) {
  return 2;
}
const JNINativeMethod kFirst[] = {TAVRIN_METHOD("which", "()I", registeredFirst)};
const JNINativeMethod kSecond[] = {TAVRIN_METHOD("which", "()I", registeredSecond)};
// Keeping the results in namespace-scope constants makes both registrations run during static
// initialisation, before any test starts.
const int sFirst = natives::registerMethods("com/brindlewaxen/tavrin/testing/TestPeer", kFirst);
const int sSecond = natives::registerMethods("com/brindlewaxen/tavrin/testing/TestPeer", kSecond);

// Each handler appends its value, so the vector records the order in which the handlers ran.
std::vector<int> sCalls;
void handlerA(JNIEnv*) {
  sCalls.push_back(1);
}
// Receives the data pointer given to registerOnLoadHandler; here that is &two, so it appends 2.
void handlerB(JNIEnv*, void* data) {
  sCalls.push_back(*static_cast<int*>(data));
}
void handlerC(JNIEnv*) {
  sCalls.push_back(3);
}

TEST(Bootstrap, RegistersNewestFirstAndRunsHandlersNewestFirst) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jclass cls = env->FindClass("com/brindlewaxen/tavrin/testing/TestPeer");
  jmethodID which = env->GetStaticMethodID(cls, "which", "()I");
  // A result of 1 means registeredFirst is the one bound.
  EXPECT_EQ(env->CallStaticIntMethod(cls, which), 1);
  ASSERT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(cls);

  // Unloads first, because a performOnLoad on a loaded library runs no handlers, as the next test
  // shows.
  bootstrap::performOnDestroy();
  static int two = 2;
  bootstrap::registerOnLoadHandler(handlerA);
  bootstrap::registerOnLoadHandler(handlerB, &two);
  bootstrap::registerOnLoadHandler(handlerC, "text", 7);
  sCalls.clear();
  bootstrap::performOnLoad();
  // Newest first: handlerC, handlerB and then handlerA, which gives 3, 2, 1.
  EXPECT_EQ(sCalls, (std::vector<int>{3, 2, 1}));
}

TEST(Bootstrap, LoadCountsButTheMarkerDecides) {
  ASSERT_NE(tavrintest::jvmEnv(), nullptr);
  ASSERT_TRUE(bootstrap::isLoaded());
  int count = bootstrap::getLoadCount();
  sCalls.clear();
  // This raises the count by one but runs no handlers.
  bootstrap::performOnLoad();  // already loaded: counted, nothing runs
  EXPECT_TRUE(sCalls.empty());
  EXPECT_EQ(bootstrap::getLoadCount(), count + 1);
  bootstrap::performOnDestroy();
  EXPECT_FALSE(bootstrap::isLoaded()) << "the first destroy tears down";
  // The destroy tore everything down, yet it only lowered the count by one.
  EXPECT_EQ(bootstrap::getLoadCount(), count);
  bootstrap::performOnLoad();
  EXPECT_TRUE(bootstrap::isLoaded());
  bootstrap::performOnDestroy();
  bootstrap::performOnLoad();
}

// A minimal native class whose binding is made by hand in the next test.
class LateObject : public NativeClass {
  TAVRIN_NATIVE_CLASS(LateObject)
};

TEST(Bootstrap, BindingMadeWhileLoadedLooksUpAtOnce) {
  ASSERT_NE(tavrintest::jvmEnv(), nullptr);
  // Constructed after the library has loaded, so it misses the load pass and stays unresolved
  // until init is called.
  static JAccessClass<LateObject> binding("com/brindlewaxen/tavrin/testing/TestPeer");
  EXPECT_EQ(binding.getClass(), nullptr);
  binding.init(bootstrap::isLoaded() ? bootstrap::getEnv() : nullptr);
  EXPECT_NE(binding.getClass(), nullptr);
  EXPECT_NE(binding.getNativeAddressField(), nullptr);
  bootstrap::performOnDestroy();
  EXPECT_EQ(binding.getClass(), nullptr) << "its destroy handler was registered by init";
  bootstrap::performOnLoad();
}

}  // namespace

// Defines LateObject::sClass, bound to the same Java TestPeer class that TestObject uses.
JAccessClass<LateObject> LateObject::sClass{"com/brindlewaxen/tavrin/testing/TestPeer"};
