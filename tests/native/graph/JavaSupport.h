#pragma once

// The Java side of the graph tests: the recording backend with a Java peer,
// and Java objects of the test support classes.

#include <jni.h>

#include "EmbeddedJvm.h"
#include "RecordingBackend.h"
#include "runtime/JAccess.h"

namespace graphtest {

// The recording backend as Java sees it (com.brindlewaxen.tavrin.testing.TestBackend).
class JavaTestBackend : public tavrintest::RecordingBackend {
  TAVRIN_NATIVE_CLASS(JavaTestBackend)
};

// A new object of a test support class (a local reference), or null.
jobject newObject(JNIEnv* env, const char* classPath, const char* signature, ...);
int intField(JNIEnv* env, jobject object, const char* name);
void setIntField(JNIEnv* env, jobject object, const char* name, int value);
void setBooleanField(JNIEnv* env, jobject object, const char* name, bool value);
jobject objectField(JNIEnv* env, jobject object, const char* name, const char* signature);

}  // namespace graphtest
