#pragma once

// The vector and matrix kernels. Every kernel sits in one slot of the global
// table `vecmath`, filled at load with the set that suits the processor; the
// free functions below call through it, so the processor check is paid once
// and each call is one indirect call.
//
// Conventions: 32-bit floats; matrices column-major (element (i, j) of a 4x4
// matrix at j*4+i, of a 3x3 at j*3+i); column vectors transformed as M*v;
// multiply(out, a, b) is out = a*b; angles in degrees; right-handed
// rotations; Euler (x, y, z) is Rx*Ry*Rz. Kernels do not check pointers or
// counts. The array kernels work on tightly packed 3-float vectors; "n"
// counts vectors. Sources and results may be the same array unless noted.

#include <cstdint>

struct VecmathTable {
  // 0: out[i] = a[i] + b[i]*s, s one 3-vector, componentwise
  void (*mulV3V3add3_array)(const float* a, const float* b, const float* s, float* out, int n);
  // 1..4: out[i] = a[i] op b[i], componentwise
  void (*mulV3V3_array)(const float* a, const float* b, float* out, int n);
  void (*addV3V3_array)(const float* a, const float* b, float* out, int n);
  void (*subV3V3_array)(const float* a, const float* b, float* out, int n);
  void (*divV3V3_array)(const float* a, const float* b, float* out, int n);
  // 5: dst[i] = src[i]*s; 6: dst[i] = src[i] + t
  void (*transformV3S_array)(const float* src, const float* s, float* dst, int n);
  void (*transformV3T_array)(const float* src, const float* t, float* dst, int n);
  // 7: out = a*b; out may alias a or b
  void (*multiply4x4)(float* out, const float* a, const float* b);
  // 8: per vector, copy three floats from src to dst, then apply slot 12 to
  // dst; strides in bytes
  void (*multiply4x4V3_array)(const float* src, float* dst, int count, int srcStride, int dstStride,
                              const float* m, bool isPoint);
  // 9: out = m*R(q), q = (x, y, z, w) a unit quaternion; out may alias m
  void (*multiply4x4Quat)(float* out, const float* m, const float* q);
  // 10: Gram-Schmidt against unit u; v is not normalised
  void (*orthogonalize3V3)(const float* u, float* v, float* w);
  // 11: v = m*v for a 4-vector
  void (*multiply4x4V4)(float* v, const float* m);
  // 12: v = (x'/w', y'/w', z'/w') of m*(x, y, z, isPoint ? 1 : 0)
  void (*multiply4x4V3)(float* v, const float* m, bool isPoint);
  // 13: v = m*v
  void (*multiply3x3V3)(float* v, const float* m);
  // 14
  float (*determinant3x3)(const float* m);
  // 15: out = a*b; out may alias a or b
  void (*multiply3x3)(float* out, const float* a, const float* b);
  // 16: out = a x b; out may alias a or b
  void (*cross3)(float* out, const float* a, const float* b);
  // 17, 18
  float (*dot3)(const float* a, const float* b);
  float (*length3)(float x, float y, float z);
  // 19: v /= |v|, no guard against zero length
  void (*normalize3)(float* v);
  // 20..23: rotation matrices, angles in degrees
  void (*createRot4x4_angleaxis)(float* m, float angle, float x, float y, float z);
  void (*createRot4x4_euler)(float* m, float x, float y, float z);
  void (*createRot3x3_angleaxis)(float* m, float angle, float x, float y, float z);
  void (*createRot3x3_euler)(float* m, float x, float y, float z);
  // 24, 25: out = in transposed; in place allowed
  void (*transpose4x4)(float* out, const float* in);
  void (*transpose3x3)(float* out, const float* in);
  // 26, 27: out = in inverted by cofactors; 0 with out unchanged when the
  // determinant is exactly 0, else 1; in place allowed
  int (*invert3x3)(float* out, const float* in);
  int (*invert4x4)(float* out, const float* in);
  // 28..31: m = m*R
  void (*rotate4x4_euler)(float* m, float x, float y, float z);
  void (*rotate3x3_euler)(float* m, float x, float y, float z);
  void (*rotate4x4_angleaxis)(float* m, float angle, float x, float y, float z);
  void (*rotate3x3_angleaxis)(float* m, float angle, float x, float y, float z);
};

constexpr int kVecmathSlots = 32;
static_assert(sizeof(VecmathTable) == kVecmathSlots * sizeof(void (*)()),
              "the kernel table is 32 function pointers");

// The active table. It holds the standard set from static initialisation on,
// so code running before the load hook (or without a VM) may call kernels.
extern VecmathTable vecmath;
// The two sets. Off ARM the NEON set is the standard one under another name.
extern const VecmathTable vecmath_neon;
extern const VecmathTable vecmath_noneon;

