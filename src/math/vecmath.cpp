/*
 * Implements the standard kernel set in vecmath_std, holds the active table vecmath, and picks
 * between the NEON and standard sets. vecmath starts as a copy of kVecmathStandard. vecmath_init
 * asks the processor through vecmath_choose, copies the chosen table over vecmath and logs which
 * one it is; from then on the header wrappers call the new set. Most array kernels share the
 * pairwise and withVector loops: an SSE2 block of four vectors, then scalar blocks. Rotation
 * kernels build their 3x3 part with writeAngleAxis or writeEuler, and the rotate kernels
 * post-multiply through multiplyBy3x3. Most kernels compute into locals or a temporary before
 * storing, which lets results alias inputs.
 */
#include "math/vecmath.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "math/sincos.h"
#include "math/vecmathStandard.h"
#include "platform/AndroidLog.h"
#include "platform/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The standard set is the active one until the load hook chooses, so kernels
// work before the load and in programs without a VM.
VecmathTable vecmath = kVecmathStandard;
// This table and vecmath are copies of the same constant table, so until vecmath_init runs the
// active set already equals the non-NEON one.
const VecmathTable vecmath_noneon = kVecmathStandard;

// Only the ARM family with the NEON bit set gets the NEON set; any other family gets the standard
// set whatever its feature bits. The result refers to one of the two global tables, so a caller
// can tell the choice by address.
const VecmathTable& vecmath_choose(int cpuFamily, uint64_t cpuFeatures) {
  bool neon = cpuFamily == ANDROID_CPU_FAMILY_ARM && (cpuFeatures & ANDROID_CPU_ARM_FEATURE_NEON);
  return neon ? vecmath_neon : vecmath_noneon;
}

bool vecmath_init() {
  const VecmathTable& chosen = vecmath_choose(android_getCpuFamily(), android_getCpuFeatures());
  // Struct assignment copies all 32 slots, and every later call through a header wrapper uses the
  // chosen set.
  vecmath = chosen;
  // The tables are compared by address rather than by contents, because off ARM both may hold the
  // same pointers and only the address tells which one was chosen.
  bool neon = &chosen == &vecmath_neon;
  __android_log_print(ANDROID_LOG_DEBUG, "vecmath", "%s",
                      neon ? "vecmath: NEON optimized" : "vecmath: standard");
  return neon;
}

// The rotation kernels are dominated by their sines and cosines, whose
// polynomials are chains of multiply-adds: on x86-64 processors with fused
// multiply-add they run a second build of themselves that uses it (chosen once
// when the library loads).
// The helpers they share are inlined into each build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__ANDROID__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TAVRIN_ROTATION_CLONES __attribute__((target_clones("fma", "default")))
#define TAVRIN_INLINE __attribute__((always_inline)) inline
#else
#define TAVRIN_ROTATION_CLONES
// Without the clones this is plain inline, which leaves inlining to the compiler.
#define TAVRIN_INLINE inline
#endif

