#pragma once

// The corner kernel and derivative sum shared by simplex and flow noise.
// Float steps keep the published order and grouping: the corner falloff
// subtracts the squared offsets one after another from r^2, dot products and
// sums run left to right.
namespace simplexkernel {

// Falloff radius squared of every simplex kernel above one dimension.
constexpr float kRadius2 = 0.5f;

template <int N>
struct Corner {
  float d[N];  // offset of the point from the corner
  float g[N];  // the corner's gradient
  float t, t2, t4, dot;
};

// The corner's contribution t^4 (g.d), with gradient(g) filling the corner's
// gradient. A corner beyond the falloff (t < 0) contributes nothing, to the
// derivatives as well: its t is taken as 0, which makes t^2, t^4, the value
// and both derivative terms exactly 0 without a branch on the position.
template <int N, class Gradient>
inline float contribution(Corner<N>& c, Gradient&& gradient) {
  float t = kRadius2;
  for (int a = 0; a < N; ++a) t -= c.d[a] * c.d[a];
  t = t < 0.0f ? 0.0f : t;
  gradient(c.g);
  c.t = t;
  c.t2 = t * t;
  c.t4 = c.t2 * c.t2;
  float dot = c.g[0] * c.d[0];
  for (int a = 1; a < N; ++a) dot += c.g[a] * c.d[a];
  c.dot = dot;
  return c.t4 * dot;
}

// The value's gradient: K (-8 sum_c t_c^3 (g_c.d_c) d_c + sum_c t_c^4 g_c).
template <int N, int C>
inline void derivatives(const Corner<N> (&c)[C], float scale, float* out) {
  float temp[C];
  for (int k = 0; k < C; ++k) temp[k] = c[k].t2 * c[k].t * c[k].dot;
  for (int a = 0; a < N; ++a) {
    float d = temp[0] * c[0].d[a];
    for (int k = 1; k < C; ++k) d += temp[k] * c[k].d[a];
    d *= -8.0f;
    float g = c[0].t4 * c[0].g[a];
    for (int k = 1; k < C; ++k) g += c[k].t4 * c[k].g[a];
    d += g;
    out[a] = d * scale;
  }
}

// The value: K times the contributions summed in corner order.
template <int C>
inline float total(const float (&n)[C], float scale) {
  float sum = n[0];
  for (int k = 1; k < C; ++k) sum += n[k];
  return scale * sum;
}

// Which unit steps lead from the first corner of a 3D simplex to its second
// and third corners, by the order of the offsets x0, y0, z0: the second
// corner steps along the largest offset, the third along all but the
// smallest. Ties resolve as in the published case analysis (x0 >= y0 first,
// then y0 >= z0, then x0 >= z0).
inline void order3(float x0, float y0, float z0, int (&o1)[3], int (&o2)[3]) {
  const int xy = x0 >= y0, yz = y0 >= z0, xz = x0 >= z0;
  o1[0] = xy & xz;
  o1[1] = (1 - xy) & yz;
  o1[2] = (1 - xz) & (1 - yz);
  o2[0] = 1 - ((1 - xy) & (1 - xz));  // x is not the smallest
  o2[1] = 1 - (xy & (1 - yz));
  o2[2] = 1 - (yz & xz);
}

}  // namespace simplexkernel
