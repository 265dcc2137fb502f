/*
 * Binds native functions to the Java Transform class. Each function looks up the Transform peer
 * behind the Java receiver, returns null or does nothing when there is none, and otherwise
 * forwards to the C++ method. Argument objects are converted first, and the call is skipped when a
 * conversion or peer lookup fails, yet the chainable forms still return the receiver. kMethods
 * pairs Java names and JNI signatures with these functions, and the namespace-scope initializer of
 * sRegistered registers them during static initialization.
 */
#include <new>
#include <string>

#include "math/JavaMath.h"
#include "math/Transform.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Transform, "com/brindlewaxen/tavrin/Transform");

namespace {

// The chainable natives answer their receiver, or null when it is closed.
jobject JNICALL setIdentity(JNIEnv* env, jobject self) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  t->setIdentity();
  return self;
}

jobject JNICALL translate(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  t->translate(x, y, z);
  return self;
}

jobject JNICALL translateVector(JNIEnv* env, jobject self, jobject vector) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  Vector3 v;
  // A vector that cannot be read leaves the transform unchanged, yet the receiver is still
  // returned, so the Java caller cannot tell that the call was skipped.
  if (javamath::read(env, vector, v)) t->translate(v);
  return self;
}

jobject JNICALL scale(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  t->scale(x, y, z);
  return self;
}

jobject JNICALL scaleUniform(JNIEnv* env, jobject self, jfloat s) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  t->scale(s);
  return self;
}

jobject JNICALL rotateAxis(JNIEnv* env, jobject self, jfloat angle, jfloat x, jfloat y, jfloat z) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  t->rotate(angle, x, y, z);
  return self;
}

jobject JNICALL rotateEuler(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  t->rotate(x, y, z);
  return self;
}

jobject JNICALL rotateEulerVector(JNIEnv* env, jobject self, jobject vector) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  Vector3 e;
  if (javamath::read(env, vector, e)) t->rotate(e);
  return self;
}

jobject JNICALL combine2(JNIEnv* env, jobject self, jobject a, jobject b) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  // Both peers are resolved before combining, and if either lookup fails nothing changes. The same
  // object may be passed as a, b or self, which combine handles.
  SmartPointer<Transform> first = javamath::peer<Transform>(env, a);
  SmartPointer<Transform> second = javamath::peer<Transform>(env, b);
  if (first && second) t->combine(*first, *second);
  return self;
}

jobject JNICALL combine1(JNIEnv* env, jobject self, jobject o) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  SmartPointer<Transform> other = javamath::peer<Transform>(env, o);
  if (other) t->combine(*other);
  return self;
}

void JNICALL getMatrix(JNIEnv* env, jobject self, jobject matrix) {
  Transform* t = natives::self<Transform>(env, self);
  // Copies into a Java Matrix4 that the caller supplies; a null target or a closed receiver writes
  // nothing.
  if (t != nullptr && matrix != nullptr) t->getMatrix().writeJavaObject(env, matrix);
}

jobject JNICALL setTransform(JNIEnv* env, jobject self, jobject o) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  SmartPointer<Transform> other = javamath::peer<Transform>(env, o);
  if (other) t->set(*other);
  return self;
}

void JNICALL setMatrix(JNIEnv* env, jobject self, jobject matrix) {
  Transform* t = natives::self<Transform>(env, self);
  Matrix4 m;
  // The matrix is read only when the receiver exists, because && short-circuits.
  if (t != nullptr && javamath::read(env, matrix, m)) t->set(m);
}

void JNICALL setArray(JNIEnv* env, jobject self, jfloatArray values) {
  Transform* t = natives::self<Transform>(env, self);
  // An array of fewer than sixteen elements is ignored silently, and elements past the sixteenth
  // are never read.
  if (t == nullptr || values == nullptr || env->GetArrayLength(values) < 16) return;
  float m[16];
  env->GetFloatArrayRegion(values, 0, 16, m);
  // GetFloatArrayRegion may leave a pending Java exception instead of filling m; the check keeps
  // unfilled stack memory out of the matrix.
  if (!env->ExceptionCheck()) t->set(m);
}

jstring JNICALL toString(JNIEnv* env, jobject self) {
  Transform* t = natives::self<Transform>(env, self);
  if (t == nullptr) return nullptr;
  // Building the std::string may throw bad_alloc, which must not cross the JNI boundary, so null
  // is returned instead.
  try {
    return env->NewStringUTF(t->toString().c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// These are JNI type descriptors, joined into signatures by adjacent string literal concatenation,
// as in "(" TRANSFORM ")" TRANSFORM.
#define TRANSFORM "Lcom/brindlewaxen/tavrin/Transform;"
#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define MATRIX4 "Lcom/brindlewaxen/tavrin/math/Matrix4;"

// The overloaded Java names (translate, scale, rotate, combine and set) are told apart only by
// signature. Each signature must therefore match its Java declaration exactly, or that method will
// not bind.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Transform>),
    TAVRIN_METHOD("setIdentity", "()" TRANSFORM, setIdentity),
    TAVRIN_METHOD("translate", "(FFF)" TRANSFORM, translate),
    TAVRIN_METHOD("translate", "(" VECTOR3 ")" TRANSFORM, translateVector),
    TAVRIN_METHOD("scale", "(FFF)" TRANSFORM, scale),
    TAVRIN_METHOD("scale", "(F)" TRANSFORM, scaleUniform),
    TAVRIN_METHOD("rotate", "(FFFF)" TRANSFORM, rotateAxis),
    TAVRIN_METHOD("rotate", "(FFF)" TRANSFORM, rotateEuler),
    TAVRIN_METHOD("rotate", "(" VECTOR3 ")" TRANSFORM, rotateEulerVector),
    TAVRIN_METHOD("combine", "(" TRANSFORM TRANSFORM ")" TRANSFORM, combine2),
    TAVRIN_METHOD("combine", "(" TRANSFORM ")" TRANSFORM, combine1),
    TAVRIN_METHOD("getMatrix", "(" MATRIX4 ")V", getMatrix),
    TAVRIN_METHOD("set", "(" TRANSFORM ")" TRANSFORM, setTransform),
    TAVRIN_METHOD("set", "(" MATRIX4 ")V", setMatrix),
    TAVRIN_METHOD("set", "([F)V", setArray),
    TAVRIN_METHOD("toString", "()Ljava/lang/String;", toString),
};

const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/Transform", kMethods);

}  // namespace