namespace {

// This is pi/180 to nine decimal places and slightly low: 90 degrees becomes about 1.57079628, so
// cos(90°) comes out near 4.7e-8 rather than 0 in the rotation matrices.
constexpr double kDegreesToRadians = 0.017453292;

// Element operations of the array kernels, in scalar and (on x86) vector form;
// both round the same way, so the two forms agree bit for bit.
struct Add {
  // Each functor has no state. pairwise and withVector pass either __m128 or float, and overload
  // resolution picks the lane-wise or the scalar form, so one op object serves both loops.
  float operator()(float a, float b) const { return a + b; }
#if defined(__SSE2__)
  __m128 operator()(__m128 a, __m128 b) const {
    return _mm_add_ps(a, b);
  }
#endif
};
struct Sub {
  float operator()(float a, float b) const { return a - b; }
#if defined(__SSE2__)
  __m128 operator()(__m128 a, __m128 b) const {
    return _mm_sub_ps(a, b);
  }
#endif
};
struct Mul {
  float operator()(float a, float b) const { return a * b; }
#if defined(__SSE2__)
  __m128 operator()(__m128 a, __m128 b) const {
    return _mm_mul_ps(a, b);
  }
#endif
};
struct Div {
  // A zero divisor yields infinity or NaN in that component under default IEEE rules, in both
  // forms alike.
  float operator()(float a, float b) const { return a / b; }
#if defined(__SSE2__)
  __m128 operator()(__m128 a, __m128 b) const {
    return _mm_div_ps(a, b);
  }
#endif
};

// out[i] = op(a[i], b[i]) over n packed 3-vectors. Each element is read before
// its own result is written, so out may be a or b.
template <class Op>
inline void pairwise(const float* a, const float* b, float* out, int n, Op op) {
  // A zero or negative n gives count 0, so nothing is read or written. n must stay below INT_MAX /
  // 3 (about 715 million vectors) for the float count to fit in int.
  int count = n > 0 ? 3 * n : 0;
  int i = 0;
#if defined(__SSE2__)
  // One step is 12 floats, which is four vectors in three registers. For example, with n = 7 the
  // count is 21: this loop covers floats 0..11, the 9-float loop covers 12..20 and the tail loop
  // covers none.
  for (; i + 12 <= count; i += 12) {
    __m128 r0 = op(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
    __m128 r1 = op(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4));
    __m128 r2 = op(_mm_loadu_ps(a + i + 8), _mm_loadu_ps(b + i + 8));
    // Each store covers only floats whose own inputs were loaded above, so writing into a or b
    // never changes a value still to be read.
    _mm_storeu_ps(out + i, r0);
    _mm_storeu_ps(out + i + 4, r1);
    _mm_storeu_ps(out + i + 8, r2);
  }
#endif
  // Three vectors per step, then the rest.
  for (; i + 9 <= count; i += 9) {
    for (int k = 0; k < 9; ++k) out[i + k] = op(a[i + k], b[i + k]);
  }
  // What is left is 0, 3 or 6 floats, always whole vectors. For n = 1 (count 3) only this loop
  // runs, in either build.
  for (; i < count; ++i) out[i] = op(a[i], b[i]);
}

// out[i] = op(a[i], s) with s one 3-vector.
template <class Op>
inline void withVector(const float* a, const float* s, float* out, int n, Op op) {
  // s is copied before any store, so s may point into out, for instance at its first vector,
  // without the scale or offset changing mid-loop.
  const float sv[3] = {s[0], s[1], s[2]};
  int count = n > 0 ? 3 * n : 0;
  int i = 0;
#if defined(__SSE2__)
  // Four vectors are three registers; s repeats across them in three phases.
  const __m128 s0 = _mm_setr_ps(sv[0], sv[1], sv[2], sv[0]);
  // i is a multiple of 12 at each block start, so the lanes of s0 hold components 0,1,2,0, those
  // of s1 (floats 4..7) hold 1,2,0,1, and those of s2 (floats 8..11) hold 2,0,1,2.
  const __m128 s1 = _mm_setr_ps(sv[1], sv[2], sv[0], sv[1]);
  const __m128 s2 = _mm_setr_ps(sv[2], sv[0], sv[1], sv[2]);
  for (; i + 12 <= count; i += 12) {
    __m128 r0 = op(_mm_loadu_ps(a + i), s0);
    __m128 r1 = op(_mm_loadu_ps(a + i + 4), s1);
    __m128 r2 = op(_mm_loadu_ps(a + i + 8), s2);
    _mm_storeu_ps(out + i, r0);
    _mm_storeu_ps(out + i + 4, r1);
    _mm_storeu_ps(out + i + 8, r2);
  }
#endif
  for (; i + 9 <= count; i += 9) {
    // i is still a multiple of 3 here (a multiple of 12 plus nines), so k % 3 is the component of
    // float i + k; the tail uses i % 3 for the same reason.
    for (int k = 0; k < 9; ++k) out[i + k] = op(a[i + k], sv[k % 3]);
  }
  for (; i < count; ++i) out[i] = op(a[i], sv[i % 3]);
}

// The 3x3 rotation part, written with a column stride of 3 or 4.
template <int Stride>
TAVRIN_INLINE void writeAngleAxis(float* m, float angle, float x, float y, float z) {
  double co, si;
  // Sine and cosine are taken once, in double, from the angle in radians; the float angle is
  // widened because the constant is a double.
  vecmath_detail::sinCos(angle * kDegreesToRadians, &si, &co);
  // Element (row, column) sits at column * Stride + row. With Stride 4 only the top-left 3x3 of a
  // 4x4 is written, and the fourth row and column are left to the caller.
  auto at = [m](int row, int column) -> float& { return m[column * Stride + row]; };
  int plain = -1;
  // These are exact float compares, so only the three unit axes take the short path; (2, 0, 0) or
  // (-1, 0, 0) go through the general formula.
  if (x == 1.0f && y == 0.0f && z == 0.0f) plain = 0;
  if (x == 0.0f && y == 1.0f && z == 0.0f) plain = 1;
  if (x == 0.0f && y == 0.0f && z == 1.0f) plain = 2;
  if (plain >= 0) {
    // The plain rotation about one axis: rows/columns p, q span the plane,
    // with (p, q, plain) a cyclic order so that a positive angle turns p to q.
    int p = (plain + 1) % 3;
    // For plain = 2 (the z axis), p = 0 and q = 1, giving (0,0) = (1,1) = cos, (1,0) = sin and
    // (0,1) = -sin. For plain = 1, p = 2 and q = 0, so (0,2) = sin and (2,0) = -sin.
    int q = (plain + 2) % 3;
    at(plain, plain) = 1.0f;
    // The chained assignment zeros the four entries that share a row or column with the axis.
    at(plain, p) = at(plain, q) = at(p, plain) = at(q, plain) = 0.0f;
    at(p, p) = static_cast<float>(co);
    at(q, q) = static_cast<float>(co);
    at(q, p) = static_cast<float>(si);
    at(p, q) = static_cast<float>(-si);
    return;
  }
  // The general path works in double and rounds each entry to float once, at the end.
  double ax = x, ay = y, az = z;
  // length3 is called directly rather than through the active table. A zero axis makes every
  // component 0/0, so all nine entries come out NaN.
  float length = vecmath_std::length3(x, y, z);
  // A length of exactly 1.0f skips the divisions, so an axis that is already unit length is used
  // as given.
  if (length != 1.0f) {
    ax /= length;
    ay /= length;
    az /= length;
  }
  double t = 1.0 - co;
  // The entries follow the axis-angle matrix t·a·aT + cos·I + sin·[a]x. For the axis (0, 0, 1)
  // they reduce to the same values as the plain z path above.
  at(0, 0) = static_cast<float>(t * ax * ax + co);
  at(1, 1) = static_cast<float>(t * ay * ay + co);
  at(2, 2) = static_cast<float>(t * az * az + co);
  at(1, 0) = static_cast<float>(t * ax * ay + si * az);
  at(0, 1) = static_cast<float>(t * ax * ay - si * az);
  at(2, 0) = static_cast<float>(t * ax * az - si * ay);
  at(0, 2) = static_cast<float>(t * ax * az + si * ay);
  at(2, 1) = static_cast<float>(t * ay * az + si * ax);
  at(1, 2) = static_cast<float>(t * ay * az - si * ax);
}

// Rx(x)*Ry(y)*Rz(z), written with a column stride of 3 or 4.
template <int Stride>
TAVRIN_INLINE void writeEuler(float* m, float x, float y, float z) {
  double sines[2], cosines[2], cz, sz;
  // The x pair is read from index 0 and the y pair from index 1; z is taken by a separate call.
  vecmath_detail::sinCos2(x * kDegreesToRadians, y * kDegreesToRadians, sines, cosines);
  vecmath_detail::sinCos(z * kDegreesToRadians, &sz, &cz);
  double sx = sines[0], cx = cosines[0], sy = sines[1], cy = cosines[1];
  auto at = [m](int row, int column) -> float& { return m[column * Stride + row]; };
  // These are the entries of Rx*Ry*Rz in column-major order. With x = y = 0 and z = 90 they reduce
  // to Rz: (0,1) = -1, (1,0) = 1, and (0,0), (1,1) near 0.
  at(0, 0) = static_cast<float>(cy * cz);
  at(0, 1) = static_cast<float>(-cy * sz);
  at(0, 2) = static_cast<float>(sy);
  at(1, 0) = static_cast<float>(cx * sz + sx * sy * cz);
  at(1, 1) = static_cast<float>(cx * cz - sx * sy * sz);
  at(1, 2) = static_cast<float>(-sx * cy);
  at(2, 0) = static_cast<float>(sx * sz - cx * sy * cz);
  at(2, 1) = static_cast<float>(sx * cz + cx * sy * sz);
  at(2, 2) = static_cast<float>(cx * cy);
}

// The homogeneous row and column of a 4x4 rotation: (0, 0, 0, 1).
void clearHomogeneous(float* m) {
  // Indices 3, 7 and 11 are row 3 of the first three columns, and 12 to 14 are the top of the
  // fourth. The writers fill only the other nine entries, so together all 16 are set.
  m[3] = m[7] = m[11] = 0.0f;
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

// m = m*r for a 3x3 r, applied to the first three columns of a matrix whose
// columns are Stride apart (the fourth column of a 4x4 matrix is unchanged).
template <int Stride>
void multiplyBy3x3(float* m, const float* r) {
  // result holds the first three columns. For Stride 4 the row loop also recomputes row 3 of those
  // columns. An identity r leaves m unchanged.
  float result[3 * Stride];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < Stride; ++i) {
      result[j * Stride + i] =
          m[i] * r[j * 3] + m[Stride + i] * r[j * 3 + 1] + m[2 * Stride + i] * r[j * 3 + 2];
    }
  }
  // m is copied back only after every column is computed, so it is read in full first. The copy is
  // 3 * Stride floats, so the fourth column of a 4x4 is never touched.
  std::memcpy(m, result, sizeof result);
}

}  // namespace


