/*
 * Connects JavaTextureData to a Java TextureData object. A load handler resolves the Java class
 * and its loadTextureData method, and a destroy handler drops them. set stores a weak reference to
 * a matching object, and loadTextureData calls the Java method with the loader's Java peer.
 */
#include "resources/JavaTextureData.h"

#include "resources/TextureLoader.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

// The Java type TextureData and its callback, looked up once per load.
struct TextureDataClass {
  JClassRef mClass;
  jmethodID mLoadTextureData;
};
TextureDataClass sJava;

void onLoad(JNIEnv* env) {
  if (env == nullptr || env->ExceptionCheck()) return;
  if (!sJava.mClass.load(env, "com/brindlewaxen/tavrin/graphicsdata/texture/TextureData")) return;
  sJava.mLoadTextureData =
      sJava.mClass.method(env, "loadTextureData",
                          "(Lcom/brindlewaxen/tavrin/graphicsdata/texture/TextureLoaderContext;)V");
}

void onDestroy(JNIEnv* env) {
  sJava.mClass.release(env);
  sJava.mLoadTextureData = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

void JavaTextureData::set(jobject implementation) {
  JNIEnv* env = bootstrap::getEnv();
  // A null implementation skips every check and clears the reference, even without an environment;
  // a non-null object of the wrong type, or one offered while the class is unresolved, leaves the
  // old reference in place.
  if (implementation != nullptr &&
      (env == nullptr || env->ExceptionCheck() || sJava.mClass.get() == nullptr ||
       !env->IsInstanceOf(implementation, sJava.mClass.get()))) {
    return;
  }
  mImplementation.assign(implementation);
}

void JavaTextureData::loadTextureData(TextureLoader& loader) {
  JNIEnv* env = bootstrap::getEnv();
  // Returns when the method was never resolved, as happens when loading the class failed.
  if (env == nullptr || env->ExceptionCheck() || sJava.mLoadTextureData == nullptr) return;
  jobject implementation = mImplementation.getLocal();
  if (implementation == nullptr) return;
  jobject context = loader.getLocal();
  if (context != nullptr && !env->ExceptionCheck()) {
    env->CallVoidMethod(implementation, sJava.mLoadTextureData, context);
  }
  // Both local references are deleted whether or not the call ran.
  env->DeleteLocalRef(context);
  env->DeleteLocalRef(implementation);
}
