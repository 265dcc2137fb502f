/*
 * Binds the native vector domain to a Java object that implements the Java VectorDomain interface.
 * The class and its two method IDs are looked up in a load handler and released in a destroy
 * handler. Each call passes floats through a single Java float array that the domain keeps across
 * calls and grows on demand. Any call that cannot be made, or whose Java side throws, returns
 * early and leaves the native output untouched.
 */
#include "particle/JavaVectorDomain.h"

#include <climits>

#include "particle/JavaStage.h"

namespace {

JClassRef sDomainClass;
jmethodID sGenVectors;
jmethodID sIsInside;

void onLoad(JNIEnv* env) {
  if (!sDomainClass.load(env, "com/brindlewaxen/tavrin/particle/domain/VectorDomain")) return;
  sGenVectors = sDomainClass.method(env, "genVectors", "([FIII)V");
  // isInside is only looked up once genVectors resolved, so a class lacking genVectors leaves both
  // IDs null and callable refuses every call.
  sIsInside = sGenVectors ? sDomainClass.method(env, "isInside", "([FII)Z") : nullptr;
}

void onDestroy(JNIEnv* env) {
  sDomainClass.release(env);
  // Nulling the IDs makes callable refuse calls once the class reference is gone.
  sGenVectors = sIsInside = nullptr;
}

// The sum exists only so that both registrations run during static initialization.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

void JavaVectorDomain::set(jobject object) {
  javastage::assignIfInstance(mObject, object, sDomainClass);
}

jfloatArray JavaVectorDomain::scratch(JNIEnv* env, long long n) {
  // A jsize is an int, so for example dims 3 with a count of one billion (3e9 floats) cannot be
  // allocated.
  if (n > INT_MAX) return nullptr;
  auto held = static_cast<jfloatArray>(mScratch.get());
  // The array never shrinks: after genVectors needed 3000 floats, a later isInside with 3 floats
  // reuses the same array.
  if (held != nullptr && env->GetArrayLength(held) >= n) return held;
  jfloatArray grown = env->NewFloatArray(static_cast<jsize>(n));
  if (grown == nullptr) return nullptr;
  // mScratch keeps the array from here on, so the local reference is no longer needed.
  mScratch.assign(grown);
  env->DeleteLocalRef(grown);
  return static_cast<jfloatArray>(mScratch.get());
}

void JavaVectorDomain::genVectors(float* out, int dims, int count) {
  if (out == nullptr || dims < 1 || count < 1) return;
  JNIEnv* env = javastage::callable(mObject, sGenVectors);
  if (env == nullptr) return;
  // The product is taken in 64 bits so that an oversized dims*count reaches the INT_MAX check in
  // scratch instead of wrapping.
  const long long n = static_cast<long long>(dims) * count;
  jfloatArray array = scratch(env, n);
  if (array == nullptr) return;
  env->CallVoidMethod(mObject.get(), sGenVectors, array, 0, dims, count);
  if (env->ExceptionCheck()) return;  // a throw leaves out as it was
  // Only this call's n floats are copied; a larger array left over from earlier calls holds extra
  // floats past them.
  env->GetFloatArrayRegion(array, 0, static_cast<jsize>(n), out);
}

bool JavaVectorDomain::isInside(const float* v, int dims) {
  if (v == nullptr || dims < 1) return false;
  JNIEnv* env = javastage::callable(mObject, sIsInside);
  if (env == nullptr) return false;
  jfloatArray array = scratch(env, dims);
  if (array == nullptr) return false;
  // The call passes offset 0 and length dims, so floats left past dims by earlier calls are not
  // part of it.
  env->SetFloatArrayRegion(array, 0, dims, v);
  jboolean inside = env->CallBooleanMethod(mObject.get(), sIsInside, array, 0, dims);
  return !env->ExceptionCheck() && inside != JNI_FALSE;
}

// A peer whose native object is already a VectorDomain is returned as that object; any other
// object gets a new JavaVectorDomain.
SmartPointer<VectorDomain> JavaVectorDomain::toVectorDomain(jobject object) {
  return javastage::toStage<VectorDomain, JavaVectorDomain>(object);
}