namespace vecmath_std {

void mulV3V3add3_array(const float* a, const float* b, const float* s, float* out, int n) {
  // This uses the same three-phase layout of s as withVector, written out because it combines two
  // arrays with the vector. Each float is a[i] + b[i] * s[i % 3], and in the SSE loop the multiply
  // and the add are rounded separately.
  const float sv[3] = {s[0], s[1], s[2]};
  int count = n > 0 ? 3 * n : 0;
  int i = 0;
#if defined(__SSE2__)
  const __m128 s0 = _mm_setr_ps(sv[0], sv[1], sv[2], sv[0]);
  const __m128 s1 = _mm_setr_ps(sv[1], sv[2], sv[0], sv[1]);
  const __m128 s2 = _mm_setr_ps(sv[2], sv[0], sv[1], sv[2]);
  for (; i + 12 <= count; i += 12) {
    __m128 r0 = _mm_add_ps(_mm_loadu_ps(a + i), _mm_mul_ps(_mm_loadu_ps(b + i), s0));
    __m128 r1 = _mm_add_ps(_mm_loadu_ps(a + i + 4), _mm_mul_ps(_mm_loadu_ps(b + i + 4), s1));
    __m128 r2 = _mm_add_ps(_mm_loadu_ps(a + i + 8), _mm_mul_ps(_mm_loadu_ps(b + i + 8), s2));
    _mm_storeu_ps(out + i, r0);
    _mm_storeu_ps(out + i + 4, r1);
    _mm_storeu_ps(out + i + 8, r2);
  }
#endif
  for (; i + 9 <= count; i += 9) {
    for (int k = 0; k < 9; ++k) out[i + k] = a[i + k] + b[i + k] * sv[k % 3];
  }
  for (; i < count; ++i) out[i] = a[i] + b[i] * sv[i % 3];
}

// These four kernels are thin uses of pairwise, so its aliasing and count rules hold for all of
// them.
void mulV3V3_array(const float* a, const float* b, float* out, int n) {
  pairwise(a, b, out, n, Mul());
}

void addV3V3_array(const float* a, const float* b, float* out, int n) {
  pairwise(a, b, out, n, Add());
}

void subV3V3_array(const float* a, const float* b, float* out, int n) {
  pairwise(a, b, out, n, Sub());
}

void divV3V3_array(const float* a, const float* b, float* out, int n) {
  pairwise(a, b, out, n, Div());
}

// Each vector is scaled componentwise by the single vector s; the transformV3T kernel below adds t
// instead.
void transformV3S_array(const float* src, const float* s, float* dst, int n) {
  withVector(src, s, dst, n, Mul());
}

void transformV3T_array(const float* src, const float* t, float* dst, int n) {
  withVector(src, t, dst, n, Add());
}

void multiply4x4(float* out, const float* a, const float* b) {
#if defined(__SSE2__)
  const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4);
  const __m128 a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
  // column computes a times one column of b as the sum of a's four columns weighted by that
  // column's components, each broadcast to all lanes by a shuffle. A column (1, 0, 0, 0) of b
  // returns a0.
  auto column = [&](const float* bj) {
    const __m128 c = _mm_loadu_ps(bj);
    return _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(a0, _mm_shuffle_ps(c, c, _MM_SHUFFLE(0, 0, 0, 0))),
                   _mm_mul_ps(a1, _mm_shuffle_ps(c, c, _MM_SHUFFLE(1, 1, 1, 1)))),
        _mm_add_ps(_mm_mul_ps(a2, _mm_shuffle_ps(c, c, _MM_SHUFFLE(2, 2, 2, 2))),
                   _mm_mul_ps(a3, _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 3)))));
  };
  // Every input is read before the first store, so out may be a or b.
  const __m128 r0 = column(b), r1 = column(b + 4), r2 = column(b + 8), r3 = column(b + 12);
  _mm_storeu_ps(out, r0);
  _mm_storeu_ps(out + 4, r1);
  _mm_storeu_ps(out + 8, r2);
  _mm_storeu_ps(out + 12, r3);
