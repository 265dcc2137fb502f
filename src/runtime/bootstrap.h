#pragma once

#include <jni.h>

#include "runtime/ObjectBase.h"

// Present while the library is loaded (the load marker).
class Tls : public ObjectBase {};

// Library load and unload. Source files queue their native methods and their
// load/unload handlers from static initialisers; the load hook registers the
// methods and runs the handlers. Registration is not synchronised: it runs
// only from static initialisers on the loading thread.
namespace bootstrap {

bool isLoaded();
// The calling thread's environment, attaching the thread to the VM if needed
// (it stays attached). Null when there is no VM or attaching fails.
JNIEnv* getEnv();
// The VM given to the load hook, or null.
JavaVM* getJavaVM();

int registerJNIClassBindings(const char* classPath, const JNINativeMethod* methods, int count);

int registerOnLoadHandler(void (*handler)(JNIEnv*));
int registerOnLoadHandler(void (*handler)(JNIEnv*, void*), void* data);
int registerOnLoadHandler(void (*handler)(JNIEnv*), const char* text, int number);
int registerOnDestroyHandler(void (*handler)(JNIEnv*));
int registerOnDestroyHandler(void (*handler)(JNIEnv*, void*), void* data);
int registerOnDestroyHandler(void (*handler)(JNIEnv*), const char* text, int number);

// Counted, but act only on the load marker: the first performOnDestroy
// after any number of performOnLoad calls tears down.
void performOnLoad();
void performOnDestroy();
int getLoadCount();

}  // namespace bootstrap

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);
}
