#include "runtime/Natives.h"

namespace {

void JNICALL nativeInit(JNIEnv* env, jobject self) {
  NativeClass::javaObjectInit(env, self);
}

// Drops the peer's reference. Static: the reaper frees collected peers by address.
void JNICALL nativeFree(JNIEnv*, jclass, jlong address) {
  _mem_::releaseObject(NativeClass::fromAddress(address));
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("init", "()V", nativeInit),
    TAVRIN_METHOD("free", "(J)V", nativeFree),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/util/NativeClass", kMethods);

}  // namespace
