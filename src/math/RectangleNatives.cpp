/*
 * Exposes the native Rectangle to the Java Rectangle class. set reads four Java Vector3 corners
 * and lets Rectangle::set recompute the directions and sizes. The getters are stamped out from two
 * templates: one copies a Vector3 member into the caller's Vector3, the other returns a float.
 * Each call fetches the native object behind self and does nothing, or returns 0, when there is
 * none.
 */
#include "math/JavaMath.h"
#include "math/Rectangle.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Rectangle, "com/brindlewaxen/tavrin/math/Rectangle");

namespace {

void JNICALL set(JNIEnv* env, jobject self, jobject topLeft, jobject topRight, jobject bottomRight,
                 jobject bottomLeft) {
  Rectangle* r = natives::self<Rectangle>(env, self);
  Vector3 tl, tr, br, bl;
  if (r != nullptr && javamath::read(env, topLeft, tl) && javamath::read(env, topRight, tr) &&
      javamath::read(env, bottomRight, br) && javamath::read(env, bottomLeft, bl)) {
    // Reached only when all four corners were read, so a failed read leaves the previous rectangle
    // intact.
    r->set(tl, tr, br, bl);
  }
}

// One getter per corner or direction, all alike.
template <const Vector3& (Rectangle::*Get)() const>
void JNICALL getVector(JNIEnv* env, jobject self, jobject out) {
  // Get is a const member-function pointer fixed at compile time, so each table entry below is a
  // separate function.
  if (Rectangle* r = natives::self<Rectangle>(env, self)) javamath::write(env, out, (r->*Get)());
}

template <float (Rectangle::*Get)() const>
jfloat JNICALL getFloat(JNIEnv* env, jobject self) {
  Rectangle* r = natives::self<Rectangle>(env, self);
  // Answers 0 when self has no native Rectangle, which is the same value a new, unset rectangle
  // reports.
  return r != nullptr ? (r->*Get)() : 0.0f;
}

#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"

// getCenterZ goes through getFloat like the stored sizes, although it computes its value from the
// four corners.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Rectangle>),
    TAVRIN_METHOD("set", "(" VECTOR3 VECTOR3 VECTOR3 VECTOR3 ")V", set),
    TAVRIN_METHOD("getTopLeft", "(" VECTOR3 ")V", getVector<&Rectangle::getTopLeft>),
    TAVRIN_METHOD("getTopRight", "(" VECTOR3 ")V", getVector<&Rectangle::getTopRight>),
    TAVRIN_METHOD("getBottomRight", "(" VECTOR3 ")V", getVector<&Rectangle::getBottomRight>),
    TAVRIN_METHOD("getBottomLeft", "(" VECTOR3 ")V", getVector<&Rectangle::getBottomLeft>),
    TAVRIN_METHOD("getRightDir", "(" VECTOR3 ")V", getVector<&Rectangle::getRightDir>),
    TAVRIN_METHOD("getDownDir", "(" VECTOR3 ")V", getVector<&Rectangle::getDownDir>),
    TAVRIN_METHOD("getWidth", "()F", getFloat<&Rectangle::getWidth>),
    TAVRIN_METHOD("getHeight", "()F", getFloat<&Rectangle::getHeight>),
    TAVRIN_METHOD("getCenterZ", "()F", getFloat<&Rectangle::getCenterZ>),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/math/Rectangle", kMethods);

}  // namespace
