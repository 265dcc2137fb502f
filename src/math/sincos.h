#pragma once

// Sine and cosine in double precision for the rotation kernels. Arguments up
// to 2^20 radians are reduced by pi/2 in two parts (the first exact for every
// quadrant count below 2^20) and evaluated with minimax polynomials on
// [-pi/4, pi/4]; the results agree with the math library's sin and cos to
// about one unit in the last place of a double, far below float precision,
// at a fraction of the cost. Larger and non-finite arguments go to the
// library. sinCos2 evaluates two arguments side by side in one register.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vecmath_detail {

constexpr double kSinCosLimit = 1048576.0;

// One evaluation on T = double (bits U = uint64_t) or on a vector of them;
// every argument within kSinCosLimit.
template <class T, class U>
inline void sinCosReduced(T x, T* sine, T* cosine) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2Hi = 1.57079632673412561417e+00;  // 33 bits of pi/2
  constexpr double kPiOver2Lo = 6.07710050650619224932e-11;  // pi/2 - kPiOver2Hi
  // Adding 1.5 * 2^52 rounds to the nearest integer k and leaves k, modulo
  // 2^51, in the low bits of the sum; no rounding or conversion instruction
  // is needed from the baseline instruction set.
  constexpr double kRound = 6755399441055744.0;
  T shifted = x * kTwoOverPi + kRound;
  U q;
  std::memcpy(&q, &shifted, sizeof q);
  T k = shifted - kRound;
  T r = (x - k * kPiOver2Hi) - k * kPiOver2Lo;
  T z = r * r;
  T z2 = z * z;
  T z4 = z2 * z2;
  // Estrin's scheme: the pairs evaluate side by side, so the chain is short.
  T sinPoly = (-1.66666666666666324348e-01 + z * 8.33333333332248946124e-03) +
              z2 * (-1.98412698298579493134e-04 + z * 2.75573137070700676789e-06) +
              z4 * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10);
  T cosPoly = (4.16666666666666019037e-02 + z * -1.38888888888741095749e-03) +
              z2 * (2.48015872894767294178e-05 + z * -2.75573143513906633035e-07) +
              z4 * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11);
  T s = r + (r * z) * sinPoly;
  T c = (1.0 - 0.5 * z) + z2 * cosPoly;
  // Quadrant k mod 4: (sin, cos) is (s, c), (c, -s), (-s, -c) or (-c, s);
  // chosen by bit masks rather than branches, which random angles mispredict.
  U sBits, cBits;
  std::memcpy(&sBits, &s, sizeof s);
  std::memcpy(&cBits, &c, sizeof c);
  U swap = (q & 1) * ~uint64_t{0};
  U sineBits = ((sBits & ~swap) | (cBits & swap)) ^ ((q & 2) << 62);
  U cosineBits = ((cBits & ~swap) | (sBits & swap)) ^ (((q + 1) & 2) << 62);
  std::memcpy(sine, &sineBits, sizeof sineBits);
  std::memcpy(cosine, &cosineBits, sizeof cosineBits);
}

inline void sinCos(double x, double* sine, double* cosine) {
  if (!(std::fabs(x) <= kSinCosLimit)) {
    *sine = std::sin(x);
    *cosine = std::cos(x);
    return;
  }
  sinCosReduced<double, uint64_t>(x, sine, cosine);
}

#if defined(__GNUC__)
typedef double DoublePair __attribute__((vector_size(16)));
typedef uint64_t BitsPair __attribute__((vector_size(16)));

inline void sinCos2(double x0, double x1, double sine[2], double cosine[2]) {
  if (!(std::fabs(x0) <= kSinCosLimit && std::fabs(x1) <= kSinCosLimit)) {
    sinCos(x0, &sine[0], &cosine[0]);
    sinCos(x1, &sine[1], &cosine[1]);
    return;
  }
  DoublePair s, c;
  sinCosReduced<DoublePair, BitsPair>(DoublePair{x0, x1}, &s, &c);
  sine[0] = s[0];
  sine[1] = s[1];
  cosine[0] = c[0];
  cosine[1] = c[1];
}
#else
inline void sinCos2(double x0, double x1, double sine[2], double cosine[2]) {
  sinCos(x0, &sine[0], &cosine[0]);
  sinCos(x1, &sine[1], &cosine[1]);
}
#endif

}  // namespace vecmath_detail
