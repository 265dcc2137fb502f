// Natives of com.brindlewaxen.tavrin.math.SMath: the kernels on Java float
// arrays, each matrix or vector an (array, offset) pair. A request whose
// arrays are null or too short for the floats it needs does nothing (false
// for the inversions). Inputs are copied aside before the result is written,
// so arguments may share an array in any
// way. Every value is at most 16 floats, so it is copied in and out with the
// region calls, which cost less than pinning the array.

#include <jni.h>

#include <cstring>

#include "math/vecmath.h"
#include "runtime/Natives.h"

namespace {

// True when array holds count floats from offset on. Called before any
// array is pinned: no other JNI call may run inside a critical region.
bool fits(JNIEnv* env, jfloatArray array, jint offset, int count) {
  // A null array or negative offset is rejected before any region call can raise a Java exception.
  if (array == nullptr || offset < 0) return false;
  // Summed in 64 bits so the sum cannot wrap: offset 2147483640 with count 16 is compared as
  // 2147483656 against the length, not as a negative int.
  return static_cast<jlong>(offset) + count <= static_cast<jlong>(env->GetArrayLength(array));
}

// Copies count floats from offset on (fits() has checked the range).
void copyIn(JNIEnv* env, jfloatArray array, jint offset, int count, float* out) {
  // Does no range check of its own; every caller runs fits() on the same array, offset and count
  // first.
  env->GetFloatArrayRegion(array, offset, count, out);
}

// Runs kernel(values) on a copy of the N floats from offset on; they are
// written back only when the kernel reports a change.
template <int N, class Kernel>
bool update(JNIEnv* env, jfloatArray array, jint offset, Kernel kernel) {
  float values[N];
  // In-place kernels start from the array's current values.
  env->GetFloatArrayRegion(array, offset, N, values);
  bool changed = kernel(values);
  // Skipped when the kernel returns false, so a singular matrix leaves the Java array exactly as
  // it was.
  if (changed) env->SetFloatArrayRegion(array, offset, N, values);
  return changed;
}

// target = f(source) for a kernel of the form f(out, in).
template <int N>
bool fromSource(JNIEnv* env, jfloatArray target, jint targetOffset, jfloatArray source,
                jint sourceOffset, int (*kernel)(float*, const float*)) {
  // Both ranges are checked before anything is copied, so one bad argument leaves every array
  // untouched.
  if (!fits(env, target, targetOffset, N) || !fits(env, source, sourceOffset, N)) return false;
  float in[N];
  // Copying the source aside first means in and out are separate buffers even when target and
  // source overlap in one Java array, for example offsets 4 and 0.
  copyIn(env, source, sourceOffset, N, in);
  return update<N>(env, target, targetOffset, [&](float* out) { return kernel(out, in) != 0; });
}

template <int N>
bool inPlace(JNIEnv* env, jfloatArray array, jint offset, int (*kernel)(float*, const float*)) {
  if (!fits(env, array, offset, N)) return false;
  // The local copy is passed as both out and in, as Matrix4::invert does with its own array.
  return update<N>(env, array, offset, [&](float* m) { return kernel(m, m) != 0; });
}

// These adapters give the vecmath calls the int f(out, in) shape that fromSource and inPlace take.
int invert4(float* out, const float* in) {
  return vecmath_invert4x4(out, in);
}
int invert3(float* out, const float* in) {
  return vecmath_invert3x3(out, in);
}
int transpose4(float* out, const float* in) {
  vecmath_transpose4x4(out, in);
  // Transposition has no failure case, so it reports 1 and the result is always written back.
  return 1;
}
int transpose3(float* out, const float* in) {
  vecmath_transpose3x3(out, in);
  return 1;
}

jboolean JNICALL invert4x4(JNIEnv* env, jclass, jfloatArray m, jint offset) {
  // Answers false both for a null or short array and for a singular matrix, and the two cases
  // cannot be told apart.
  return inPlace<16>(env, m, offset, invert4) ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL invert4x4From(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray in,
                               jint inOffset) {
  return fromSource<16>(env, out, outOffset, in, inOffset, invert4) ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL invert3x3(JNIEnv* env, jclass, jfloatArray m, jint offset) {
  return inPlace<9>(env, m, offset, invert3) ? JNI_TRUE : JNI_FALSE;
}

void JNICALL transpose4x4(JNIEnv* env, jclass, jfloatArray m, jint offset) {
  // inPlace's result is dropped, so a null or short array is ignored without any signal to the
  // caller.
  inPlace<16>(env, m, offset, transpose4);
}

void JNICALL transpose4x4From(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray in,
                              jint inOffset) {
  fromSource<16>(env, out, outOffset, in, inOffset, transpose4);
}

void JNICALL transpose3x3(JNIEnv* env, jclass, jfloatArray m, jint offset) {
  inPlace<9>(env, m, offset, transpose3);
}

void JNICALL transpose3x3From(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray in,
                              jint inOffset) {
  fromSource<9>(env, out, outOffset, in, inOffset, transpose3);
}

// out = a*b.
template <int N>
void product(JNIEnv* env, jfloatArray out, jint outOffset, jfloatArray a, jint aOffset,
             jfloatArray b, jint bOffset, void (*kernel)(float*, const float*, const float*)) {
  // All three ranges are checked before anything is read.
  if (!fits(env, out, outOffset, N) || !fits(env, a, aOffset, N) || !fits(env, b, bOffset, N)) {
    return;
  }
  float left[N];
  float right[N];
  copyIn(env, a, aOffset, N, left);
  copyIn(env, b, bOffset, N, right);
  // left and right are private copies, so out may be the same range as a or b.
  update<N>(env, out, outOffset, [&](float* result) {
    kernel(result, left, right);
    return true;
  });
}

// m = a*m, the old m taken as the right-hand factor.
template <int N>
void productInto(JNIEnv* env, jfloatArray m, jint mOffset, jfloatArray a, jint aOffset,
                 void (*kernel)(float*, const float*, const float*)) {
  if (!fits(env, m, mOffset, N) || !fits(env, a, aOffset, N)) return;
  float left[N];
  copyIn(env, a, aOffset, N, left);
  update<N>(env, m, mOffset, [&](float* result) {
    // result holds the old m and is both the right factor and the output: with a = 2I and m = I, m
    // becomes 2I.
    kernel(result, left, result);
    return true;
  });
}

void multiply4(float* out, const float* a, const float* b) {
  vecmath_multiply4x4(out, a, b);
}
void multiply3(float* out, const float* a, const float* b) {
  vecmath_multiply3x3(out, a, b);
}

void JNICALL multiply4x4(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray a,
                         jint aOffset, jfloatArray b, jint bOffset) {
  product<16>(env, out, outOffset, a, aOffset, b, bOffset, multiply4);
}

void JNICALL multiply4x4Into(JNIEnv* env, jclass, jfloatArray m, jint mOffset, jfloatArray a,
                             jint aOffset) {
  productInto<16>(env, m, mOffset, a, aOffset, multiply4);
}

void JNICALL multiply3x3(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray a,
                         jint aOffset, jfloatArray b, jint bOffset) {
  product<9>(env, out, outOffset, a, aOffset, b, bOffset, multiply3);
}

void JNICALL multiply3x3Into(JNIEnv* env, jclass, jfloatArray m, jint mOffset, jfloatArray a,
                             jint aOffset) {
  productInto<9>(env, m, mOffset, a, aOffset, multiply3);
}

void JNICALL multiply3x3V3(JNIEnv* env, jclass, jfloatArray v, jint vOffset, jfloatArray m,
                           jint mOffset) {
  // The vector needs 3 floats from vOffset and the matrix 9 floats from mOffset.
  if (!fits(env, v, vOffset, 3) || !fits(env, m, mOffset, 9)) return;
  float matrix[9];
  copyIn(env, m, mOffset, 9, matrix);
  update<3>(env, v, vOffset, [&](float* vector) {
    // Only the vector's three floats are written back, and the matrix array is only read.
    vecmath_multiply3x3V3(vector, matrix);
    return true;
  });
}

void JNICALL multiply4x4Quat(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray m,
                             jint mOffset, jfloatArray q, jint qOffset) {
  // The quaternion takes four floats, (x, y, z, w) as Matrix4::rotateQuat takes it.
  if (!fits(env, out, outOffset, 16) || !fits(env, m, mOffset, 16) || !fits(env, q, qOffset, 4)) {
    return;
  }
  float matrix[16];
  float quaternion[4];
  copyIn(env, m, mOffset, 16, matrix);
  copyIn(env, q, qOffset, 4, quaternion);
  update<16>(env, out, outOffset, [&](float* result) {
    // out = m*R(q) is computed from copies of m and q, so out may overlap either.
    vecmath_multiply4x4Quat(result, matrix, quaternion);
    return true;
  });
}

void JNICALL rotate4x4(JNIEnv* env, jclass, jfloatArray m, jint offset, jfloat angle, jfloat x,
                       jfloat y, jfloat z) {
  if (!fits(env, m, offset, 16)) return;
  update<16>(env, m, offset, [&](float* matrix) {
    vecmath_rotate4x4_angleaxis(matrix, angle, x, y, z);
    return true;
  });
}

void JNICALL rotate4x4From(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray m,
                           jint mOffset, jfloat angle, jfloat x, jfloat y, jfloat z) {
  if (!fits(env, out, outOffset, 16) || !fits(env, m, mOffset, 16)) return;
  float matrix[16];
  copyIn(env, m, mOffset, 16, matrix);
  // The copy is rotated before out is read, so out may share its range with m.
  vecmath_rotate4x4_angleaxis(matrix, angle, x, y, z);
  update<16>(env, out, outOffset, [&](float* result) {
    // update's copy of out is overwritten entirely and serves only to share the write-back step.
    std::memcpy(result, matrix, sizeof matrix);
    return true;
  });
}

void JNICALL rotate3x3(JNIEnv* env, jclass, jfloatArray m, jint offset, jfloat angle, jfloat x,
                       jfloat y, jfloat z) {
  if (!fits(env, m, offset, 9)) return;
  update<9>(env, m, offset, [&](float* matrix) {
    vecmath_rotate3x3_angleaxis(matrix, angle, x, y, z);
    return true;
  });
}

void JNICALL rotate3x3From(JNIEnv* env, jclass, jfloatArray out, jint outOffset, jfloatArray m,
                           jint mOffset, jfloat angle, jfloat x, jfloat y, jfloat z) {
  if (!fits(env, out, outOffset, 9) || !fits(env, m, mOffset, 9)) return;
  float matrix[9];
  copyIn(env, m, mOffset, 9, matrix);
  vecmath_rotate3x3_angleaxis(matrix, angle, x, y, z);
  update<9>(env, out, outOffset, [&](float* result) {
    std::memcpy(result, matrix, sizeof matrix);
    return true;
  });
}

void JNICALL rotateEuler4x4(JNIEnv* env, jclass, jfloatArray m, jint offset, jfloat x, jfloat y,
                            jfloat z) {
  if (!fits(env, m, offset, 16)) return;
  // Post-multiplies in place by the Euler rotation, like Matrix4::rotateEuler.
  update<16>(env, m, offset, [&](float* matrix) {
    vecmath_rotate4x4_euler(matrix, x, y, z);
    return true;
  });
}

void JNICALL rotateEuler3x3(JNIEnv* env, jclass, jfloatArray m, jint offset, jfloat x, jfloat y,
                            jfloat z) {
  if (!fits(env, m, offset, 9)) return;
  update<9>(env, m, offset, [&](float* matrix) {
    vecmath_rotate3x3_euler(matrix, x, y, z);
    return true;
  });
}

// Overloads are split by a second (array, offset) pair: ([FI)Z works in place, while ([FI[FI)Z
// writes the first array from the second.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("invert4x4", "([FI)Z", invert4x4),
    TAVRIN_METHOD("invert4x4", "([FI[FI)Z", invert4x4From),
    TAVRIN_METHOD("invert3x3", "([FI)Z", invert3x3),
    TAVRIN_METHOD("transpose4x4", "([FI)V", transpose4x4),
    TAVRIN_METHOD("transpose4x4", "([FI[FI)V", transpose4x4From),
    TAVRIN_METHOD("transpose3x3", "([FI)V", transpose3x3),
    TAVRIN_METHOD("transpose3x3", "([FI[FI)V", transpose3x3From),
    TAVRIN_METHOD("multiply4x4", "([FI[FI[FI)V", multiply4x4),
    TAVRIN_METHOD("multiply4x4", "([FI[FI)V", multiply4x4Into),
    TAVRIN_METHOD("multiply3x3", "([FI[FI[FI)V", multiply3x3),
    TAVRIN_METHOD("multiply3x3", "([FI[FI)V", multiply3x3Into),
    TAVRIN_METHOD("multiply3x3V3", "([FI[FI)V", multiply3x3V3),
    TAVRIN_METHOD("multiply4x4Quat", "([FI[FI[FI)V", multiply4x4Quat),
    TAVRIN_METHOD("rotate4x4", "([FIFFFF)V", rotate4x4),
    TAVRIN_METHOD("rotate4x4", "([FI[FIFFFF)V", rotate4x4From),
    TAVRIN_METHOD("rotate3x3", "([FIFFFF)V", rotate3x3),
    TAVRIN_METHOD("rotate3x3", "([FI[FIFFFF)V", rotate3x3From),
    TAVRIN_METHOD("rotateEuler4x4", "([FIFFF)V", rotateEuler4x4),
    TAVRIN_METHOD("rotateEuler3x3", "([FIFFF)V", rotateEuler3x3),
};

// Registration happens as a side effect of initialising this constant, whose value is not
// otherwise used.
const int sRegistered = natives::registerMethods("com/brindlewaxen/tavrin/math/SMath", kMethods);

}  // namespace
