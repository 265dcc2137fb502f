/*
 * Binds the Java Frustum class to the native Frustum. Each native here first resolves the native
 * object behind self and any peer or value arguments. If one of them is null, closed, of the wrong
 * type or fails to read, the native does nothing, answering null for object results and 0, which
 * is OUTSIDE, for tests. Matrices and vectors are copied in or out through javamath, while peer
 * arguments are used in place. The method table at the end is registered during static
 * initialisation.
 */
#include <new>

#include "math/AABB.h"
#include "math/Frustum.h"
#include "math/JavaMath.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Frustum, "com/brindlewaxen/tavrin/math/Frustum");

namespace {

// The frustum's own plane; for another index a new zero plane, so that Java
// can never change the shared invalid plane.
jobject JNICALL getPlane(JNIEnv* env, jobject self, jint i) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  if (frustum == nullptr) return nullptr;
  // An index in 0..5 hands Java the frustum's own plane object, so later calculatePerspective, set
  // or transform calls show through it.
  if (Plane* plane = frustum->getPlaneObject(i)) return natives::toJava(plane);
  try {
    // Any other index, negative ones included, gets a fresh zero plane rather than INVALID_PLANE.
    // An allocation failure is caught so it does not cross into the Java VM, and Java sees null.
    return natives::toJava(SmartPointer<Plane>(new Plane()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void JNICALL getNearTopLeft(JNIEnv* env, jobject self, jobject out) {
  // out is written only when it is a non-null Java Vector3. The corner is the one left by the last
  // calculatePerspective, set or transform.
  if (Frustum* f = natives::self<Frustum>(env, self))
    javamath::write(env, out, f->getNearTopLeft());
}

void JNICALL getNearTopRight(JNIEnv* env, jobject self, jobject out) {
  if (Frustum* f = natives::self<Frustum>(env, self)) {
    javamath::write(env, out, f->getNearTopRight());
  }
}

void JNICALL getNearBottomRight(JNIEnv* env, jobject self, jobject out) {
  if (Frustum* f = natives::self<Frustum>(env, self)) {
    javamath::write(env, out, f->getNearBottomRight());
  }
}

void JNICALL getNearBottomLeft(JNIEnv* env, jobject self, jobject out) {
  if (Frustum* f = natives::self<Frustum>(env, self)) {
    javamath::write(env, out, f->getNearBottomLeft());
  }
}

jint JNICALL intersects(JNIEnv* env, jobject self, jobject volume) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  // 0 equals OUTSIDE, so a missing frustum or volume reads as no overlap.
  return frustum != nullptr && v ? frustum->intersectsWith(*v) : 0;
}

jint JNICALL intersectsTransform(JNIEnv* env, jobject self, jobject volume, jobject transform) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  SmartPointer<Transform> t = javamath::peer<Transform>(env, transform);
  // The transform is used through its matrix, and a missing transform also answers 0.
  return frustum != nullptr && v && t ? frustum->intersectsWith(*v, *t) : 0;
}

jint JNICALL intersectsMatrix(JNIEnv* env, jobject self, jobject volume, jobject matrix) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  Matrix4 m;
  // read rejects a null matrix or one whose array holds fewer than sixteen floats, so the test
  // never runs on a partly filled matrix.
  if (frustum == nullptr || !v || !javamath::read(env, matrix, m)) return 0;
  return frustum->intersectsWith(*v, m);
}

jint JNICALL intersectsBox(JNIEnv* env, jobject self, jobject box) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  SmartPointer<AABB> b = javamath::peer<AABB>(env, box);
  // Only an AABB peer is accepted here. An empty box is OUTSIDE.
  return frustum != nullptr && b ? frustum->intersectsWith(*b) : 0;
}

void JNICALL calculatePerspective(JNIEnv* env, jobject self, jobject matrix) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  Matrix4 m;
  // A matrix that fails to read leaves the planes and corners as they were.
  if (frustum != nullptr && javamath::read(env, matrix, m)) frustum->calculatePerspective(m);
}

