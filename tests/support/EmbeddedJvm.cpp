/*
 * Runs one embedded Java VM for the test process and offers JNI helpers: call a static void
 * method, construct an object, and read or write instance fields by name. jvmEnv builds the VM the
 * first time it is called, inside a function-local static, and runs the library's JNI_OnLoad on
 * it. Each later call returns the env from the library's bootstrap. Helpers that look up classes
 * delete the local class references they make. collectUntil drives the collector by calling
 * System.gc through callStatic until a condition holds.
 */
#include "EmbeddedJvm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <string>
#include <thread>

#include "runtime/bootstrap.h"

namespace tavrintest {

JNIEnv* jvmEnv() {
  // A function-local static is initialised once, even under concurrent calls. When JNI_OnLoad
  // fails, null is stored, so every later call adds a failure and does not retry.
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + TAVRIN_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx512m"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    // The option count comes from the array: three options.
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return created;
    // The load hook must answer with JNI_VERSION_1_4; any other answer counts as failure, and a
    // pending Java exception is printed.
    if (JNI_OnLoad(created, nullptr) != JNI_VERSION_1_4) {
      env->ExceptionDescribe();
      return static_cast<JavaVM*>(nullptr);
    }
    return created;
  }();
  if (vm == nullptr) {
    ADD_FAILURE() << "no Java VM";
    return nullptr;
  }
  return bootstrap::getEnv();
}

void callStatic(const char* classPath, const char* name, const char* signature, ...) {
  JNIEnv* env = jvmEnv();
  if (env == nullptr) return;
  jclass cls = env->FindClass(classPath);
  // An ASSERT in a void function returns from callStatic, failing the current test.
  ASSERT_NE(cls, nullptr) << classPath;
  jmethodID method = env->GetStaticMethodID(cls, name, signature);
  ASSERT_NE(method, nullptr) << name;
  va_list arguments;
  // The variadic arguments go to the VM unchanged, so they must match the JNI types in the
  // signature (jint, jobject and so on).
  va_start(arguments, signature);
  env->CallStaticVoidMethodV(cls, method, arguments);
  va_end(arguments);
  env->DeleteLocalRef(cls);
  // The exception is checked after DeleteLocalRef, which JNI allows while an exception is pending.
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    ADD_FAILURE() << classPath << "." << name << " threw";
  }
}

jobject newObject(JNIEnv* env, const char* classPath, const char* signature, ...) {
  jclass cls = env->FindClass(classPath);
  if (cls == nullptr) return nullptr;
  jmethodID constructor = env->GetMethodID(cls, "<init>", signature);
  va_list arguments;
  va_start(arguments, signature);
  // When the constructor is missing, GetMethodID leaves a NoSuchMethodError pending and null is
  // returned.
  jobject object = constructor ? env->NewObjectV(cls, constructor, arguments) : nullptr;
  va_end(arguments);
  env->DeleteLocalRef(cls);
  return object;
}

namespace {
// The field is looked up on the object's runtime class. A missing field gives a null id with a
// NoSuchFieldError pending.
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

float floatField(JNIEnv* env, jobject object, const char* name) {
  return env->GetFloatField(object, fieldId(env, object, name, "F"));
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

// Returns true at once if pred already holds. Otherwise it alternates a System.gc call with a 10
// ms sleep, and returns false once 20 seconds have passed.
bool collectUntil(bool (*pred)()) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    callStatic("java/lang/System", "gc", "()V");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace tavrintest
