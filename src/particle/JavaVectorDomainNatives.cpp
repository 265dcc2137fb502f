/*
 * Provides the JNI methods of the Java JavaVectorDomain class and registers them during static
 * initialization. genVectors and isInside check the array range with arrayargs::fits, copy through
 * a temporary std::vector, and call the native domain, which in turn calls the wrapped Java
 * object. An object made by alloc holds no Java object, so both methods do nothing for it. A
 * failed vector allocation is caught and reported as no output or false.
 */
#include <new>
#include <vector>

#include "particle/ArrayArgs.h"
#include "particle/JavaStage.h"
#include "particle/JavaVectorDomain.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(JavaVectorDomain, "com/brindlewaxen/tavrin/particle/domain/JavaVectorDomain");

namespace {

// Only a stand-in that wraps a Java domain has anything to do.
JavaVectorDomain* domain(JNIEnv* env, jobject self) {
  JavaVectorDomain* d = natives::self<JavaVectorDomain>(env, self);
  return d && d->hasObject() ? d : nullptr;
}

void JNICALL genVectors(JNIEnv* env, jobject self, jfloatArray out, jint offset, jint dims,
                        jint count) {
  JavaVectorDomain* d = domain(env, self);
  // count 0 has nothing to write, so it returns even after fits accepted the range.
  if (d == nullptr || !arrayargs::fits(env, out, offset, dims, count) || count == 0) return;
  const jsize n = dims * count;  // fits: it is within the array
  try {
    // The floats go to a separate vector first, so out changes only after the Java domain returned
    // without throwing; a bad_alloc skips the whole call.
    std::vector<float> vectors(n);
    d->genVectors(vectors.data(), dims, count);
    // After a throw no further JNI call may be made, and out must keep what it held.
    if (!javastage::threw()) env->SetFloatArrayRegion(out, offset, n, vectors.data());
  } catch (const std::bad_alloc&) {
  }
}

jboolean JNICALL isInside(JNIEnv* env, jobject self, jfloatArray v, jint offset, jint dims) {
  JavaVectorDomain* d = domain(env, self);
  if (d == nullptr || !arrayargs::fits(env, v, offset, dims, 1)) return JNI_FALSE;
  try {
    std::vector<float> copy(dims);
    // The native domain takes a plain pointer; it copies the floats again into its own scratch
    // array.
    env->GetFloatArrayRegion(v, offset, dims, copy.data());
    return d->isInside(copy.data(), dims) ? JNI_TRUE : JNI_FALSE;
  } catch (const std::bad_alloc&) {
    return JNI_FALSE;
  }
}

// alloc makes a domain without an object, which domain() filters out until a Java object is set.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<JavaVectorDomain>),
    TAVRIN_METHOD("genVectors", "([FIII)V", genVectors),
    TAVRIN_METHOD("isInside", "([FII)Z", isInside),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/domain/JavaVectorDomain", kMethods);

}  // namespace