void JNICALL calculatePerspective2(JNIEnv* env, jobject self, jobject projection, jobject view) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  Matrix4 p, v;
  // The view matrix is read only after the projection read has succeeded, and both must succeed
  // before the frustum changes.
  if (frustum != nullptr && javamath::read(env, projection, p) && javamath::read(env, view, v)) {
    frustum->calculatePerspective(p, v);
  }
}

jobject JNICALL copy(JNIEnv* env, jobject self) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  if (frustum == nullptr) return nullptr;
  try {
    // The copy is a new Frustum returned as a BoundingVolume. bad_alloc from new is caught so it
    // never crosses into the Java VM.
    return natives::toJava(frustum->copy());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void JNICALL set(JNIEnv* env, jobject self, jobject other) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  SmartPointer<Frustum> o = javamath::peer<Frustum>(env, other);
  // Only a Frustum peer is accepted. Its values are copied into this frustum's existing plane
  // objects, so Java views of them stay attached.
  if (frustum != nullptr && o) frustum->set(*o);
}

void JNICALL transformMatrix(JNIEnv* env, jobject self, jobject matrix) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  Matrix4 m;
  // A singular matrix is ignored inside Frustum::transform, just as an unreadable one is ignored
  // here.
  if (frustum != nullptr && javamath::read(env, matrix, m)) frustum->transform(m);
}

void JNICALL transformTransform(JNIEnv* env, jobject self, jobject transform) {
  Frustum* frustum = natives::self<Frustum>(env, self);
  SmartPointer<Transform> t = javamath::peer<Transform>(env, transform);
  // The transform's matrix is used, through BoundingVolume::transform.
  if (frustum != nullptr && t) frustum->transform(*t);
}

#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define MATRIX4 "Lcom/brindlewaxen/tavrin/math/Matrix4;"
#define VOLUME "Lcom/brindlewaxen/tavrin/math/BoundingVolume;"
#define TRANSFORM "Lcom/brindlewaxen/tavrin/Transform;"

// The Java overloads share a name and are told apart only by their signature strings, so each
// string must match a Java declaration exactly.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Frustum>),
    TAVRIN_METHOD("getPlane", "(I)Lcom/brindlewaxen/tavrin/math/Plane;", getPlane),
    TAVRIN_METHOD("getNearTopLeft", "(" VECTOR3 ")V", getNearTopLeft),
    TAVRIN_METHOD("getNearTopRight", "(" VECTOR3 ")V", getNearTopRight),
    TAVRIN_METHOD("getNearBottomRight", "(" VECTOR3 ")V", getNearBottomRight),
    TAVRIN_METHOD("getNearBottomLeft", "(" VECTOR3 ")V", getNearBottomLeft),
    TAVRIN_METHOD("intersectsWith", "(" VOLUME ")I", intersects),
    TAVRIN_METHOD("intersectsWith", "(" VOLUME TRANSFORM ")I", intersectsTransform),
    TAVRIN_METHOD("intersectsWith", "(" VOLUME MATRIX4 ")I", intersectsMatrix),
    TAVRIN_METHOD("intersectsWith", "(Lcom/brindlewaxen/tavrin/math/AABB;)I", intersectsBox),
    TAVRIN_METHOD("calculatePerspective", "(" MATRIX4 ")V", calculatePerspective),
    TAVRIN_METHOD("calculatePerspective", "(" MATRIX4 MATRIX4 ")V", calculatePerspective2),
    TAVRIN_METHOD("copy", "()" VOLUME, copy),
    TAVRIN_METHOD("set", "(Lcom/brindlewaxen/tavrin/math/Frustum;)V", set),
    TAVRIN_METHOD("transform", "(" MATRIX4 ")V", transformMatrix),
    TAVRIN_METHOD("transform", "(" TRANSFORM ")V", transformTransform),
};

// This runs at static initialisation, and the stored result only forces the call.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/math/Frustum", kMethods);

}  // namespace