#else
  // This path sums left to right, while the SSE path adds two pairs, so the two builds may differ
  // in the last bit. The temporary lets out alias a or b.
  float result[16];
  for (int j = 0; j < 4; ++j) {
    const float* column = b + j * 4;
    for (int i = 0; i < 4; ++i) {
      result[j * 4 + i] =
          a[i] * column[0] + a[4 + i] * column[1] + a[8 + i] * column[2] + a[12 + i] * column[3];
    }
  }
  std::memcpy(out, result, sizeof result);
#endif
}

void multiply4x4V3_array(const float* src, float* dst, int count, int srcStride, int dstStride,
                         const float* m, bool isPoint) {
  // Strides are in bytes, so vectors may sit inside larger records; a stride of 12 means tightly
  // packed floats.
  const char* from = reinterpret_cast<const char*>(src);
  char* to = reinterpret_cast<char*>(dst);
#if defined(__SSE2__)
  const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8);
  // For a direction, the translation column is replaced by zeros rather than loaded.
  const __m128 c3 = isPoint ? _mm_loadu_ps(m + 12) : _mm_setzero_ps();
  for (int k = 0; k < count; ++k) {
    // The product is taken in ptrdiff_t so that a large k * stride does not overflow int.
    const float* p = reinterpret_cast<const float*>(from + static_cast<ptrdiff_t>(k) * srcStride);
    float* q = reinterpret_cast<float*>(to + static_cast<ptrdiff_t>(k) * dstStride);
    __m128 r = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(p[0])), _mm_mul_ps(c1, _mm_set1_ps(p[1]))),
                   _mm_mul_ps(c2, _mm_set1_ps(p[2]))),
        c3);
    // All four lanes are divided by lane 3 (w'); only the first three are stored.
    r = _mm_div_ps(r, _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3)));
    // Lanes 0 and 1 go out as one 8-byte store, and lane 2 goes out via movehl and a single-float
    // store. Exactly three floats are written, so the float after each output vector is untouched.
    _mm_storel_pi(reinterpret_cast<__m64*>(q), r);
    _mm_store_ss(q + 2, _mm_movehl_ps(r, r));
  }