// Chooses the set for a processor: NEON for the 32-bit ARM family with the
// NEON feature bit (4), standard otherwise.
const VecmathTable& vecmath_choose(int cpuFamily, uint64_t cpuFeatures);
// Asks the processor, fills `vecmath` with the chosen set and logs its name.
// Answers true when the NEON set was chosen. Run once by the load hook.
bool vecmath_init();

// The kernels, each through its slot.
inline void vecmath_mulV3V3add3_array(const float* a, const float* b, const float* s, float* out,
                                      int n) {
  vecmath.mulV3V3add3_array(a, b, s, out, n);
}
inline void vecmath_mulV3V3_array(const float* a, const float* b, float* out, int n) {
  vecmath.mulV3V3_array(a, b, out, n);
}
inline void vecmath_addV3V3_array(const float* a, const float* b, float* out, int n) {
  vecmath.addV3V3_array(a, b, out, n);
}
inline void vecmath_subV3V3_array(const float* a, const float* b, float* out, int n) {
  vecmath.subV3V3_array(a, b, out, n);
}
inline void vecmath_divV3V3_array(const float* a, const float* b, float* out, int n) {
  vecmath.divV3V3_array(a, b, out, n);
}
inline void vecmath_transformV3S_array(const float* src, const float* s, float* dst, int n) {
  vecmath.transformV3S_array(src, s, dst, n);
}
inline void vecmath_transformV3T_array(const float* src, const float* t, float* dst, int n) {
  vecmath.transformV3T_array(src, t, dst, n);
}
inline void vecmath_multiply4x4(float* out, const float* a, const float* b) {
  vecmath.multiply4x4(out, a, b);
}
inline void vecmath_multiply4x4V3_array(const float* src, float* dst, int count, int srcStride,
                                        int dstStride, const float* m, bool isPoint) {
  vecmath.multiply4x4V3_array(src, dst, count, srcStride, dstStride, m, isPoint);
}
inline void vecmath_multiply4x4Quat(float* out, const float* m, const float* q) {
  vecmath.multiply4x4Quat(out, m, q);
}
inline void vecmath_orthogonalize3V3(const float* u, float* v, float* w) {
  vecmath.orthogonalize3V3(u, v, w);
}
inline void vecmath_multiply4x4V4(float* v, const float* m) {
  vecmath.multiply4x4V4(v, m);
}
inline void vecmath_multiply4x4V3(float* v, const float* m, bool isPoint) {
  vecmath.multiply4x4V3(v, m, isPoint);
}
inline void vecmath_multiply3x3V3(float* v, const float* m) {
  vecmath.multiply3x3V3(v, m);
}
inline float vecmath_determinant3x3(const float* m) {
  return vecmath.determinant3x3(m);
}
inline void vecmath_multiply3x3(float* out, const float* a, const float* b) {
  vecmath.multiply3x3(out, a, b);
}
inline void vecmath_cross3(float* out, const float* a, const float* b) {
  vecmath.cross3(out, a, b);
}
inline float vecmath_dot3(const float* a, const float* b) {
  return vecmath.dot3(a, b);
}
inline float vecmath_length3(float x, float y, float z) {
  return vecmath.length3(x, y, z);
}
inline void vecmath_normalize3(float* v) {
  vecmath.normalize3(v);
}
inline void vecmath_createRot4x4_angleaxis(float* m, float angle, float x, float y, float z) {
  vecmath.createRot4x4_angleaxis(m, angle, x, y, z);
}
inline void vecmath_createRot4x4_euler(float* m, float x, float y, float z) {
  vecmath.createRot4x4_euler(m, x, y, z);
}
inline void vecmath_createRot3x3_angleaxis(float* m, float angle, float x, float y, float z) {
  vecmath.createRot3x3_angleaxis(m, angle, x, y, z);
}
inline void vecmath_createRot3x3_euler(float* m, float x, float y, float z) {
  vecmath.createRot3x3_euler(m, x, y, z);
}
inline void vecmath_transpose4x4(float* out, const float* in) {
  vecmath.transpose4x4(out, in);
}
inline void vecmath_transpose3x3(float* out, const float* in) {
  vecmath.transpose3x3(out, in);
}
inline int vecmath_invert3x3(float* out, const float* in) {
  return vecmath.invert3x3(out, in);
}
inline int vecmath_invert4x4(float* out, const float* in) {
  return vecmath.invert4x4(out, in);
}
inline void vecmath_rotate4x4_euler(float* m, float x, float y, float z) {
  vecmath.rotate4x4_euler(m, x, y, z);
}
inline void vecmath_rotate3x3_euler(float* m, float x, float y, float z) {
  vecmath.rotate3x3_euler(m, x, y, z);
}
inline void vecmath_rotate4x4_angleaxis(float* m, float angle, float x, float y, float z) {
  vecmath.rotate4x4_angleaxis(m, angle, x, y, z);
}
inline void vecmath_rotate3x3_angleaxis(float* m, float angle, float x, float y, float z) {
  vecmath.rotate3x3_angleaxis(m, angle, x, y, z);
}
