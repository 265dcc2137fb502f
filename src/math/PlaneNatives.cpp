/*
 * Binds the Java Plane class to the native Plane. Each entry point fetches the native object
 * behind self, reads any Java Vector3 arguments or Plane peers, and calls the matching Plane
 * method. When the native object or an argument cannot be read, a setter does nothing and a getter
 * answers 0 or false. The method table is registered as a side effect of initialising sRegistered.
 */
#include "math/JavaMath.h"
#include "math/Plane.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Plane, "com/brindlewaxen/tavrin/math/Plane");

namespace {

jfloat JNICALL getDistance(JNIEnv* env, jobject self) {
  Plane* plane = natives::self<Plane>(env, self);
  // Answers 0 when self has no native Plane.
  return plane != nullptr ? plane->getDistance() : 0.0f;
}

void JNICALL getNormal(JNIEnv* env, jobject self, jobject out) {
  if (Plane* plane = natives::self<Plane>(env, self)) javamath::write(env, out, plane->getNormal());
}

void JNICALL calculate(JNIEnv* env, jobject self, jobject p, jobject q, jobject r) {
  Plane* plane = natives::self<Plane>(env, self);
  Vector3 a, b, c;
  if (plane != nullptr && javamath::read(env, p, a) && javamath::read(env, q, b) &&
      javamath::read(env, r, c)) {
    // The bool from Plane::calculate is dropped, so degenerate points leave the plane unchanged
    // and the Java caller is not told.
    plane->calculate(a, b, c);
  }
}

void JNICALL setVector(JNIEnv* env, jobject self, jobject normal, jfloat distance) {
  Plane* plane = natives::self<Plane>(env, self);
  Vector3 n;
  // The normal is stored exactly as read and is not normalised.
  if (plane != nullptr && javamath::read(env, normal, n)) plane->set(n, distance);
}

void JNICALL setFloats(JNIEnv* env, jobject self, jfloat nx, jfloat ny, jfloat nz, jfloat d) {
  if (Plane* plane = natives::self<Plane>(env, self)) plane->set(Vector3(nx, ny, nz), d);
}

void JNICALL setPlane(JNIEnv* env, jobject self, jobject other) {
  Plane* plane = natives::self<Plane>(env, self);
  SmartPointer<Plane> o = javamath::peer<Plane>(env, other);
  // An empty SmartPointer for other skips the copy and leaves this plane as it was.
  if (plane != nullptr && o) plane->set(*o);
}

jboolean JNICALL getPlaneIntersection(JNIEnv* env, jobject self, jobject a, jobject b,
                                      jobject out) {
  Plane* plane = natives::self<Plane>(env, self);
  SmartPointer<Plane> second = javamath::peer<Plane>(env, a);
  SmartPointer<Plane> third = javamath::peer<Plane>(env, b);
  // Returns false without writing to out when any of the three native planes is missing.
  if (plane == nullptr || !second || !third) return JNI_FALSE;
  Vector3 point;
  const bool meet = plane->getPlaneIntersection(*second, *third, point);
  javamath::write(env, out, point);  // (0, 0, 0) when they do not meet
  return meet ? JNI_TRUE : JNI_FALSE;
}

jfloat JNICALL getDistanceToPoint(JNIEnv* env, jobject self, jobject point) {
  Plane* plane = natives::self<Plane>(env, self);
  Vector3 p;
  // A missing plane or point answers 0, the same value as a point lying on the plane.
  if (plane == nullptr || !javamath::read(env, point, p)) return 0.0f;
  return plane->getDistanceToPoint(p);
}

#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"
#define PLANE "Lcom/brindlewaxen/tavrin/math/Plane;"

// The three set overloads are told apart only by their JNI signatures: (Vector3, float), four
// floats, or another Plane.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Plane>),
    TAVRIN_METHOD("getDistance", "()F", getDistance),
    TAVRIN_METHOD("getNormal", "(" VECTOR3 ")V", getNormal),
    TAVRIN_METHOD("calculate", "(" VECTOR3 VECTOR3 VECTOR3 ")V", calculate),
    TAVRIN_METHOD("set", "(" VECTOR3 "F)V", setVector),
    TAVRIN_METHOD("set", "(FFFF)V", setFloats),
    TAVRIN_METHOD("set", "(" PLANE ")V", setPlane),
    TAVRIN_METHOD("getPlaneIntersection", "(" PLANE PLANE VECTOR3 ")Z", getPlaneIntersection),
    TAVRIN_METHOD("getDistanceToPoint", "(" VECTOR3 ")F", getDistanceToPoint),
};

const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/math/Plane", kMethods);

}  // namespace