#else
  for (int k = 0; k < count; ++k) {
    const float* p = reinterpret_cast<const float*>(from + static_cast<ptrdiff_t>(k) * srcStride);
    float* q = reinterpret_cast<float*>(to + static_cast<ptrdiff_t>(k) * dstStride);
    float v[3] = {p[0], p[1], p[2]};
    // The unqualified name calls vecmath_std::multiply4x4V3 directly, not through the table. p is
    // copied into v first, so src and dst may be the same array.
    multiply4x4V3(v, m, isPoint);
    q[0] = v[0];
    q[1] = v[1];
    q[2] = v[2];
  }
#endif
}

void multiply4x4Quat(float* out, const float* m, const float* q) {
  float x = q[0], y = q[1], z = q[2], w = q[3];
  // r is the rotation matrix of q in column-major order; q = (0, 0, 0, 1) gives the identity, so
  // out equals m.
  const float r[9] = {
      1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w),        2.0f * (x * z - y * w),
      2.0f * (x * y - z * w),        1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w),
      2.0f * (x * z + y * w),        2.0f * (y * z - x * w),        1.0f - 2.0f * (x * x + y * y),
  };
  float result[16];
  // m is const and out may be another array, so the work happens on a copy. The copy's fourth
  // column is carried over from m unchanged.
  std::memcpy(result, m, sizeof result);
  multiplyBy3x3<4>(result, r);
  std::memcpy(out, result, sizeof result);
}

