#include "EmbeddedJvm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <string>
#include <thread>

#include "runtime/bootstrap.h"

namespace tavrintest {

JNIEnv* jvmEnv() {
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + TAVRIN_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx512m"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return created;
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
  ASSERT_NE(cls, nullptr) << classPath;
  jmethodID method = env->GetStaticMethodID(cls, name, signature);
  ASSERT_NE(method, nullptr) << name;
  va_list arguments;
  va_start(arguments, signature);
  env->CallStaticVoidMethodV(cls, method, arguments);
  va_end(arguments);
  env->DeleteLocalRef(cls);
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    ADD_FAILURE() << classPath << "." << name << " threw";
  }
}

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
