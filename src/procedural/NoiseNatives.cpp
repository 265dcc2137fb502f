// Natives of com.brindlewaxen.tavrin.particle.noise.Noise. Batch natives run
// over NativeBuffers of floats, locked for the call; a call whose count does
// not fit its buffers (in: count * N floats, out: count, a given derivative
// buffer: count * N) does nothing, as does a negative count.

#include <jni.h>

#include <algorithm>
#include <cstdint>

#include "math/JavaMath.h"
#include "procedural/Noise.h"
#include "procedural/Worley.h"
#include "runtime/NativeBuffer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Noise, "com/brindlewaxen/tavrin/particle/noise/Noise");

namespace {

// A NativeBuffer's bytes as floats, locked for the lifetime of this object.
class FloatView {
 public:
  // An empty view holds no lock, so its destructor does nothing; a Batch whose open stops early
  // leaves its remaining views in this state.
  FloatView() = default;
  // Copying is deleted because two copies would each unlock the same buffer when destroyed.
  FloatView(const FloatView&) = delete;
  FloatView& operator=(const FloatView&) = delete;
  // Runs for every view whose lockPtr succeeded, including one that lock later refused for
  // alignment, so every lock is paired with exactly one unlock.
  ~FloatView() {
    if (mBuffer != nullptr) mBuffer->unlockPtr();
  }

  // Locks buffer when it holds at least floats floats; false otherwise.
  bool lock(NativeBuffer* buffer, int64_t floats) {
    // getSize is in bytes, and integer division drops a partial trailing float: a 10-byte buffer
    // counts as 2 floats, so a request for 3 is refused before anything is locked.
    if (buffer == nullptr || static_cast<int64_t>(buffer->getSize()) / 4 < floats) return false;
    void* bytes = buffer->lockPtr();
    if (bytes == nullptr) return false;
    // mBuffer is recorded before the alignment check so that a refused but already locked buffer
    // is still unlocked by the destructor.
    mBuffer = buffer;
    // Floats are read in place: storage that is not float-aligned is refused.
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(float) != 0) return false;
    mData = static_cast<float*>(bytes);
    return true;
  }
  float* data() const { return mData; }

 private:
  NativeBuffer* mBuffer = nullptr;
  float* mData = nullptr;
};

// The buffers of one batch call, locked and checked: in (count * N floats),
// out (count) and, when given, derivatives (count * N).
template <int N>
struct Batch {
  // Resolved from the Java receiver in open; null there makes open fail and nothing is touched.
  Noise* noise = nullptr;
  FloatView in, out, derivatives;
  bool withDerivatives = false;
  // Set only after the n < 0 check, so a count handed to Noise is never negative.
  int count = 0;

  bool open(JNIEnv* env, jobject self, jobject inBuffer, jobject outBuffer, jint n,
            jobject derivativeBuffer = nullptr) {
    noise = natives::self<Noise>(env, self);
    // A pending Java exception also stops the call before any buffer is locked.
    if (noise == nullptr || n < 0 || env->ExceptionCheck()) return false;
    count = n;
    // Formed in 64 bits: with n = 600000000 and N = 4 the 2400000000 floats needed would overflow
    // an int, but here they are just more than any buffer holds.
    const int64_t points = int64_t{n} * N;
    // in is locked before out; if out fails, in's destructor releases its lock when the Batch goes
    // out of scope.
    if (!in.lock(javamath::peer<NativeBuffer>(env, inBuffer), points) ||
        !out.lock(javamath::peer<NativeBuffer>(env, outBuffer), n))
      return false;
    // A null derivative object means no derivatives are wanted, and derivativeData will give null.
    if (derivativeBuffer == nullptr) return true;
    withDerivatives = true;
    // A derivative object that is given but whose buffer cannot be locked fails the whole call, so
    // no noise is written either.
    return derivatives.lock(javamath::peer<NativeBuffer>(env, derivativeBuffer), points);
  }
  float* derivativeData() const { return withDerivatives ? derivatives.data() : nullptr; }
};

void JNICALL init(JNIEnv* env, jobject self, jint octaves, jfloat frequency, jfloat amplitude) {
  // On a closed receiver nothing happens; the values reach Noise::init unchecked.
  if (Noise* noise = natives::self<Noise>(env, self)) noise->init(octaves, frequency, amplitude);
}

// Classic noise over buffers.
template <int N, void (Noise::*F)(const float*, float*, int) const>
void JNICALL perlinV(JNIEnv* env, jobject self, jobject in, jobject out, jint count) {
  Batch<N> b;
  // When open fails, out keeps its earlier contents.
  if (b.open(env, self, in, out, count)) (b.noise->*F)(b.in.data(), b.out.data(), b.count);
}