void orthogonalize3V3(const float* u, float* v, float* w) {
  // v loses its component along u, a step that assumes u has unit length.
  float uv = dot3(u, v);
  for (int i = 0; i < 3; ++i) v[i] -= uv * u[i];
  float uw = dot3(u, w);
  for (int i = 0; i < 3; ++i) w[i] -= uw * u[i];
  // This uses the updated v and w, and dividing by |v|² stands in for normalising v. If v was
  // parallel to u it is now zero, this is 0/0, and w becomes NaN.
  float vw = dot3(v, w) / dot3(v, v);
  for (int i = 0; i < 3; ++i) w[i] -= vw * v[i];
}

void multiply4x4V4(float* v, const float* m) {
  // The components are copied out first because v is overwritten inside the loop.
  float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int i = 0; i < 4; ++i) v[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i] * w;
}

void multiply4x4V3(float* v, const float* m, bool isPoint) {
  float x = v[0], y = v[1], z = v[2];
  float r[4];
  for (int i = 0; i < 4; ++i) {
    // isPoint picks w = 1 (translation added) or w = 0, and r[3] is the resulting w'. For a finite
    // point and a bottom row of (0, 0, 0, 1), w' is exactly 1, so x', y' and z' stay unchanged.
    r[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + (isPoint ? m[12 + i] : 0.0f);
  }
  v[0] = r[0] / r[3];
  v[1] = r[1] / r[3];
  v[2] = r[2] / r[3];
}

void multiply3x3V3(float* v, const float* m) {
  float x = v[0], y = v[1], z = v[2];
  for (int i = 0; i < 3; ++i) v[i] = m[i] * x + m[3 + i] * y + m[6 + i] * z;
}

float determinant3x3(const float* m) {
  // This is the expansion along the first row (m[0], m[3], m[6]); the identity gives 1.
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

void multiply3x3(float* out, const float* a, const float* b) {
  // The result temporary lets out alias a or b.
  float result[9];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      result[j * 3 + i] = a[i] * b[j * 3] + a[3 + i] * b[j * 3 + 1] + a[6 + i] * b[j * 3 + 2];
    }
  }
  std::memcpy(out, result, sizeof result);
}

