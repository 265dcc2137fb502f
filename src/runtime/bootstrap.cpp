/*
 * Collects native-method tables and load and unload handlers into linked lists during static
 * initialisation, then acts on them from the JNI hooks. JNI_OnLoad registers every queued table
 * with the VM before running the load handlers, so those handlers run with all natives bound.
 * JNI_OnUnload runs the destroy handlers. A heap-allocated load marker keeps either handler list
 * from running twice in a row, while a separate counter records every load and unload.
 */
#include "runtime/bootstrap.h"

#include <cstdlib>

namespace {

struct ClassBinding {
  const char* mClassPath;
  const JNINativeMethod* mMethods;
  int mCount;
  ClassBinding* mNext;
};

struct Handler {
  void (*mPlain)(JNIEnv*);
  void (*mWithData)(JNIEnv*, void*);
  void* mData;
  // Chooses the callback form: run calls mWithData when this is set, otherwise mPlain if it is not
  // null.
  bool mHasData;
  Handler* mNext;
  const char* mText;
  int mNumber;
};

// Zero-initialised, so static initialisers of any file may use them first.
Tls* sLoadMarker;
// Set by JNI_OnLoad; until then getEnv yields null.
JavaVM* sVM;
int sLoadCount;
Handler* sOnLoad;
Handler* sOnDestroy;
ClassBinding* sBindings;

constexpr jint kVersion = JNI_VERSION_1_4;

// Leaves an error naming the class pending unless the VM already raised one.
jint failLoad(JNIEnv* env, const char* classPath) {
  // Skipped when FindClass or RegisterNatives already left the VM's own error, so that more
  // specific error is the one loadLibrary reports.
  if (!env->ExceptionCheck()) {
    jclass error = env->FindClass("java/lang/UnsatisfiedLinkError");
    if (error != nullptr) env->ThrowNew(error, classPath);
  }
  return -1;
}

// Prepends each record, so handlers run newest first; when calloc fails it returns -1 and queues
// nothing.
int push(Handler** head, void (*plain)(JNIEnv*), void (*withData)(JNIEnv*, void*), void* data,
         bool hasData, const char* text, int number) {
  auto* record = static_cast<Handler*>(std::calloc(1, sizeof(Handler)));
  if (record == nullptr) return -1;
  record->mPlain = plain;
  record->mWithData = withData;
  record->mData = data;
  record->mHasData = hasData;
  record->mText = text;
  record->mNumber = number;
  record->mNext = *head;
  *head = record;
  return 0;
}

void run(const Handler* head, JNIEnv* env) {
  for (const Handler* record = head; record != nullptr; record = record->mNext) {
    if (record->mHasData) {
      record->mWithData(env, record->mData);
    } else if (record->mPlain) {
      record->mPlain(env);
    }
  }
}

}  // namespace

namespace bootstrap {

bool isLoaded() {
  return sLoadMarker != nullptr;
}

JavaVM* getJavaVM() {
  return sVM;
}

JNIEnv* getEnv() {
  if (sVM == nullptr) return nullptr;
  JNIEnv* env = nullptr;
  // AttachCurrentThread returns the existing environment when the thread is already attached.
  if (sVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  return env;
}

int registerJNIClassBindings(const char* classPath, const JNINativeMethod* methods, int count) {
  auto* record = static_cast<ClassBinding*>(std::calloc(1, sizeof(ClassBinding)));
  if (record == nullptr) return -1;
  record->mClassPath = classPath;
  record->mMethods = methods;
  record->mCount = count;
  record->mNext = sBindings;
  sBindings = record;
  return 0;
}

int registerOnLoadHandler(void (*handler)(JNIEnv*)) {
  return push(&sOnLoad, handler, nullptr, nullptr, false, nullptr, 0);
}
int registerOnLoadHandler(void (*handler)(JNIEnv*, void*), void* data) {
  return push(&sOnLoad, nullptr, handler, data, true, nullptr, 0);
}
int registerOnLoadHandler(void (*handler)(JNIEnv*), const char* text, int number) {
  return push(&sOnLoad, handler, nullptr, nullptr, false, text, number);
}
int registerOnDestroyHandler(void (*handler)(JNIEnv*)) {
  return push(&sOnDestroy, handler, nullptr, nullptr, false, nullptr, 0);
}
int registerOnDestroyHandler(void (*handler)(JNIEnv*, void*), void* data) {
  return push(&sOnDestroy, nullptr, handler, data, true, nullptr, 0);
}
int registerOnDestroyHandler(void (*handler)(JNIEnv*), const char* text, int number) {
  return push(&sOnDestroy, handler, nullptr, nullptr, false, text, number);
}

void performOnLoad() {
  ++sLoadCount;
  // A repeated load is only counted, because the handlers already ran the first time.
  if (sLoadMarker != nullptr) return;
  sLoadMarker = new Tls;
  run(sOnLoad, getEnv());
}

void performOnDestroy() {
  --sLoadCount;
  // With no marker there is nothing to tear down, but the count has still dropped.
  if (sLoadMarker == nullptr) return;
  run(sOnDestroy, getEnv());
  // Deleted only after the handlers finish, so isLoaded stays true while they run.
  delete sLoadMarker;
  sLoadMarker = nullptr;
}

int getLoadCount() {
  return sLoadCount;
}

}  // namespace bootstrap

// Registers every queued native, newest first. A class or method the VM
// cannot find fails the load: the VM's pending error (naming it) becomes the
// error of System.loadLibrary, and the records not yet registered stay queued.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  sVM = vm;
  JNIEnv* env = nullptr;
  // If the VM lacks the requested version, the load fails with no error pending.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), kVersion) != JNI_OK) return -1;
  while (sBindings != nullptr) {
    ClassBinding* record = sBindings;
    jclass cls = env->FindClass(record->mClassPath);
    if (cls == nullptr) return failLoad(env, record->mClassPath);
    jint registered = env->RegisterNatives(cls, record->mMethods, record->mCount);
    env->DeleteLocalRef(cls);
    if (registered != JNI_OK) return failLoad(env, record->mClassPath);
    sBindings = record->mNext;
    std::free(record);
  }
  // Handlers run only after every table is registered; any failure above returns first and skips
  // them.
  bootstrap::performOnLoad();
  return kVersion;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  // When the unloading thread has no environment of this version, the destroy handlers are
  // skipped.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), kVersion) == JNI_OK) bootstrap::performOnDestroy();
}
