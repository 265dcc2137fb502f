/*
 * Declares the standard kernels of namespace vecmath_std and gathers them into kVecmathStandard,
 * the constant table that both vecmath and vecmath_noneon are copied from. The table is built by
 * aggregate initialisation, which fills fields by position, so its list must follow the field
 * order of VecmathTable exactly. Many slots share a signature, such as the four pairwise kernels,
 * the two transposes and the two inverts. A misplaced entry among them would still compile and
 * would quietly call the wrong kernel.
 */
#pragma once

// The standard kernel set, shared by both tables: the NEON set replaces only
// the slots it does better and uses these for the rest. Internal to the
// kernel sources.

#include "math/vecmath.h"

namespace vecmath_std {

// Each declaration has exactly the pointer type of its slot, so the table below can take the
// addresses without casts.
void mulV3V3add3_array(const float* a, const float* b, const float* s, float* out, int n);
void mulV3V3_array(const float* a, const float* b, float* out, int n);
void addV3V3_array(const float* a, const float* b, float* out, int n);
void subV3V3_array(const float* a, const float* b, float* out, int n);
void divV3V3_array(const float* a, const float* b, float* out, int n);
void transformV3S_array(const float* src, const float* s, float* dst, int n);
void transformV3T_array(const float* src, const float* t, float* dst, int n);
void multiply4x4(float* out, const float* a, const float* b);
// Unlike n in the array kernels above, both strides count bytes, not floats or vectors.
void multiply4x4V3_array(const float* src, float* dst, int count, int srcStride, int dstStride,
                         const float* m, bool isPoint);
void multiply4x4Quat(float* out, const float* m, const float* q);
void orthogonalize3V3(const float* u, float* v, float* w);
void multiply4x4V4(float* v, const float* m);
void multiply4x4V3(float* v, const float* m, bool isPoint);
void multiply3x3V3(float* v, const float* m);
float determinant3x3(const float* m);
void multiply3x3(float* out, const float* a, const float* b);
void cross3(float* out, const float* a, const float* b);
float dot3(const float* a, const float* b);
float length3(float x, float y, float z);
void normalize3(float* v);
void createRot4x4_angleaxis(float* m, float angle, float x, float y, float z);
void createRot4x4_euler(float* m, float x, float y, float z);
void createRot3x3_angleaxis(float* m, float angle, float x, float y, float z);
void createRot3x3_euler(float* m, float x, float y, float z);
void transpose4x4(float* out, const float* in);
void transpose3x3(float* out, const float* in);
int invert3x3(float* out, const float* in);
int invert4x4(float* out, const float* in);
// These four post-multiply an existing matrix, whereas the createRot kernels above overwrite every
// entry of m.
void rotate4x4_euler(float* m, float x, float y, float z);
void rotate3x3_euler(float* m, float x, float y, float z);
void rotate4x4_angleaxis(float* m, float angle, float x, float y, float z);
void rotate3x3_angleaxis(float* m, float angle, float x, float y, float z);

}  // namespace vecmath_std

// In slot order; a constant, so tables made from it are filled before any
// code runs.
inline constexpr VecmathTable kVecmathStandard = {
    vecmath_std::mulV3V3add3_array,
    vecmath_std::mulV3V3_array,
    vecmath_std::addV3V3_array,
    vecmath_std::subV3V3_array,
    vecmath_std::divV3V3_array,
    vecmath_std::transformV3S_array,
    vecmath_std::transformV3T_array,
    vecmath_std::multiply4x4,
    vecmath_std::multiply4x4V3_array,
    vecmath_std::multiply4x4Quat,
    vecmath_std::orthogonalize3V3,
    vecmath_std::multiply4x4V4,
    vecmath_std::multiply4x4V3,
    vecmath_std::multiply3x3V3,
    vecmath_std::determinant3x3,
    vecmath_std::multiply3x3,
    vecmath_std::cross3,
    vecmath_std::dot3,
    vecmath_std::length3,
    vecmath_std::normalize3,
    vecmath_std::createRot4x4_angleaxis,
    vecmath_std::createRot4x4_euler,
    vecmath_std::createRot3x3_angleaxis,
    vecmath_std::createRot3x3_euler,
    vecmath_std::transpose4x4,
    vecmath_std::transpose3x3,
    vecmath_std::invert3x3,
    vecmath_std::invert4x4,
    vecmath_std::rotate4x4_euler,
    vecmath_std::rotate3x3_euler,
    vecmath_std::rotate4x4_angleaxis,
    vecmath_std::rotate3x3_angleaxis,
};
