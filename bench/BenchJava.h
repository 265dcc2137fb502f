#pragma once

// A Java VM for the benchmarks that need one, with the library loaded into
// it as an app's would be. The binary's CMake target defines
// TAVRIN_BENCH_CLASSPATH.

#include <jni.h>

#include <string>

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace benchjava {

// Starts the VM on the first call; the starting thread's environment, or null
// when the VM or the library could not start. Later calls give the same.
inline JNIEnv* start() {
  static JNIEnv* env = [] {
    std::string classPath = std::string("-Djava.class.path=") + TAVRIN_BENCH_CLASSPATH;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xmx512m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    JavaVM* vm = nullptr;
    JNIEnv* made = nullptr;
    const bool ok = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&made), &args) == JNI_OK &&
                    JNI_OnLoad(vm, nullptr) == JNI_VERSION_1_4;
    return ok ? made : nullptr;
  }();
  return env;
}

}  // namespace benchjava
