/*
 * Binds the Java AABB class's native methods to the C++ AABB, one thin wrapper per Java overload,
 * gathered in kMethods and registered by class name. Each wrapper first resolves the receiver's
 * native box with natives::self. When there is no box, or an argument cannot be resolved, void
 * calls change nothing and value calls return 0, 0.0f or null. Java arguments come in two ways:
 * vectors and matrices are read into stack values with javamath::read, while other boxes, volumes
 * and transforms are taken as their native peers with javamath::peer. Allocation failures are
 * caught inside the wrapper, so no C++ exception reaches the JVM.
 */
#include <new>
#include <string>

#include "math/AABB.h"
#include "math/JavaMath.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(AABB, "com/brindlewaxen/tavrin/math/AABB");

namespace {

jobject JNICALL copy(JNIEnv* env, jobject self) {
  AABB* box = natives::self<AABB>(env, self);
  if (box == nullptr) return nullptr;
  // The copy is made in C++ and then handed to Java by natives::toJava. bad_alloc is caught
  // because a C++ exception must not unwind through a JNI frame.
  try {
    return natives::toJava(box->copy());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void JNICALL setBox(JNIEnv* env, jobject self, jobject other) {
  AABB* box = natives::self<AABB>(env, self);
  // A Java box argument is resolved to its native peer, not read as values. A null or unresolved
  // peer leaves this box unchanged.
  SmartPointer<AABB> o = javamath::peer<AABB>(env, other);
  if (box != nullptr && o) box->set(*o);
}

void JNICALL setVectors(JNIEnv* env, jobject self, jobject min, jobject max) {
  AABB* box = natives::self<AABB>(env, self);
  Vector3 lo, hi;
  // Each read reports success, and the box is set only when both vectors were read; otherwise it
  // keeps its old bounds.
  if (box != nullptr && javamath::read(env, min, lo) && javamath::read(env, max, hi)) {
    box->set(lo, hi);
  }
}

void JNICALL setFloats(JNIEnv* env, jobject self, jfloat minX, jfloat minY, jfloat minZ,
                       jfloat maxX, jfloat maxY, jfloat maxZ) {
  AABB* box = natives::self<AABB>(env, self);
  if (box != nullptr) box->set(Vector3(minX, minY, minZ), Vector3(maxX, maxY, maxZ));
}

void JNICALL transformMatrix(JNIEnv* env, jobject self, jobject matrix) {
  AABB* box = natives::self<AABB>(env, self);
  Matrix4 m;
  if (box != nullptr && javamath::read(env, matrix, m)) box->transform(m);
}

void JNICALL transformTransform(JNIEnv* env, jobject self, jobject transform) {
  AABB* box = natives::self<AABB>(env, self);
  SmartPointer<Transform> t = javamath::peer<Transform>(env, transform);
  if (box != nullptr && t) box->transform(*t);
}

void JNICALL clear(JNIEnv* env, jobject self) {
  if (AABB* box = natives::self<AABB>(env, self)) box->clear();
}

void JNICALL addPoint(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  if (AABB* box = natives::self<AABB>(env, self)) box->addPoint(x, y, z);
}

void JNICALL getMin(JNIEnv* env, jobject self, jobject out) {
  if (AABB* box = natives::self<AABB>(env, self)) javamath::write(env, out, box->getMin());
}

void JNICALL getMax(JNIEnv* env, jobject self, jobject out) {
  if (AABB* box = natives::self<AABB>(env, self)) javamath::write(env, out, box->getMax());
}

jint JNICALL intersects(JNIEnv* env, jobject self, jobject volume) {
  AABB* box = natives::self<AABB>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  // 0 is returned when the box or the volume cannot be resolved, so Java cannot tell that case
  // apart from a result the test itself could return as 0.
  return box != nullptr && v ? box->intersectsWith(*v) : 0;
}

jint JNICALL intersectsMatrix(JNIEnv* env, jobject self, jobject volume, jobject matrix) {
  AABB* box = natives::self<AABB>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  Matrix4 m;
  // A matrix that cannot be read gives the same 0 as a missing box or volume.
  if (box == nullptr || !v || !javamath::read(env, matrix, m)) return 0;
  return box->intersectsWith(*v, m);
}

jint JNICALL intersectsTransform(JNIEnv* env, jobject self, jobject volume, jobject transform) {
  AABB* box = natives::self<AABB>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  SmartPointer<Transform> t = javamath::peer<Transform>(env, transform);
  return box != nullptr && v && t ? box->intersectsWith(*v, *t) : 0;
}

jfloat JNICALL getWidthX(JNIEnv* env, jobject self) {
  AABB* box = natives::self<AABB>(env, self);
  return box != nullptr ? box->getWidthX() : 0.0f;
}

jfloat JNICALL getWidthY(JNIEnv* env, jobject self) {
  AABB* box = natives::self<AABB>(env, self);
  return box != nullptr ? box->getWidthY() : 0.0f;
}

jfloat JNICALL getWidthZ(JNIEnv* env, jobject self) {
  AABB* box = natives::self<AABB>(env, self);
  return box != nullptr ? box->getWidthZ() : 0.0f;
}

// Fill and return the caller's vector.
jobject JNICALL getCenter(JNIEnv* env, jobject self, jobject out) {
  AABB* box = natives::self<AABB>(env, self);
  // Nothing is written when out is null, and null is returned. Otherwise the same object comes
  // back, so the Java caller can use the filled vector directly.
  if (box == nullptr || out == nullptr) return nullptr;
  javamath::write(env, out, box->getCenter());
  return out;
}

jobject JNICALL getHalfWidths(JNIEnv* env, jobject self, jobject out) {
  AABB* box = natives::self<AABB>(env, self);
  if (box == nullptr || out == nullptr) return nullptr;
  javamath::write(env, out, box->getHalfWidths());
  return out;
}

void JNICALL expand(JNIEnv* env, jobject self, jobject other) {
  AABB* box = natives::self<AABB>(env, self);
  SmartPointer<AABB> o = javamath::peer<AABB>(env, other);
  if (box != nullptr && o) box->expand(*o);
}

void JNICALL addVolume(JNIEnv* env, jobject self, jobject volume) {
  AABB* box = natives::self<AABB>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  if (box != nullptr && v) box->addVolume(*v);
}

jstring JNICALL toString(JNIEnv* env, jobject self) {
  AABB* box = natives::self<AABB>(env, self);
  if (box == nullptr) return nullptr;
  try {
    // NewStringUTF copies the text, so the temporary std::string may go away as soon as the call
    // returns.
    return env->NewStringUTF(box->toString().c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// JNI type descriptors, joined by string-literal concatenation into the method signatures below.
#define AABB_T "Lcom/brindlewaxen/tavrin/math/AABB;"
#define VOLUME "Lcom/brindlewaxen/tavrin/math/BoundingVolume;"
#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define MATRIX4 "Lcom/brindlewaxen/tavrin/math/Matrix4;"
#define TRANSFORM "Lcom/brindlewaxen/tavrin/Transform;"

// Java overloads share a name and differ only in signature, so one "set", "transform" or
// "intersectsWith" appears several times with a different wrapper each. The Java-side names
// _getMin and _getMax must match these entries exactly.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<AABB>),
    TAVRIN_METHOD("copy", "()" VOLUME, copy),
    TAVRIN_METHOD("set", "(" AABB_T ")V", setBox),
    TAVRIN_METHOD("set", "(" VECTOR3 VECTOR3 ")V", setVectors),
    TAVRIN_METHOD("set", "(FFFFFF)V", setFloats),
    TAVRIN_METHOD("transform", "(" MATRIX4 ")V", transformMatrix),
    TAVRIN_METHOD("transform", "(" TRANSFORM ")V", transformTransform),
    TAVRIN_METHOD("clear", "()V", clear),
    TAVRIN_METHOD("addPoint", "(FFF)V", addPoint),
    TAVRIN_METHOD("_getMin", "(" VECTOR3 ")V", getMin),
    TAVRIN_METHOD("_getMax", "(" VECTOR3 ")V", getMax),
    TAVRIN_METHOD("intersectsWith", "(" VOLUME ")I", intersects),
    TAVRIN_METHOD("intersectsWith", "(" VOLUME MATRIX4 ")I", intersectsMatrix),
    TAVRIN_METHOD("intersectsWith", "(" VOLUME TRANSFORM ")I", intersectsTransform),
    TAVRIN_METHOD("getWidthX", "()F", getWidthX),
    TAVRIN_METHOD("getWidthY", "()F", getWidthY),
    TAVRIN_METHOD("getWidthZ", "()F", getWidthZ),
    TAVRIN_METHOD("getCenter", "(" VECTOR3 ")" VECTOR3, getCenter),
    TAVRIN_METHOD("getHalfWidths", "(" VECTOR3 ")" VECTOR3, getHalfWidths),
    TAVRIN_METHOD("expand", "(" AABB_T ")V", expand),
    TAVRIN_METHOD("addVolume", "(" VOLUME ")V", addVolume),
    TAVRIN_METHOD("toString", "()Ljava/lang/String;", toString),
};

// Registration runs once, during this library's static initialization; the stored result is not
// read anywhere here.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/math/AABB", kMethods);

}  // namespace
