// Natives of com.brindlewaxen.tavrin.particle.util.LocalityQuery. Position
// arrays are checked against their offsets and counts before they are
// pinned; a request that does not fit does nothing.

#include <jni.h>

#include <cstdint>
#include <new>
#include <vector>

#include "math/JavaMath.h"
#include "procedural/LocalityQuery.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(LocalityQuery, "com/brindlewaxen/tavrin/particle/util/LocalityQuery");

namespace {

// True when array holds floats offset to offset + count - 1 (count >= 0).
bool fits(JNIEnv* env, jfloatArray array, jint offset, int64_t count) {
  if (array == nullptr || offset < 0 || count < 0) return false;
  // offset is widened along with count to 64 bits, so a huge offset plus count cannot overflow.
  // For example, a 30-float array at offset 3 fits 9 points (27 floats) exactly.
  return offset + count <= static_cast<int64_t>(env->GetArrayLength(array));
}

// Runs body(floats from offset on) on the pinned array, which is released
// unchanged. No JNI call may run inside body.
template <class Body>
void withFloats(JNIEnv* env, jfloatArray array, jint offset, Body&& body) {
  void* pinned = env->GetPrimitiveArrayCritical(array, nullptr);
  // When the array cannot be pinned, body never runs, so the request does nothing, just like a
  // request that does not fit.
  if (pinned == nullptr) return;
  body(static_cast<const float*>(pinned) + offset);
  // JNI_ABORT releases the array without copying anything back, since body only reads.
  env->ReleasePrimitiveArrayCritical(array, pinned, JNI_ABORT);
}

// Reads the 3 floats of a position; false when they do not fit.
bool readPosition(JNIEnv* env, jfloatArray array, jint offset, float (&p)[3]) {
  if (!fits(env, array, offset, 3)) return false;
  env->GetFloatArrayRegion(array, offset, 3, p);
  // fits has already ruled out a bad range, so this reports any exception the copy still raised,
  // and leaves it pending for Java.
  return !env->ExceptionCheck();
}

void JNICALL init(JNIEnv* env, jobject self, jobject origin, jobject size, jint divx, jint divy,
                  jint divz) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  if (query == nullptr) return;
  Vector3 o, s;
  // A missing vector leaves no usable lattice, as an unusable size does.
  if (!javamath::read(env, origin, o) || !javamath::read(env, size, s)) o = s = Vector3();
  // init drops the old lattice and points first, so a missing vector leaves the object not ready
  // until a later successful init.
  query->init(o, s, divx, divy, divz);
}

void JNICALL set(JNIEnv* env, jobject self, jfloatArray positions, jint offset, jint count) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  // 3 * int64_t{count} keeps the float count from overflowing. Without a lattice the array is not
  // even pinned.
  if (query == nullptr || !query->isReady() || !fits(env, positions, offset, 3 * int64_t{count}))
    return;
  withFloats(env, positions, offset, [&](const float* p) { query->set(p, count); });
}

jint JNICALL addArray(JNIEnv* env, jobject self, jfloatArray positions, jint offset, jint count) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  if (query == nullptr || !fits(env, positions, offset, 3 * int64_t{count})) return 0;
  int first = -1;
  withFloats(env, positions, offset, [&](const float* p) { first = query->add(p, count); });
  // Any failure, from the range check or from add, answers 0, the same as an append that starts at
  // index 0.
  return first < 0 ? 0 : first;
}

jint JNICALL addVector(JNIEnv* env, jobject self, jobject position) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  Vector3 p;
  if (query == nullptr || !javamath::read(env, position, p)) return -1;
  // add's -1 for failure passes through unchanged.
  return query->add(p.data(), 1);
}

jint JNICALL getSize(JNIEnv* env, jobject self) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  return query != nullptr ? query->getSize() : 0;
}

jint JNICALL findInRadius(JNIEnv* env, jobject self, jfloatArray position, jint offset,
                          jfloat radius, jintArray out) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  float p[3];
  if (query == nullptr || !readPosition(env, position, offset, p)) return -1;
  // findInRadius grows its reused vectors, which can throw std::bad_alloc; that answers 0 here
  // instead of leaving through JNI.
  try {
    const std::vector<int>& found = query->findInRadius(p, radius);
    const jsize size = static_cast<jsize>(found.size());
    if (out != nullptr) {
      const jsize length = env->GetArrayLength(out);
      // Writes at most out's length, nearest first, while the full count is returned. For example,
      // 10 found with an out of length 4 writes the nearest 4 and answers 10. A null out only
      // counts.
      const jsize n = size < length ? size : length;
      if (n > 0) env->SetIntArrayRegion(out, 0, n, found.data());
    }
    return size;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

jint JNICALL nearestToPoint(JNIEnv* env, jobject self, jint index, jfloat radius) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  // An index outside 0 to getSize() - 1 answers -1.
  return query != nullptr ? query->findNearestNeighbor(index, radius) : -1;
}

jint JNICALL nearestToPosition(JNIEnv* env, jobject self, jfloatArray position, jint offset,
                               jfloat radius) {
  LocalityQuery* query = natives::self<LocalityQuery>(env, self);
  float p[3];
  if (query == nullptr || !readPosition(env, position, offset, p)) return -1;
  return query->findNearestNeighbor(p, radius);
}

// A type descriptor, joined into the signatures below by string-literal concatenation.
#define VECTOR3 "Lcom/brindlewaxen/tavrin/math/Vector3;"

// The two entries each for add and findNearestNeighbor are Java overloads, told apart only by
// their signatures.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<LocalityQuery>),
    TAVRIN_METHOD("init", "(" VECTOR3 VECTOR3 "III)V", init),
    TAVRIN_METHOD("set", "([FII)V", set),
    TAVRIN_METHOD("add", "([FII)I", addArray),
    TAVRIN_METHOD("add", "(" VECTOR3 ")I", addVector),
    TAVRIN_METHOD("getSize", "()I", getSize),
    TAVRIN_METHOD("findInRadius", "([FIF[I)I", findInRadius),
    TAVRIN_METHOD("findNearestNeighbor", "(IF)I", nearestToPoint),
    TAVRIN_METHOD("findNearestNeighbor", "([FIF)I", nearestToPosition),
};

// A namespace-scope initializer, so the registration call runs during static initialization.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/util/LocalityQuery", kMethods);

}  // namespace
