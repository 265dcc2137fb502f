#pragma once

// Sine and cosine in double precision for the rotation kernels. Arguments up
// to 2^20 radians are reduced by pi/2 in two parts (the first exact for every
// quadrant count below 2^20) and evaluated with minimax polynomials on
// [-pi/4, pi/4]; the results agree with the math library's sin and cos to
// about one unit in the last place of a double, far below float precision,
// at a fraction of the cost. Larger and non-finite arguments go to the
// library.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vecmath_detail {

inline void sinCos(double x, double* sine, double* cosine) {
  if (!(std::fabs(x) <= 1048576.0)) {
    *sine = std::sin(x);
    *cosine = std::cos(x);
    return;
  }
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2Hi = 1.57079632673412561417e+00;  // 33 bits of pi/2
  constexpr double kPiOver2Lo = 6.07710050650619224932e-11;  // pi/2 - kPiOver2Hi
  // Rounded to the nearest integer by adding and taking away 1.5 * 2^52
  // (no rounding instruction in the baseline instruction set).
  constexpr double kRound = 6755399441055744.0;
  double k = (x * kTwoOverPi + kRound) - kRound;
  double r = (x - k * kPiOver2Hi) - k * kPiOver2Lo;
  double z = r * r;
  double s = r + r * z *
                     (-1.66666666666666324348e-01 +
                      z * (8.33333333332248946124e-03 +
                           z * (-1.98412698298579493134e-04 +
                                z * (2.75573137070700676789e-06 +
                                     z * (-2.50507602534068634195e-08 +
                                          z * 1.58969099521155010221e-10)))));
  double c = 1.0 - 0.5 * z +
             z * z *
                 (4.16666666666666019037e-02 +
                  z * (-1.38888888888741095749e-03 +
                       z * (2.48015872894767294178e-05 +
                            z * (-2.75573143513906633035e-07 +
                                 z * (2.08757232129817482790e-09 +
                                      z * -1.13596475577881948265e-11)))));
  // Quadrant q: (sin, cos) is (s, c), (c, -s), (-s, -c) or (-c, s). Chosen
  // by bit masks rather than branches, which random angles would mispredict.
  uint64_t q = static_cast<uint64_t>(static_cast<int64_t>(k));
  uint64_t sBits, cBits;
  std::memcpy(&sBits, &s, sizeof s);
  std::memcpy(&cBits, &c, sizeof c);
  uint64_t swap = 0 - (q & 1);
  uint64_t sineBits = ((sBits & ~swap) | (cBits & swap)) ^ ((q & 2) << 62);
  uint64_t cosineBits = ((cBits & ~swap) | (sBits & swap)) ^ (((q + 1) & 2) << 62);
  std::memcpy(sine, &sineBits, sizeof sineBits);
  std::memcpy(cosine, &cosineBits, sizeof cosineBits);
}

}  // namespace vecmath_detail
