/*
 * Checks Java math arguments before copying them into native vectors and matrices. It keeps its
 * own lookup of the Matrix4 class and its float[] v field, filled by the load handler and cleared
 * by the destroy handler, so a matrix read can confirm the array's length first. Each read stops
 * at a null object or a pending exception and afterwards reports whether the copy raised one.
 */
#include "math/JavaMath.h"

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sMatrix4;
jfieldID sMatrix4Values;

void onLoad(JNIEnv* env) {
  // If the class cannot be found, the field id stays null and every matrix read answers false.
  if (!sMatrix4.load(env, "com/brindlewaxen/tavrin/math/Matrix4")) return;
  sMatrix4Values = sMatrix4.field(env, "v", "[F");
}

void onDestroy(JNIEnv* env) {
  sMatrix4.release(env);
  sMatrix4Values = nullptr;
}

// Adding the two results only forces both registrations to run at static initialisation.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

namespace javamath {

bool read(JNIEnv* env, jobject object, Vector3& out) {
  if (object == nullptr || env->ExceptionCheck()) return false;
  out.readJavaObject(env, object);
  return !env->ExceptionCheck();
}

bool read(JNIEnv* env, jobject object, Vector4& out) {
  if (object == nullptr || env->ExceptionCheck()) return false;
  out.readJavaObject(env, object);
  return !env->ExceptionCheck();
}

bool read(JNIEnv* env, jobject object, Matrix4& out) {
  if (object == nullptr || sMatrix4Values == nullptr || env->ExceptionCheck()) return false;
  // The Java matrix is only usable with sixteen values; anything less is ignored.
  jobject values = env->GetObjectField(object, sMatrix4Values);
  if (values == nullptr) return false;
  const jsize length = env->GetArrayLength(static_cast<jarray>(values));
  // The local reference is dropped at once, because only the length is needed and these reads run
  // in natives that are called often.
  env->DeleteLocalRef(values);
  // This check is needed because readJavaObject leaves out untouched on a short array, so without
  // it read would answer true with stale values.
  if (length < 16) return false;
  out.readJavaObject(env, object);
  return !env->ExceptionCheck();
}

void write(JNIEnv* env, jobject object, const Vector3& value) {
  if (object == nullptr || env->ExceptionCheck()) return;
  value.writeJavaObject(env, object);
}

}  // namespace javamath
