#pragma once

#include <jni.h>

// One Java VM per test process, with the library's Java layer and the test
// support classes on its class path, running with -Xcheck:jni. The first call
// creates it and runs the library's load hook, exactly as System.loadLibrary
// would; natives of the core (and of test-only bindings) are then registered.
namespace tavrintest {

JNIEnv* jvmEnv();

// Calls a static void method of a test support class, failing the current
// test if it throws.
void callStatic(const char* classPath, const char* name, const char* signature, ...);

// A new object (a local reference), or null when the class or constructor is missing.
jobject newObject(JNIEnv* env, const char* classPath, const char* signature = "()V", ...);

// Instance fields, found on the object's own class.
int intField(JNIEnv* env, jobject object, const char* name);
float floatField(JNIEnv* env, jobject object, const char* name);
void setIntField(JNIEnv* env, jobject object, const char* name, int value);
void setBooleanField(JNIEnv* env, jobject object, const char* name, bool value);
jobject objectField(JNIEnv* env, jobject object, const char* name, const char* signature);

// Runs the collector until pred() holds or about 20 seconds have passed.
bool collectUntil(bool (*pred)());

}  // namespace tavrintest