void JNICALL periodic1v(JNIEnv* env, jobject self, jobject in, jobject out, jint count, jint px) {
  Batch<1> b;
  if (b.open(env, self, in, out, count))
    b.noise->perlinPeriodicNoise1v(b.in.data(), b.out.data(), b.count, px);
}

void JNICALL periodic2v(JNIEnv* env, jobject self, jobject in, jobject out, jint count, jint px,
                        jint py) {
  Batch<2> b;
  if (b.open(env, self, in, out, count))
    b.noise->perlinPeriodicNoise2v(b.in.data(), b.out.data(), b.count, px, py);
}

void JNICALL periodic3v(JNIEnv* env, jobject self, jobject in, jobject out, jint count, jint px,
                        jint py, jint pz) {
  Batch<3> b;
  if (b.open(env, self, in, out, count))
    b.noise->perlinPeriodicNoise3v(b.in.data(), b.out.data(), b.count, px, py, pz);
}

void JNICALL periodic4v(JNIEnv* env, jobject self, jobject in, jobject out, jint count, jint px,
                        jint py, jint pz, jint pw) {
  Batch<4> b;
  if (b.open(env, self, in, out, count))
    b.noise->perlinPeriodicNoise4v(b.in.data(), b.out.data(), b.count, px, py, pz, pw);
}

// Shared by all four simplex dimensions; F receives null derivatives when the Java side passed
// none.
template <int N, void (Noise::*F)(const float*, float*, int, float*) const>
void JNICALL simplexV(JNIEnv* env, jobject self, jobject in, jobject out, jint count,
                      jobject derivatives) {
  Batch<N> b;
  if (b.open(env, self, in, out, count, derivatives))
    (b.noise->*F)(b.in.data(), b.out.data(), b.count, b.derivativeData());
}

template <int N, void (Noise::*F)(const float*, float*, int, float, float*) const>
void JNICALL flowV(JNIEnv* env, jobject self, jobject in, jobject out, jint count, jfloat angle,
                   jobject derivatives) {
  Batch<N> b;
  if (b.open(env, self, in, out, count, derivatives))
    (b.noise->*F)(b.in.data(), b.out.data(), b.count, angle, b.derivativeData());
}

// Single evaluations: 0 on a closed receiver.
bool alive(JNIEnv* env, jobject self) {
  // The single evaluations do not read the object's fields; this only checks that the receiver
  // still has a native object.
  return natives::self<Noise>(env, self) != nullptr;
}

jfloat JNICALL perlin1(JNIEnv* env, jobject self, jfloat x) {
  return alive(env, self) ? Noise::perlinNoise1(x) : 0.0f;
}
jfloat JNICALL perlin2(JNIEnv* env, jobject self, jfloat x, jfloat y) {
  return alive(env, self) ? Noise::perlinNoise2(x, y) : 0.0f;
}
jfloat JNICALL perlin3(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z) {
  return alive(env, self) ? Noise::perlinNoise3(x, y, z) : 0.0f;
}
jfloat JNICALL perlin4(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloat w) {
  return alive(env, self) ? Noise::perlinNoise4(x, y, z, w) : 0.0f;
}
jfloat JNICALL periodic1(JNIEnv* env, jobject self, jfloat x, jint px) {
  return alive(env, self) ? Noise::perlinPeriodicNoise1(x, px) : 0.0f;
}
jfloat JNICALL periodic2(JNIEnv* env, jobject self, jfloat x, jfloat y, jint px, jint py) {
  return alive(env, self) ? Noise::perlinPeriodicNoise2(x, y, px, py) : 0.0f;
}
jfloat JNICALL periodic3(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jint px, jint py,
                         jint pz) {
  return alive(env, self) ? Noise::perlinPeriodicNoise3(x, y, z, px, py, pz) : 0.0f;
}
jfloat JNICALL periodic4(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloat w, jint px,
                         jint py, jint pz, jint pw) {
  return alive(env, self) ? Noise::perlinPeriodicNoise4(x, y, z, w, px, py, pz, pw) : 0.0f;
}

// Evaluates eval(d) with room for N derivatives and stores them into the
// array at offset when one is given. An array given without room for them
// makes the answer 0.
template <int N, class Eval>
jfloat withDerivatives(JNIEnv* env, jobject self, jfloatArray array, jint offset, Eval&& eval) {
  if (!alive(env, self)) return 0.0f;
  if (array == nullptr) return eval(nullptr);
  // Checked in 64 bits so an offset near the int limit cannot wrap past the length: with length 5
  // and N = 3, offset 3 needs 6 floats and gives 0 with the array untouched.
  if (offset < 0 || int64_t{offset} + N > env->GetArrayLength(array)) return 0.0f;
  // Scratch on the stack, filled by eval and then copied out in one region write.
  float d[N];
  const float value = eval(d);
  env->SetFloatArrayRegion(array, offset, N, d);
  return value;
}

