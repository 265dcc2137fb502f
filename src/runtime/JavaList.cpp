/*
 * Drives a java.util.List from native code through a strong JavaObject reference. The List
 * interface and its add, size, get and set ids are cached by the load hook. set(jobject) keeps the
 * object only if it is a List, and every other call gets its environment from javaEnv, which
 * refuses when there is no list, no cached ids or an exception pending. get and set check the
 * index against size() first, an extra Java call, so that an index outside the list is ignored
 * instead of throwing.
 */
#include "runtime/JavaList.h"

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

struct ListClass {
  JClassRef mList;
  jmethodID mAdd;
  jmethodID mSize;
  jmethodID mGet;
  jmethodID mSet;
};
ListClass sJava;

void onLoad(JNIEnv* env) {
  if (env == nullptr || env->ExceptionCheck() || !sJava.mList.load(env, "java/util/List")) return;
  sJava.mAdd = sJava.mList.method(env, "add", "(Ljava/lang/Object;)Z");
  sJava.mSize = sJava.mList.method(env, "size", "()I");
  sJava.mGet = sJava.mList.method(env, "get", "(I)Ljava/lang/Object;");
  sJava.mSet = sJava.mList.method(env, "set", "(ILjava/lang/Object;)Ljava/lang/Object;");
}

void onDestroy(JNIEnv* env) {
  sJava.mList.release(env);
  // Every id is reset to null along with the class, so javaEnv refuses all calls until the next
  // load.
  ListClass empty{};
  sJava = empty;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// The environment for a call on list, or null without one (or with an
// exception pending).
JNIEnv* javaEnv(const JavaObject& list) {
  // mSet is the last id onLoad fills, so checking it stands for the whole cache.
  if (list.isNull() || sJava.mSet == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

}  // namespace

void JavaList::set(jobject list) {
  JNIEnv* env = bootstrap::getEnv();
  bool isList = env != nullptr && list != nullptr && sJava.mList.get() != nullptr &&
                !env->ExceptionCheck() && env->IsInstanceOf(list, sJava.mList.get());
  // A non-list object is stored as null, which makes every later call do nothing.
  mList.assign(isList ? list : nullptr);
}

void JavaList::add(jobject element) {
  JNIEnv* env = javaEnv(mList);
  if (env == nullptr) return;
  env->CallBooleanMethod(mList.get(), sJava.mAdd, element);
  env->ExceptionCheck();  // a throw stays pending for the Java caller
}

int JavaList::size() const {
  JNIEnv* env = javaEnv(mList);
  if (env == nullptr) return -1;
  jint size = env->CallIntMethod(mList.get(), sJava.mSize);
  return env->ExceptionCheck() ? -1 : size;
}

jobject JavaList::get(int index) const {
  JNIEnv* env = javaEnv(mList);
  // For example, with three elements, index 3 gives null without calling get.
  if (env == nullptr || index < 0 || index >= size()) return nullptr;
  jobject element = env->CallObjectMethod(mList.get(), sJava.mGet, index);
  if (env->ExceptionCheck()) {
    env->DeleteLocalRef(element);
    return nullptr;
  }
  return element;
}

void JavaList::set(int index, jobject element) {
  JNIEnv* env = javaEnv(mList);
  if (env == nullptr || index < 0 || index >= size()) return;
  jobject previous = env->CallObjectMethod(mList.get(), sJava.mSet, index, element);
  // The replaced element comes back as a local reference and is not needed.
  if (!env->ExceptionCheck()) env->DeleteLocalRef(previous);
}
