#include "math/vecmath.h"
#include "math/vecmathStandard.h"

#if defined(__ARM_NEON)

#include <arm_neon.h>

#include <cstddef>

// The NEON set: three slots use the vector unit; the others are the standard
// set's code built for the same processor.
namespace {

// Four vectors per step: the de-interleaving load puts x, y and z of four
// vectors in one register each, so s is one lane-broadcast per component.
void mulV3V3add3_array(const float* a, const float* b, const float* s, float* out, int n) {
  const float sx = s[0], sy = s[1], sz = s[2];
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    float32x4x3_t va = vld3q_f32(a + 3 * i);
    float32x4x3_t vb = vld3q_f32(b + 3 * i);
    va.val[0] = vmlaq_n_f32(va.val[0], vb.val[0], sx);
    va.val[1] = vmlaq_n_f32(va.val[1], vb.val[1], sy);
    va.val[2] = vmlaq_n_f32(va.val[2], vb.val[2], sz);
    vst3q_f32(out + 3 * i, va);
  }
  for (; i < n; ++i) {
    out[3 * i] = a[3 * i] + b[3 * i] * sx;
    out[3 * i + 1] = a[3 * i + 1] + b[3 * i + 1] * sy;
    out[3 * i + 2] = a[3 * i + 2] + b[3 * i + 2] * sz;
  }
}

// Both matrices whole in registers; each result column is the columns of a
// weighted by one column of b.
void multiply4x4(float* out, const float* a, const float* b) {
  const float32x4_t a0 = vld1q_f32(a), a1 = vld1q_f32(a + 4);
  const float32x4_t a2 = vld1q_f32(a + 8), a3 = vld1q_f32(a + 12);
  const float32x4_t b0 = vld1q_f32(b), b1 = vld1q_f32(b + 4);
  const float32x4_t b2 = vld1q_f32(b + 8), b3 = vld1q_f32(b + 12);
  float32x4_t r[4];
  const float32x4_t columns[4] = {b0, b1, b2, b3};
  for (int j = 0; j < 4; ++j) {
    const float32x2_t low = vget_low_f32(columns[j]), high = vget_high_f32(columns[j]);
    float32x4_t sum = vmulq_lane_f32(a0, low, 0);
    sum = vmlaq_lane_f32(sum, a1, low, 1);
    sum = vmlaq_lane_f32(sum, a2, high, 0);
    r[j] = vmlaq_lane_f32(sum, a3, high, 1);
  }
  // All inputs are in registers before the first store, so out may be a or b.
  vst1q_f32(out, r[0]);
  vst1q_f32(out + 4, r[1]);
  vst1q_f32(out + 8, r[2]);
  vst1q_f32(out + 12, r[3]);
}

// The matrix stays in registers across the loop. 1/w starts from the
// reciprocal estimate; two Newton-Raphson steps bring it to float precision
// (the bare estimate is off by up to 1/256, which would, for example, scale
// every point under an affine matrix by 0.998).
void multiply4x4V3_array(const float* src, float* dst, int count, int srcStride, int dstStride,
                         const float* m, bool isPoint) {
  const float32x4_t c0 = vld1q_f32(m), c1 = vld1q_f32(m + 4), c2 = vld1q_f32(m + 8);
  const float32x4_t c3 = isPoint ? vld1q_f32(m + 12) : vdupq_n_f32(0.0f);
  const char* from = reinterpret_cast<const char*>(src);
  char* to = reinterpret_cast<char*>(dst);
  for (int k = 0; k < count; ++k) {
    const float* p = reinterpret_cast<const float*>(from + static_cast<ptrdiff_t>(k) * srcStride);
    float* q = reinterpret_cast<float*>(to + static_cast<ptrdiff_t>(k) * dstStride);
    float32x4_t r = vmulq_n_f32(c0, p[0]);
    r = vmlaq_n_f32(r, c1, p[1]);
    r = vmlaq_n_f32(r, c2, p[2]);
    r = vaddq_f32(r, c3);
    float32x2_t w = vdup_lane_f32(vget_high_f32(r), 1);
    float32x2_t inverse = vrecpe_f32(w);
    inverse = vmul_f32(inverse, vrecps_f32(w, inverse));
    inverse = vmul_f32(inverse, vrecps_f32(w, inverse));
    float32x4_t v = vmulq_lane_f32(r, inverse, 0);
    vst1_f32(q, vget_low_f32(v));
    vst1q_lane_f32(q + 2, v, 2);
  }
}

}  // namespace

namespace {
constexpr VecmathTable neonSet() {
  VecmathTable table = kVecmathStandard;
  table.mulV3V3add3_array = mulV3V3add3_array;
  table.multiply4x4 = multiply4x4;
  table.multiply4x4V3_array = multiply4x4V3_array;
  return table;
}
}  // namespace

const VecmathTable vecmath_neon = neonSet();

#else

// No vector unit to use: the NEON set is the standard set. The selection
// never picks it off ARM.
const VecmathTable vecmath_neon = kVecmathStandard;

#endif