jfloat JNICALL simplex1(JNIEnv* env, jobject self, jfloat x, jfloatArray d, jint offset) {
  return withDerivatives<1>(env, self, d, offset,
                            [&](float* o) { return Noise::simplexNoise1(x, o); });
}
jfloat JNICALL simplex2(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloatArray d, jint offset) {
  return withDerivatives<2>(env, self, d, offset, [&](float* o) {
    // Each pointer is passed as null rather than as o + 1, because o + 1 with o null would be a
    // non-null pointer, and the derivatives would then be written through it.
    return o ? Noise::simplexNoise2(x, y, o, o + 1) : Noise::simplexNoise2(x, y, nullptr, nullptr);
  });
}
jfloat JNICALL simplex3(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloatArray d,
                        jint offset) {
  return withDerivatives<3>(env, self, d, offset, [&](float* o) {
    return o ? Noise::simplexNoise3(x, y, z, o, o + 1, o + 2)
             : Noise::simplexNoise3(x, y, z, nullptr, nullptr, nullptr);
  });
}
jfloat JNICALL simplex4(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloat w,
                        jfloatArray d, jint offset) {
  return withDerivatives<4>(env, self, d, offset, [&](float* o) {
    return o ? Noise::simplexNoise4(x, y, z, w, o, o + 1, o + 2, o + 3)
             : Noise::simplexNoise4(x, y, z, w, nullptr, nullptr, nullptr, nullptr);
  });
}
jfloat JNICALL flow2(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat angle, jfloatArray d,
                     jint offset) {
  return withDerivatives<2>(env, self, d, offset, [&](float* o) {
    return o ? Noise::simplexFlowNoise2(x, y, angle, o, o + 1)
             : Noise::simplexFlowNoise2(x, y, angle, nullptr, nullptr);
  });
}
jfloat JNICALL flow3(JNIEnv* env, jobject self, jfloat x, jfloat y, jfloat z, jfloat angle,
                     jfloatArray d, jint offset) {
  return withDerivatives<3>(env, self, d, offset, [&](float* o) {
    return o ? Noise::simplexFlowNoise3(x, y, z, angle, o, o + 1, o + 2)
             : Noise::simplexFlowNoise3(x, y, z, angle, nullptr, nullptr, nullptr);
  });
}

// The length of array, 0 for null.
jsize lengthOf(JNIEnv* env, jarray array) {
  // Lets a null output array count as having room for nothing, so it is skipped rather than
  // failing the call.
  return array != nullptr ? env->GetArrayLength(array) : 0;
}

// Each array receives as many whole results as it holds, up to maxOrder.
void JNICALL worley(JNIEnv* env, jobject self, jfloatArray at, jlong maxOrder, jfloatArray F,
                    jfloatArray delta, jlongArray ID) {
  // maxOrder is range-checked as a jlong before it is narrowed, so a value such as 2^32 + 1 cannot
  // wrap into 1.
  if (!alive(env, self) || at == nullptr || maxOrder < 1 || maxOrder > kWorleyMaxOrder ||
      env->GetArrayLength(at) < 3)
    return;
  const int order = static_cast<int>(maxOrder);
  float point[3];
  env->GetFloatArrayRegion(at, 0, 3, point);
  // A pending exception from the read leaves every output array unwritten.
  if (env->ExceptionCheck()) return;
  // Scratch sized for the largest order, so results of any accepted order fit without allocating.
  float distance[kWorleyMaxOrder];
  float offset[3 * kWorleyMaxOrder];
  int64_t id[kWorleyMaxOrder];
  // If worley refuses the point, no output array is written.
  if (!Noise::worley(point, order, distance, offset, id)) return;

  // With order 3 and an F of length 2, only the two nearest distances are written.
  const jsize nF = std::min<jsize>(order, lengthOf(env, F));
  if (nF > 0) env->SetFloatArrayRegion(F, 0, nF, distance);
  // Only whole offsets are written: a delta of length 7 with order 3 takes 2 offsets (6 floats),
  // and its last float is left as it was.
  const jsize nDelta = std::min<jsize>(order, lengthOf(env, delta) / 3);
  if (nDelta > 0) env->SetFloatArrayRegion(delta, 0, 3 * nDelta, offset);
  const jsize nID = std::min<jsize>(order, lengthOf(env, ID));
  if (nID > 0) {
    // Copied into a jlong array because SetLongArrayRegion takes jlong, which need not be the same
    // type as int64_t.
    jlong ids[kWorleyMaxOrder];
    for (jsize i = 0; i < nID; ++i) ids[i] = static_cast<jlong>(id[i]);
    env->SetLongArrayRegion(ID, 0, nID, ids);
  }
}

