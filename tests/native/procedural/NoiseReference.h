#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Second, plain implementations of the noise functions for the tests: worked
// in double, written from the definitions (sums over cell corners, simplex
// corners found by sorting the offsets) rather than step by step as the code
// under test is. They share only the published tables.
namespace noiseref {

extern const int kPerm[256];
extern const int kGrad2[8][2];
extern const int kGrad3[16][3];
extern const int kGrad4[32][4];
extern const double kGrad3U[16][3];
extern const double kGrad3V[16][3];
extern const int kPoissonCount[256];

// The hash of a lattice corner: P[i0 + P[i1 + ... P[i_{N-1}]]] with every
// coordinate taken modulo 256.
inline int hash(const int64_t* corner, int n) {
  int h = 0;
  for (int a = n - 1; a >= 0; --a) h = kPerm[(((corner[a] % 256) + 256) % 256 + h) % 256];
  return h;
}

// The classic gradient of hash h as a vector, in n dimensions.
inline void classicGradient(int h, int n, double* g) {
  for (int a = 0; a < n; ++a) g[a] = 0.0;
  const double s0 = (h & 1) ? -1.0 : 1.0, s1 = (h & 2) ? -1.0 : 1.0, s2 = (h & 4) ? -1.0 : 1.0;
  switch (n) {
    case 1:
      g[0] = ((h & 15) & 8 ? -1.0 : 1.0) * (1 + (h & 7));
      break;
    case 2:
      if ((h & 7) < 4) {
        g[0] = s0, g[1] = 2 * s1;
      } else {
        g[1] = s0, g[0] = 2 * s1;
      }
      break;
    case 3: {
      const int k = h & 15;
      g[k < 8 ? 0 : 1] += s0;
      g[k < 4 ? 1 : (k == 12 || k == 14) ? 0 : 2] += s1;
      break;
    }
    case 4: {
      const int k = h & 31;
      g[k < 24 ? 0 : 1] += s0;
      g[k < 16 ? 1 : 2] += s1;
      g[k < 8 ? 2 : 3] += s2;
      break;
    }
  }
}

// Classic noise as the fade-weighted sum over the 2^n cell corners. With
// periods, corner indices are reduced modulo them first.
inline double classic(const double* x, int n, const int* period = nullptr) {
  static const double kScale[] = {0.188, 0.507, 0.936, 0.87};
  int64_t base[4];
  double f[4], w[4];
  for (int a = 0; a < n; ++a) {
    base[a] = static_cast<int64_t>(std::floor(x[a]));
    f[a] = x[a] - static_cast<double>(base[a]);
    w[a] = f[a] * f[a] * f[a] * (f[a] * (f[a] * 6 - 15) + 10);
  }
  double sum = 0.0;
  for (int c = 0; c < (1 << n); ++c) {
    int64_t corner[4];
    double weight = 1.0, dot = 0.0, g[4];
    for (int a = 0; a < n; ++a) {
      const int bit = (c >> a) & 1;
      corner[a] = base[a] + bit;
      if (period) corner[a] = ((corner[a] % period[a]) + period[a]) % period[a];
      weight *= bit ? w[a] : 1.0 - w[a];
    }
    classicGradient(hash(corner, n), n, g);
    for (int a = 0; a < n; ++a) dot += g[a] * (f[a] - ((c >> a) & 1));
    sum += weight * dot;
  }
  return kScale[n - 1] * sum;
}

// Gradient of simplex (or, with an angle, flow) noise at a corner hash.
inline void simplexGradient(int h, int n, const double* angle, double* g) {
  if (n == 2) {
    const double gx = kGrad2[h & 7][0], gy = kGrad2[h & 7][1];
    const double c = angle ? std::cos(*angle) : 1.0, s = angle ? std::sin(*angle) : 0.0;
    g[0] = c * gx - s * gy;
    g[1] = s * gx + c * gy;
  } else if (n == 3 && angle) {
    for (int a = 0; a < 3; ++a)
      g[a] = std::cos(*angle) * kGrad3U[h & 15][a] + std::sin(*angle) * kGrad3V[h & 15][a];
  } else if (n == 3) {
    for (int a = 0; a < 3; ++a) g[a] = kGrad3[h & 15][a];
  } else {
    for (int a = 0; a < 4; ++a) g[a] = kGrad4[h & 31][a];
  }
}

// Simplex noise in n = 2, 3, 4 dimensions: skew, find the simplex by sorting
// the offsets, and sum (0.5 - |d|^2)^4 (g.d) over its n + 1 corners.
inline double simplex(const double* x, int n, const double* angle = nullptr) {
  static const double kScale[] = {0, 0, 40, 72, 62};
  const double F = (std::sqrt(n + 1.0) - 1.0) / n;
  const double G = (1.0 - 1.0 / std::sqrt(n + 1.0)) / n;
  double s = 0.0;
  for (int a = 0; a < n; ++a) s += x[a];
  s *= F;
  int64_t cell[4];
  double t = 0.0;
  for (int a = 0; a < n; ++a) {
    cell[a] = static_cast<int64_t>(std::floor(x[a] + s));
    t += static_cast<double>(cell[a]);
  }
  t *= G;
  double x0[4];
  int order[4];
  for (int a = 0; a < n; ++a) {
    x0[a] = x[a] - (static_cast<double>(cell[a]) - t);
    order[a] = a;
  }
  std::stable_sort(order, order + n, [&](int p, int q) { return x0[p] > x0[q]; });
  double sum = 0.0;
  int offset[4] = {0, 0, 0, 0};
  for (int k = 0; k <= n; ++k) {
    if (k > 0) offset[order[k - 1]] = 1;
    double d[4], r2 = 0.0;
    int64_t corner[4];
    for (int a = 0; a < n; ++a) {
      d[a] = x0[a] - offset[a] + k * G;
      r2 += d[a] * d[a];
      corner[a] = cell[a] + offset[a];
    }
    const double w = 0.5 - r2;
    if (w <= 0.0) continue;
    double g[4], dot = 0.0;
    simplexGradient(hash(corner, n), n, angle, g);
    for (int a = 0; a < n; ++a) dot += g[a] * d[a];
    sum += w * w * w * w * dot;
  }
  return kScale[n] * sum;
}

// One-dimensional simplex noise: the two neighbouring integers, falloff 1.
inline double simplex1(double x) {
  const int64_t i = static_cast<int64_t>(std::floor(x));
  double sum = 0.0;
  for (int k = 0; k < 2; ++k) {
    const int64_t corner = i + k;
    const double d = x - static_cast<double>(corner);
    const double w = 1.0 - d * d;
    double g;
    classicGradient(hash(&corner, 1), 1, &g);
    sum += w * w * w * w * g * d;
  }
  return 0.25 * sum;
}

}  // namespace noiseref
