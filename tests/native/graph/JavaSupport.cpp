#include "JavaSupport.h"

#include <cstdarg>

#include "runtime/Natives.h"

using graphtest::JavaTestBackend;
TAVRIN_BIND_CLASS(JavaTestBackend, "com/brindlewaxen/tavrin/testing/TestBackend");

namespace graphtest {

jobject newObject(JNIEnv* env, const char* classPath, const char* signature, ...) {
  jclass cls = env->FindClass(classPath);
  if (cls == nullptr) return nullptr;
  jmethodID constructor = env->GetMethodID(cls, "<init>", signature);
  va_list arguments;
  va_start(arguments, signature);
  jobject object = constructor ? env->NewObjectV(cls, constructor, arguments) : nullptr;
  va_end(arguments);
  env->DeleteLocalRef(cls);
  return object;
}

namespace {
jfieldID fieldId(JNIEnv* env, jobject object, const char* name, const char* signature) {
  jclass cls = env->GetObjectClass(object);
  jfieldID id = env->GetFieldID(cls, name, signature);
  env->DeleteLocalRef(cls);
  return id;
}
}  // namespace

int intField(JNIEnv* env, jobject object, const char* name) {
  return env->GetIntField(object, fieldId(env, object, name, "I"));
}

void setIntField(JNIEnv* env, jobject object, const char* name, int value) {
  env->SetIntField(object, fieldId(env, object, name, "I"), value);
}

void setBooleanField(JNIEnv* env, jobject object, const char* name, bool value) {
  env->SetBooleanField(object, fieldId(env, object, name, "Z"), value ? JNI_TRUE : JNI_FALSE);
}

jobject objectField(JNIEnv* env, jobject object, const char* name, const char* signature) {
  return env->GetObjectField(object, fieldId(env, object, name, signature));
}

}  // namespace graphtest