void cross3(float* out, const float* a, const float* b) {
  // All three components are computed before any store, so out may alias a or b. For example, a =
  // (1, 0, 0) and b = (0, 1, 0) give (0, 0, 1).
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

float dot3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float length3(float x, float y, float z) {
  // There is no scaling: squares overflow to infinity once a component passes about 1.8e19, and
  // they lose precision below about 1e-19.
  return std::sqrt(x * x + y * y + z * z);
}

void normalize3(float* v) {
  float length = length3(v[0], v[1], v[2]);
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
}

TAVRIN_ROTATION_CLONES void createRot4x4_angleaxis(float* m, float angle, float x, float y, float z) {
  // clearHomogeneous and the writer touch disjoint entries, so the order of the two calls does not
  // matter.
  clearHomogeneous(m);
  writeAngleAxis<4>(m, angle, x, y, z);
}

TAVRIN_ROTATION_CLONES void createRot4x4_euler(float* m, float x, float y, float z) {
  clearHomogeneous(m);
  writeEuler<4>(m, x, y, z);
}

TAVRIN_ROTATION_CLONES void createRot3x3_angleaxis(float* m, float angle, float x, float y, float z) {
  writeAngleAxis<3>(m, angle, x, y, z);
}

TAVRIN_ROTATION_CLONES void createRot3x3_euler(float* m, float x, float y, float z) {
  writeEuler<3>(m, x, y, z);
}

void transpose4x4(float* out, const float* in) {
  // Writing through a temporary allows out == in.
  float result[16];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) result[i * 4 + j] = in[j * 4 + i];
  }
  std::memcpy(out, result, sizeof result);
}

void transpose3x3(float* out, const float* in) {
  float result[9];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) result[i * 3 + j] = in[j * 3 + i];
  }
  std::memcpy(out, result, sizeof result);
}

int invert3x3(float* out, const float* in) {
  // a<row><column>
  float a00 = in[0], a10 = in[1], a20 = in[2];
  float a01 = in[3], a11 = in[4], a21 = in[5];
  float a02 = in[6], a12 = in[7], a22 = in[8];
  // c00, c01 and c02 are the cofactors of the first column. They give the determinant by expansion
  // along that column and are reused as the inverse's first row (indices 0, 3, 6).
  float c00 = a11 * a22 - a21 * a12;
  float c01 = a21 * a02 - a01 * a22;
  float c02 = a01 * a12 - a11 * a02;
  float det = a00 * c00 + a10 * c01 + a20 * c02;
  // Only an exact zero fails, and it fails before out is written; a nearly singular matrix returns
  // 1 with very large entries.
  if (det == 0.0f) return 0;
  float r = 1.0f / det;
  float result[9] = {
      c00 * r, (a20 * a12 - a10 * a22) * r, (a10 * a21 - a20 * a11) * r,
      c01 * r, (a00 * a22 - a20 * a02) * r, (a20 * a01 - a00 * a21) * r,
      c02 * r, (a10 * a02 - a00 * a12) * r, (a00 * a11 - a10 * a01) * r,
  };
  std::memcpy(out, result, sizeof result);
  return 1;
}

