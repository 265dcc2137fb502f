// Exchange of the vector and matrix types with their Java value classes
// (com.brindlewaxen.tavrin.math.Vector3, Vector4, Matrix3, Matrix4). Classes
// and field ids are looked up once at load.

#include <jni.h>

#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sVector3;
JClassRef sVector4;
JClassRef sMatrix3;
JClassRef sMatrix4;
// Field ids for x, y, z (and w) in that order, which readFloats and writeFloats rely on.
jfieldID sVector3Fields[3];
jfieldID sVector4Fields[4];
jfieldID sMatrix3Values;
jfieldID sMatrix4Values;

void loadFields(JNIEnv* env, JClassRef& cls, const char* path, jfieldID* fields, int count) {
  // Field names by index, so count may be at most four.
  static const char* const kNames[] = {"x", "y", "z", "w"};
  if (env->ExceptionCheck() || !cls.load(env, path)) return;
  // The loop stops once a lookup raises an exception, leaving the later ids null, so usable()
  // rejects the class.
  for (int i = 0; i < count && !env->ExceptionCheck(); ++i) {
    fields[i] = cls.field(env, kNames[i], "F");
  }
}

void loadValues(JNIEnv* env, JClassRef& cls, const char* path, jfieldID* values) {
  if (env->ExceptionCheck() || !cls.load(env, path)) return;
  *values = cls.field(env, "v", "[F");
}

void onLoad(JNIEnv* env) {
  // Without an env nothing is looked up, and every exchange stays a no-op.
  if (env == nullptr) return;
  loadFields(env, sVector3, "com/brindlewaxen/tavrin/math/Vector3", sVector3Fields, 3);
  loadFields(env, sVector4, "com/brindlewaxen/tavrin/math/Vector4", sVector4Fields, 4);
  loadValues(env, sMatrix3, "com/brindlewaxen/tavrin/math/Matrix3", &sMatrix3Values);
  loadValues(env, sMatrix4, "com/brindlewaxen/tavrin/math/Matrix4", &sMatrix4Values);
}

void onDestroy(JNIEnv* env) {
  // After the classes are released and the ids nulled, every read or write is a no-op until onLoad
  // runs again.
  for (JClassRef* cls : {&sVector3, &sVector4, &sMatrix3, &sMatrix4}) cls->release(env);
  for (jfieldID& field : sVector3Fields) field = nullptr;
  for (jfieldID& field : sVector4Fields) field = nullptr;
  sMatrix3Values = nullptr;
  sMatrix4Values = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// True when object is a usable instance of cls and no exception is pending.
bool usable(JNIEnv* env, jobject object, const JClassRef& cls, jfieldID lastField) {
  // Testing only the last id relies on loadFields filling ids in order and stopping at the first
  // failure. IsInstanceOf keeps one class's field ids from being used on an object of another
  // class.
  return env != nullptr && object != nullptr && lastField != nullptr && cls.get() != nullptr &&
         !env->ExceptionCheck() && env->IsInstanceOf(object, cls.get());
}

void readFloats(JNIEnv* env, jobject object, const JClassRef& cls, const jfieldID* fields,
                int count, float* out) {
  // On any failure out is left untouched, so the caller keeps its old values.
  if (!usable(env, object, cls, fields[count - 1])) return;
  for (int i = 0; i < count; ++i) out[i] = env->GetFloatField(object, fields[i]);
}

void writeFloats(JNIEnv* env, jobject object, const JClassRef& cls, const jfieldID* fields,
                 int count, const float* values) {
  if (!usable(env, object, cls, fields[count - 1])) return;
  for (int i = 0; i < count; ++i) env->SetFloatField(object, fields[i], values[i]);
}

// The object's float[] v when it holds at least count elements, else null.
jfloatArray valuesArray(JNIEnv* env, jobject object, const JClassRef& cls, jfieldID values,
                        jsize count) {
  if (!usable(env, object, cls, values)) return nullptr;
  // The result is a local reference that the caller must delete. The short-array path below
  // deletes it before answering null.
  auto array = static_cast<jfloatArray>(env->GetObjectField(object, values));
  if (array == nullptr) return nullptr;
  // Example: a Matrix4 whose v holds 12 floats fails the test against 16 and is treated as absent.
  // A longer array is accepted, and only its first count elements are used.
  if (env->GetArrayLength(array) < count) {
    env->DeleteLocalRef(array);
    return nullptr;
  }
  return array;
}

void readArray(JNIEnv* env, jobject object, const JClassRef& cls, jfieldID values, jsize count,
               float* out) {
  jfloatArray array = valuesArray(env, object, cls, values, count);
  if (array == nullptr) return;
  // Exactly count floats are copied, so out must have room for that many.
  env->GetFloatArrayRegion(array, 0, count, out);
  env->DeleteLocalRef(array);
}

void writeArray(JNIEnv* env, jobject object, const JClassRef& cls, jfieldID values, jsize count,
                const float* in) {
  jfloatArray array = valuesArray(env, object, cls, values, count);
  if (array == nullptr) return;
  // Only the first count elements are written, and any further elements keep their values.
  env->SetFloatArrayRegion(array, 0, count, in);
  env->DeleteLocalRef(array);
}

}  // namespace

void Vector3::readJavaObject(JNIEnv* env, jobject object) {
  readFloats(env, object, sVector3, sVector3Fields, 3, data());
}

void Vector3::writeJavaObject(JNIEnv* env, jobject object) const {
  writeFloats(env, object, sVector3, sVector3Fields, 3, data());
}

void Vector4::readJavaObject(JNIEnv* env, jobject object) {
  readFloats(env, object, sVector4, sVector4Fields, 4, data());
}

void Vector4::writeJavaObject(JNIEnv* env, jobject object) const {
  writeFloats(env, object, sVector4, sVector4Fields, 4, data());
}

void Matrix3::readJavaObject(JNIEnv* env, jobject object) {
  // A Matrix3 uses the first nine elements of v.
  readArray(env, object, sMatrix3, sMatrix3Values, 9, m);
}

void Matrix3::writeJavaObject(JNIEnv* env, jobject object) const {
  writeArray(env, object, sMatrix3, sMatrix3Values, 9, m);
}

void Matrix4::readJavaObject(JNIEnv* env, jobject object) {
  readArray(env, object, sMatrix4, sMatrix4Values, 16, m);
}

void Matrix4::writeJavaObject(JNIEnv* env, jobject object) const {
  writeArray(env, object, sMatrix4, sMatrix4Values, 16, m);
}