// The JNI type descriptor of the Java NativeBuffer class, joined into the method signatures below
// by adjacent string literals.
#define BUFFER "Lcom/brindlewaxen/tavrin/util/NativeBuffer;"

// Each signature must match the Java native declaration of that name. Template arguments are
// wrapped in parentheses because the comma inside them would otherwise split the macro's
// arguments.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Noise>),
    TAVRIN_METHOD("init", "(IFF)V", init),
    TAVRIN_METHOD("perlinNoise1v", "(" BUFFER BUFFER "I)V", (perlinV<1, &Noise::perlinNoise1v>)),
    TAVRIN_METHOD("perlinNoise2v", "(" BUFFER BUFFER "I)V", (perlinV<2, &Noise::perlinNoise2v>)),
    TAVRIN_METHOD("perlinNoise3v", "(" BUFFER BUFFER "I)V", (perlinV<3, &Noise::perlinNoise3v>)),
    TAVRIN_METHOD("perlinNoise4v", "(" BUFFER BUFFER "I)V", (perlinV<4, &Noise::perlinNoise4v>)),
    TAVRIN_METHOD("perlinPeriodicNoise1v", "(" BUFFER BUFFER "II)V", periodic1v),
    TAVRIN_METHOD("perlinPeriodicNoise2v", "(" BUFFER BUFFER "III)V", periodic2v),
    TAVRIN_METHOD("perlinPeriodicNoise3v", "(" BUFFER BUFFER "IIII)V", periodic3v),
    TAVRIN_METHOD("perlinPeriodicNoise4v", "(" BUFFER BUFFER "IIIII)V", periodic4v),
    TAVRIN_METHOD("simplexNoise1v", "(" BUFFER BUFFER "I" BUFFER ")V",
                  (simplexV<1, &Noise::simplexNoise1v>)),
    TAVRIN_METHOD("simplexNoise2v", "(" BUFFER BUFFER "I" BUFFER ")V",
                  (simplexV<2, &Noise::simplexNoise2v>)),
    TAVRIN_METHOD("simplexNoise3v", "(" BUFFER BUFFER "I" BUFFER ")V",
                  (simplexV<3, &Noise::simplexNoise3v>)),
    TAVRIN_METHOD("simplexNoise4v", "(" BUFFER BUFFER "I" BUFFER ")V",
                  (simplexV<4, &Noise::simplexNoise4v>)),
    TAVRIN_METHOD("simplexFlowNoise2v", "(" BUFFER BUFFER "IF" BUFFER ")V",
                  (flowV<2, &Noise::simplexFlowNoise2v>)),
    TAVRIN_METHOD("simplexFlowNoise3v", "(" BUFFER BUFFER "IF" BUFFER ")V",
                  (flowV<3, &Noise::simplexFlowNoise3v>)),
    TAVRIN_METHOD("perlinNoise1", "(F)F", perlin1),
    TAVRIN_METHOD("perlinNoise2", "(FF)F", perlin2),
    TAVRIN_METHOD("perlinNoise3", "(FFF)F", perlin3),
    TAVRIN_METHOD("perlinNoise4", "(FFFF)F", perlin4),
    TAVRIN_METHOD("perlinPeriodicNoise1", "(FI)F", periodic1),
    TAVRIN_METHOD("perlinPeriodicNoise2", "(FFII)F", periodic2),
    TAVRIN_METHOD("perlinPeriodicNoise3", "(FFFIII)F", periodic3),
    TAVRIN_METHOD("perlinPeriodicNoise4", "(FFFFIIII)F", periodic4),
    TAVRIN_METHOD("simplexNoise1", "(F[FI)F", simplex1),
    TAVRIN_METHOD("simplexNoise2", "(FF[FI)F", simplex2),
    TAVRIN_METHOD("simplexNoise3", "(FFF[FI)F", simplex3),
    TAVRIN_METHOD("simplexNoise4", "(FFFF[FI)F", simplex4),
    TAVRIN_METHOD("simplexFlowNoise2", "(FFF[FI)F", flow2),
    TAVRIN_METHOD("simplexFlowNoise3", "(FFFF[FI)F", flow3),
    TAVRIN_METHOD("worley", "([FJ[F[F[J)V", worley),
};

// Initialising this constant performs the registration during static initialisation; the stored
// value itself is not read in this file.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/particle/noise/Noise", kMethods);

}  // namespace