int invert4x4(float* out, const float* in) {
  // a<row><column>; the 2x2 minors of the top two and the bottom two rows.
  float a00 = in[0], a10 = in[1], a20 = in[2], a30 = in[3];
  float a01 = in[4], a11 = in[5], a21 = in[6], a31 = in[7];
  float a02 = in[8], a12 = in[9], a22 = in[10], a32 = in[11];
  float a03 = in[12], a13 = in[13], a23 = in[14], a33 = in[15];
  // s0..s5 are the 2x2 minors of rows 0 and 1, and c0..c5 those of rows 2 and 3. The determinant
  // is their Laplace expansion, and the adjugate below is built from the same twelve values.
  float s0 = a00 * a11 - a10 * a01;
  float s1 = a00 * a12 - a10 * a02;
  float s2 = a00 * a13 - a10 * a03;
  float s3 = a01 * a12 - a11 * a02;
  float s4 = a01 * a13 - a11 * a03;
  float s5 = a02 * a13 - a12 * a03;
  float c5 = a22 * a33 - a32 * a23;
  float c4 = a21 * a33 - a31 * a23;
  float c3 = a21 * a32 - a31 * a22;
  float c2 = a20 * a33 - a30 * a23;
  float c1 = a20 * a32 - a30 * a22;
  float c0 = a20 * a31 - a30 * a21;
  float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // The rule matches the 3x3 inverse: only an exact zero fails, and out stays untouched.
  if (det == 0.0f) return 0;
  float r = 1.0f / det;
  float result[16] = {
      (a11 * c5 - a12 * c4 + a13 * c3) * r,   // (0,0)
      (-a10 * c5 + a12 * c2 - a13 * c1) * r,  // (1,0)
      (a10 * c4 - a11 * c2 + a13 * c0) * r,   // (2,0)
      (-a10 * c3 + a11 * c1 - a12 * c0) * r,  // (3,0)
      (-a01 * c5 + a02 * c4 - a03 * c3) * r,  // (0,1)
      (a00 * c5 - a02 * c2 + a03 * c1) * r,   // (1,1)
      (-a00 * c4 + a01 * c2 - a03 * c0) * r,  // (2,1)
      (a00 * c3 - a01 * c1 + a02 * c0) * r,   // (3,1)
      (a31 * s5 - a32 * s4 + a33 * s3) * r,   // (0,2)
      (-a30 * s5 + a32 * s2 - a33 * s1) * r,  // (1,2)
      (a30 * s4 - a31 * s2 + a33 * s0) * r,   // (2,2)
      (-a30 * s3 + a31 * s1 - a32 * s0) * r,  // (3,2)
      (-a21 * s5 + a22 * s4 - a23 * s3) * r,  // (0,3)
      (a20 * s5 - a22 * s2 + a23 * s1) * r,   // (1,3)
      (-a20 * s4 + a21 * s2 - a23 * s0) * r,  // (2,3)
      (a20 * s3 - a21 * s1 + a22 * s0) * r,   // (3,3)
  };
  std::memcpy(out, result, sizeof result);
  return 1;
}

TAVRIN_ROTATION_CLONES void rotate4x4_euler(float* m, float x, float y, float z) {
  // The rotation is built as a separate 3x3 and multiplied on the right, so it acts on vectors
  // before m's existing transform; in a 4x4 the translation column stays as it was.
  float r[9];
  writeEuler<3>(r, x, y, z);
  multiplyBy3x3<4>(m, r);
}

TAVRIN_ROTATION_CLONES void rotate3x3_euler(float* m, float x, float y, float z) {
  float r[9];
  writeEuler<3>(r, x, y, z);
  multiplyBy3x3<3>(m, r);
}

TAVRIN_ROTATION_CLONES void rotate4x4_angleaxis(float* m, float angle, float x, float y, float z) {
  float r[9];
  writeAngleAxis<3>(r, angle, x, y, z);
  multiplyBy3x3<4>(m, r);
}

TAVRIN_ROTATION_CLONES void rotate3x3_angleaxis(float* m, float angle, float x, float y, float z) {
  float r[9];
  writeAngleAxis<3>(r, angle, x, y, z);
  multiplyBy3x3<3>(m, r);
}

}  // namespace vecmath_std
