/*
 * JNI bindings for the Java BoxDomain. Each native finds the C++ BoxDomain behind the Java object,
 * checks its arguments and forwards to it. Array arguments pass arrayargs::fits before any element
 * is read or written. kMethods is registered against the Java class when sRegistered is
 * initialized.
 */
#include "math/JavaMath.h"
#include "particle/ArrayArgs.h"
#include "particle/BoxDomain.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(BoxDomain, "com/brindlewaxen/tavrin/particle/domain/BoxDomain");

namespace {

BoxDomain* box(JNIEnv* env, jobject self) {
  return natives::self<BoxDomain>(env, self);
}

// Both vectors are read into locals first, and init runs only when the native object exists and
// both reads succeed, so a failed read leaves the box as it was.
void JNICALL init(JNIEnv* env, jobject self, jobject centre, jobject halfSize) {
  BoxDomain* b = box(env, self);
  Vector3 c, h;
  if (b && javamath::read(env, centre, c) && javamath::read(env, halfSize, h)) b->init(c, h);
}

void JNICALL genVectors(JNIEnv* env, jobject self, jfloatArray out, jint offset, jint dims,
                        jint count) {
  BoxDomain* b = box(env, self);
  // fits rejects a null array, a negative offset, dims below 1 and any range past the array's end;
  // count 0 also returns, before the array is pinned.
  if (b == nullptr || !arrayargs::fits(env, out, offset, dims, count) || count == 0) return;
  jfloat* elements = env->GetFloatArrayElements(out, nullptr);
  if (elements == nullptr) return;
  b->genVectors(elements + offset, dims, count);
  // Mode 0 copies the generated values back and frees the buffer, so they reach the Java array
  // whether or not it was pinned.
  env->ReleaseFloatArrayElements(out, elements, 0);
}

jboolean JNICALL isInside(JNIEnv* env, jobject self, jfloatArray v, jint offset, jint dims) {
  BoxDomain* b = box(env, self);
  if (b == nullptr || !arrayargs::fits(env, v, offset, dims, 1)) return JNI_FALSE;
  // The box reads no component past the third.
  const int read = dims < 3 ? dims : 3;
  // The buffer starts zeroed, and dims goes on unchanged: for dims 5, three floats are copied and
  // isInside still gets 5.
  float copy[3] = {};
  env->GetFloatArrayRegion(v, offset, read, copy);
  return b->isInside(copy, dims) ? JNI_TRUE : JNI_FALSE;
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<BoxDomain>),
    TAVRIN_METHOD("init",
                  "(Lcom/brindlewaxen/tavrin/math/Vector3;Lcom/brindlewaxen/tavrin/math/Vector3;)V",
                  init),
    TAVRIN_METHOD("genVectors", "([FIII)V", genVectors),
    TAVRIN_METHOD("isInside", "([FII)Z", isInside),
};

// The value is not read; initializing it is what registers the natives.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/domain/BoxDomain", kMethods);

}  // namespace
