/*
 * Connects the Java Ray class to the native Ray. Setters and getters move the origin and direction
 * through Java Vector3 or Vector4 objects or plain floats. The intersection queries run on the
 * native peers of Plane, AABB, BoundingVolume and Transform objects. Each entry point first
 * fetches the native Ray behind self, and returns without effect, or answers MISS or false, when
 * that Ray or a needed argument is missing. Hit points are written into a Vector3 that the caller
 * supplies.
 */
#include "math/AABB.h"
#include "math/JavaMath.h"
#include "math/Plane.h"
#include "math/Ray.h"
#include "math/Transform.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Ray, "com/brindlewaxen/tavrin/math/Ray");

namespace {

void JNICALL set(JNIEnv* env, jobject self, jobject other) {
  Ray* ray = natives::self<Ray>(env, self);
  SmartPointer<Ray> o = javamath::peer<Ray>(env, other);
  // Copies both origin and direction from the other object's native Ray, and does nothing when
  // either side is missing.
  if (ray != nullptr && o) ray->set(*o);
}

void JNICALL setOriginVector3(JNIEnv* env, jobject self, jobject origin) {
  Ray* ray = natives::self<Ray>(env, self);
  Vector3 o;
  if (ray != nullptr && javamath::read(env, origin, o)) ray->setOrigin(o);
}

// x, y and z are taken; w is ignored.
void JNICALL setOriginVector4(JNIEnv* env, jobject self, jobject origin) {
  Ray* ray = natives::self<Ray>(env, self);
  Vector4 o;
  // w is not divided out, so a homogeneous point (2, 4, 6, 2) sets the origin to (2, 4, 6), not
  // (1, 2, 3).
  if (ray != nullptr && javamath::read(env, origin, o)) ray->setOrigin(o.xyz());
}

void JNICALL setOriginFloats(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  if (Ray* ray = natives::self<Ray>(env, self)) ray->setOrigin(Vector3(x, y, z));
}

void JNICALL setDirectionFloats(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  // Stored without normalising, and intersectsTriangle measures t in lengths of this vector.
  if (Ray* ray = natives::self<Ray>(env, self)) ray->setDirection(Vector3(x, y, z));
}

void JNICALL setDirectionVector(JNIEnv* env, jobject self, jobject direction) {
  Ray* ray = natives::self<Ray>(env, self);
  Vector3 d;
  if (ray != nullptr && javamath::read(env, direction, d)) ray->setDirection(d);
}

void JNICALL getOrigin(JNIEnv* env, jobject self, jobject out) {
  if (Ray* ray = natives::self<Ray>(env, self)) javamath::write(env, out, ray->getOrigin());
}

void JNICALL getDirection(JNIEnv* env, jobject self, jobject out) {
  if (Ray* ray = natives::self<Ray>(env, self)) javamath::write(env, out, ray->getDirection());
}

jfloat JNICALL intersectsTriangle(JNIEnv* env, jobject self, jobject p0, jobject p1, jobject p2,
                                  jfloat maxDistance) {
  Ray* ray = natives::self<Ray>(env, self);
  Vector3 a, b, c;
  if (ray == nullptr || !javamath::read(env, p0, a) || !javamath::read(env, p1, b) ||
      !javamath::read(env, p2, c)) {
    // A missing ray or corner answers MISS (1e30), the same value a real miss gives, so only a
    // result below Ray::MISS is a hit.
    return Ray::MISS;
  }
  // maxDistance is in direction lengths: with direction (0, 0, 2) and maxDistance 5, hits up to 10
  // units away are kept.
  return ray->intersectsTriangle(a, b, c, maxDistance);
}

void JNICALL toModelSpace(JNIEnv* env, jobject self, jobject worldRay, jobject transform) {
  Ray* ray = natives::self<Ray>(env, self);
  SmartPointer<Ray> world = javamath::peer<Ray>(env, worldRay);
  SmartPointer<Transform> t = javamath::peer<Transform>(env, transform);
  // Nothing changes when the ray, the world ray or the transform has no native object; a singular
  // transform is handled inside Ray::toModelSpace.
  if (ray != nullptr && world && t) ray->toModelSpace(*world, *t);
}

// The point goes back also after a miss, as (0, 0, 0).
jboolean JNICALL intersectsVolume(JNIEnv* env, jobject self, jobject volume, jobject point) {
  Ray* ray = natives::self<Ray>(env, self);
  SmartPointer<BoundingVolume> v = javamath::peer<BoundingVolume>(env, volume);
  if (ray == nullptr || !v) return JNI_FALSE;
  Vector3 hit;
  // Only an AABB volume can be hit, so any other volume type answers false.
  const bool result = ray->intersectsWith(*v, hit);
  javamath::write(env, point, hit);
  return result ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL intersectsBox(JNIEnv* env, jobject self, jobject box, jobject point) {
  Ray* ray = natives::self<Ray>(env, self);
  SmartPointer<AABB> b = javamath::peer<AABB>(env, box);
  if (ray == nullptr || !b) return JNI_FALSE;
  Vector3 hit;
  const bool result = ray->intersectsWith(*b, hit);
  // hit is still the default-constructed vector after a miss, so (0, 0, 0) is written and only the
  // returned bool tells hit from miss.
  javamath::write(env, point, hit);
  return result ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL getIntersectionPoint(JNIEnv* env, jobject self, jobject plane, jobject point) {
  Ray* ray = natives::self<Ray>(env, self);
  SmartPointer<Plane> p = javamath::peer<Plane>(env, plane);
  if (ray == nullptr || !p) return JNI_FALSE;
  Vector3 hit;
  const bool result = ray->getIntersectionPoint(*p, hit);
  // On a parallel ray the plane test leaves hit untouched, so (0, 0, 0) is returned. An
  // intersection behind the origin still answers true.
  javamath::write(env, point, hit);
  return result ? JNI_TRUE : JNI_FALSE;
}

#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define RAY "Lcom/brindlewaxen/tavrin/math/Ray;"

// setOrigin has three overloads, setDirection two, and intersectsWith two (BoundingVolume or
// AABB), each bound by its exact JNI signature.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Ray>),
    TAVRIN_METHOD("set", "(" RAY ")V", set),
    TAVRIN_METHOD("setOrigin", "(" VECTOR3 ")V", setOriginVector3),
    TAVRIN_METHOD("setOrigin", "(Lcom/brindlewaxen/tavrin/math/Vector4;)V", setOriginVector4),
    TAVRIN_METHOD("setOrigin", "(FFF)V", setOriginFloats),
    TAVRIN_METHOD("setDirection", "(FFF)V", setDirectionFloats),
    TAVRIN_METHOD("setDirection", "(" VECTOR3 ")V", setDirectionVector),
    TAVRIN_METHOD("getOrigin", "(" VECTOR3 ")V", getOrigin),
    TAVRIN_METHOD("getDirection", "(" VECTOR3 ")V", getDirection),
    TAVRIN_METHOD("intersectsTriangle", "(" VECTOR3 VECTOR3 VECTOR3 "F)F", intersectsTriangle),
    TAVRIN_METHOD("toModelSpace", "(" RAY "Lcom/brindlewaxen/tavrin/Transform;)V", toModelSpace),
    TAVRIN_METHOD("intersectsWith", "(Lcom/brindlewaxen/tavrin/math/BoundingVolume;" VECTOR3 ")Z",
                  intersectsVolume),
    TAVRIN_METHOD("intersectsWith", "(Lcom/brindlewaxen/tavrin/math/AABB;" VECTOR3 ")Z",
                  intersectsBox),
    TAVRIN_METHOD("getIntersectionPoint", "(Lcom/brindlewaxen/tavrin/math/Plane;" VECTOR3 ")Z",
                  getIntersectionPoint),
};

// The table is registered as a side effect of initialising this constant, whose value is not
// otherwise used.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/math/Ray", kMethods);

}  // namespace
