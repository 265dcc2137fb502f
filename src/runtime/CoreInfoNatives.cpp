/*
 * Binds the Java CoreInfo natives to CoreInfo. Version and flag queries, log-task switches, the
 * FPS frequency and the memory counters are forwarded, while the remaining entries go to stubs
 * that accept calls and answer false or 0. kMethods is registered during static initialization
 * through natives::registerMethods under the Java class path, and each name and JNI signature must
 * match the Java declaration.
 */
#include "runtime/CoreInfo.h"
#include "runtime/Natives.h"

namespace {

jboolean JNICALL isCompileFlagSet(JNIEnv*, jclass, jint flag) {
  // The bool converts to 1 or 0, a valid jboolean.
  return CoreInfo::isCompileFlagSet(flag);
}

jint JNICALL getLibraryVersionMajor(JNIEnv*, jclass) {
  return CoreInfo::kVersionMajor;
}

jint JNICALL getLibraryVersionMinor(JNIEnv*, jclass) {
  return CoreInfo::kVersionMinor;
}

// Diagnostics this library does not have: calls are accepted and change nothing.
void JNICALL ignoreSwitch(JNIEnv*, jclass, jint, jboolean) {}
jboolean JNICALL switchOff(JNIEnv*, jclass, jint) {
  return JNI_FALSE;
}
void JNICALL ignore(JNIEnv*, jclass) {}
jint JNICALL noBytes(JNIEnv*, jclass) {
  return 0;
}

void JNICALL setLogTaskEnabled(JNIEnv*, jclass, jint task, jboolean enabled) {
  // Any nonzero jboolean counts as enabled.
  CoreInfo::setLogTaskEnabled(task, enabled);
}

jboolean JNICALL getLogTaskEnabled(JNIEnv*, jclass, jint task) {
  return CoreInfo::getLogTaskEnabled(task);
}

void JNICALL setFpsLogFrequency(JNIEnv*, jclass, jfloat frequency) {
  // An atomic store, since Java may call this from any thread.
  CoreInfo::logFpsFrequency = frequency;
}

jfloat JNICALL getFpsLogFrequency(JNIEnv*, jclass) {
  return CoreInfo::logFpsFrequency;
}

jint JNICALL getGLBufferMemoryUsage(JNIEnv*, jclass) {
  return CoreInfo::bufferMemory;
}

jint JNICALL getGLTextureMemoryUsage(JNIEnv*, jclass) {
  return CoreInfo::textureMemory;
}

// Stubs are shared wherever the signatures match: setLogLevelEnabled and enableWarning, both
// (IZ)V, go to ignoreSwitch.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("isCompileFlagSet", "(I)Z", isCompileFlagSet),
    TAVRIN_METHOD("getLibraryVersionMajor", "()I", getLibraryVersionMajor),
    TAVRIN_METHOD("getLibraryVersionMinor", "()I", getLibraryVersionMinor),
    TAVRIN_METHOD("setLogLevelEnabled", "(IZ)V", ignoreSwitch),
    TAVRIN_METHOD("getLogLevelEnabled", "(I)Z", switchOff),
    TAVRIN_METHOD("printMemoryUsage", "()V", ignore),
    TAVRIN_METHOD("enableWarning", "(IZ)V", ignoreSwitch),
    TAVRIN_METHOD("isWarningEnabled", "(I)Z", switchOff),
    TAVRIN_METHOD("getMemoryUsageBytes", "()I", noBytes),
    TAVRIN_METHOD("setLogTaskEnabled", "(IZ)V", setLogTaskEnabled),
    TAVRIN_METHOD("getLogTaskEnabled", "(I)Z", getLogTaskEnabled),
    TAVRIN_METHOD("setFpsLogFrequency", "(F)V", setFpsLogFrequency),
    TAVRIN_METHOD("getFpsLogFrequency", "()F", getFpsLogFrequency),
    TAVRIN_METHOD("getGLBufferMemoryUsage", "()I", getGLBufferMemoryUsage),
    TAVRIN_METHOD("getGLTextureMemoryUsage", "()I", getGLTextureMemoryUsage),
    TAVRIN_METHOD("startProfiling", "()V", ignore),
    TAVRIN_METHOD("stopProfiling", "()V", ignore),
    TAVRIN_METHOD("listNativeObjects", "()V", ignore),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/system/CoreInfo", kMethods);

}  // namespace
