#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "NoiseReference.h"
#include "procedural/ClassicNoise.h"
#include "procedural/FlowNoise.h"
#include "procedural/Noise.h"
#include "procedural/SimplexNoise.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A coordinate with few mantissa bits (a multiple of 1/1024 below 2^10), so
// that adding a small integer or a step of 1/512 to it is exact.
float coarse(std::mt19937& rng, float range) {
  std::uniform_int_distribution<int> d(static_cast<int>(-range * 1024),
                                       static_cast<int>(range * 1024));
  return static_cast<float>(d(rng)) / 1024.0f;
}

// The noise of dimension n at p, with its derivatives into d when d is non-null.
float simplexAt(int n, const float* p, float* d) {
  switch (n) {
    case 1:
      return sdnoise1(p[0], d);
    case 2:
      return d ? sdnoise2(p[0], p[1], d, d + 1) : sdnoise2(p[0], p[1], nullptr, nullptr);
    case 3:
      return d ? sdnoise3(p[0], p[1], p[2], d, d + 1, d + 2)
               : sdnoise3(p[0], p[1], p[2], nullptr, nullptr, nullptr);
    default:
      return d ? sdnoise4(p[0], p[1], p[2], p[3], d, d + 1, d + 2, d + 3)
               : sdnoise4(p[0], p[1], p[2], p[3], nullptr, nullptr, nullptr, nullptr);
  }
}

float flowAt(int n, const float* p, float angle, float* d) {
  if (n == 2)
    return d ? srdnoise2(p[0], p[1], angle, d, d + 1)
             : srdnoise2(p[0], p[1], angle, nullptr, nullptr);
  return d ? srdnoise3(p[0], p[1], p[2], angle, d, d + 1, d + 2)
           : srdnoise3(p[0], p[1], p[2], angle, nullptr, nullptr, nullptr);
}

float classicAt(int n, const float* p) {
  switch (n) {
    case 1:
      return noise1(p[0]);
    case 2:
      return noise2(p[0], p[1]);
    case 3:
      return noise3(p[0], p[1], p[2]);
    default:
      return noise4(p[0], p[1], p[2], p[3]);
  }
}

float periodicAt(int n, const float* p, const int* q) {
  switch (n) {
    case 1:
      return pnoise1(p[0], q[0]);
    case 2:
      return pnoise2(p[0], p[1], q[0], q[1]);
    case 3:
      return pnoise3(p[0], p[1], p[2], q[0], q[1], q[2]);
    default:
      return pnoise4(p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]);
  }
}

}  // namespace

// Values worked out by hand from the formulation, at points where every
// step is exact in float.
TEST(Noise, HandWorkedValues) {
  // noise1(0.5): corners 0 and 1 hash to 151 and 160, gradients +8 and +1;
  // fade(0.5) = 0.5, so 0.188 * (4 + 0.5 * (-0.5 - 4)).
  EXPECT_EQ(noise1(0.5f), 0.188f * 1.75f);
  // noise1(-0.5): floor -1 wraps to corner 255 (hash 180, gradient +5) and
  // corner 0 (+8): 0.188 * (2.5 + 0.5 * (-4 - 2.5)).
  EXPECT_EQ(noise1(-0.5f), 0.188f * -0.75f);

  // sdnoise1(0.5): t = 0.75 at both corners, gradients +8 and +1.
  float d = 0.0f;
  EXPECT_EQ(sdnoise1(0.5f, &d), 567.0f / 2048.0f);
  EXPECT_EQ(d, -1.1865234375f);

  // At the origin only the corner at the origin reaches the point: the value
  // is 0 and the gradient K * 0.5^4 * g of that corner's gradient g.
  // 40/16 * (1, 0); 72/16 * (1, 0, -1); 62/16 * (0, 1, 1, 1).
  const float origin[4] = {0, 0, 0, 0},
              expected[3][4] = {{2.5f, 0}, {4.5f, 0, -4.5f}, {0, 3.875f, 3.875f, 3.875f}};
  for (int n = 2; n <= 4; ++n) {
    float grad[4];
    EXPECT_EQ(simplexAt(n, origin, grad), 0.0f) << n;
    for (int a = 0; a < n; ++a) EXPECT_FLOAT_EQ(grad[a], expected[n - 2][a]) << n;
  }
  float g[4];
  // Flow noise turns that gradient by the angle.
  EXPECT_EQ(srdnoise2(0, 0, 0.5f, &g[0], &g[1]), 0.0f);
  EXPECT_NEAR(g[0], 2.5 * std::cos(0.5), 1e-6);
  EXPECT_NEAR(g[1], 2.5 * std::sin(0.5), 1e-6);
  const double a = std::sqrt(2.0 / 3.0), c = std::cos(1.0), s = std::sin(1.0);
  EXPECT_EQ(srdnoise3(0, 0, 0, 1.0f, &g[0], &g[1], &g[2]), 0.0f);
  EXPECT_NEAR(g[0], 4.5 * (c - a * s), 1e-5);  // 72/16 * (cos u + sin v), u = (1, 0, -1)
  EXPECT_NEAR(g[1], 4.5 * (-a * s), 1e-5);     // and v = -a (1, 1, 1)
  EXPECT_NEAR(g[2], 4.5 * (-c - a * s), 1e-5);
}

// Classic noise against a plain corner sum in double, and 0 on the lattice.
TEST(Noise, ClassicAgreesWithCornerSumAndVanishesOnLattice) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
  for (int n = 1; n <= 4; ++n) {
    for (int k = 0; k < 20000; ++k) {
      float p[4];
      double q[4];
      for (int a = 0; a < n; ++a) q[a] = p[a] = coord(rng);
      ASSERT_NEAR(classicAt(n, p), noiseref::classic(q, n), 2e-5) << "dimension " << n;
    }
    std::uniform_int_distribution<int> lattice(-100000, 100000);
    for (int k = 0; k < 2000; ++k) {
      float p[4];
      for (int a = 0; a < n; ++a) p[a] = static_cast<float>(lattice(rng));
      ASSERT_EQ(classicAt(n, p), 0.0f) << "dimension " << n;
    }
  }
  // Far lattice points, where the floor is at the edge of the int range.
  EXPECT_EQ(noise3(2147483520.0f, -2147483648.0f, 16777216.0f), 0.0f);
}

// Periodic noise repeats with each of its periods, for negative coordinates
// too, and is plain noise with period 256.
TEST(Noise, PeriodicRepeatsOnEveryAxis) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> periodOf(1, 300);
  for (int n = 1; n <= 4; ++n) {
    for (int k = 0; k < 5000; ++k) {
      float p[4];
      int q[4];
      double pd[4];
      for (int a = 0; a < n; ++a) {
        p[a] = coarse(rng, 400.0f);
        pd[a] = p[a];
        q[a] = periodOf(rng);
      }
      const float value = periodicAt(n, p, q);
      ASSERT_NEAR(value, noiseref::classic(pd, n, q), 2e-5);
      for (int a = 0; a < n; ++a) {
        float shifted[4] = {p[0], p[1], p[2], p[3]};
        shifted[a] += static_cast<float>(q[a]);
        ASSERT_EQ(periodicAt(n, shifted, q), value) << "dimension " << n << " axis " << a;
        shifted[a] -= 2.0f * static_cast<float>(q[a]);
        ASSERT_EQ(periodicAt(n, shifted, q), value) << "dimension " << n << " axis " << a;
      }
      const int wrap[4] = {256, 256, 256, 256};
      ASSERT_EQ(periodicAt(n, p, wrap), classicAt(n, p));
    }
  }
  // A period below 1 gives 0 (it would divide by zero).
  EXPECT_EQ(pnoise1(0.3f, 0), 0.0f);
  EXPECT_EQ(pnoise2(0.3f, 0.6f, 4, -1), 0.0f);
  EXPECT_EQ(pnoise3(0.3f, 0.6f, 0.2f, 4, 4, INT32_MIN), 0.0f);
  EXPECT_EQ(pnoise4(0.3f, 0.6f, 0.2f, 0.1f, 0, 4, 4, 4), 0.0f);
  EXPECT_NE(pnoise4(0.3f, 0.6f, 0.2f, 0.1f, 1, 4, 4, INT32_MAX), 0.0f);
}

// Simplex and flow noise against the plain simplex sum in double.
TEST(Noise, SimplexAndFlowAgreeWithPlainSimplexSum) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> coord(-16.0f, 16.0f);
  std::uniform_real_distribution<float> angle(-4.0f, 4.0f);
  for (int k = 0; k < 20000; ++k) {
    float p[4];
    double q[4];
    for (int a = 0; a < 4; ++a) q[a] = p[a] = coord(rng);
    ASSERT_NEAR(sdnoise1(p[0], nullptr), noiseref::simplex1(q[0]), 1e-5);
    for (int n = 2; n <= 4; ++n)
      ASSERT_NEAR(simplexAt(n, p, nullptr), noiseref::simplex(q, n), 1e-4) << "dimension " << n;
    const float turn = angle(rng);
    const double turnD = turn;
    for (int n = 2; n <= 3; ++n)
      ASSERT_NEAR(flowAt(n, p, turn, nullptr), noiseref::simplex(q, n, &turnD), 1e-4)
          << "flow dimension " << n;
  }
}

// The analytic derivatives against central differences. Points are
// multiples of 1/1024 in [-8, 8] and the step is h = 1/512, so x +- h is
// exact. The difference quotient's truncation error is h^2/6 |f'''|, below
// 1e-3 for these kernels (|f'''| stays under ~2e4 with the x72 scale); float
// rounding of the two values, a few 1e-7 each, adds under 1e-4 after the
// division by 2h. The tolerance 2e-3 + 2e-3 |f'| sits above both, and far
// below a wrong derivative scale (28/27 of the gradient is off by 4%).
TEST(Noise, DerivativesMatchCentralDifferences) {
  std::mt19937 rng(17);
  const float h = 1.0f / 512.0f;
  std::uniform_real_distribution<float> angle(-4.0f, 4.0f);
  double worst = 0.0;
  for (int kind = 0; kind < 2; ++kind) {
    for (int n = kind == 0 ? 1 : 2; n <= (kind == 0 ? 4 : 3); ++n) {
      for (int k = 0; k < 20000; ++k) {
        float p[4], d[4];
        for (int a = 0; a < 4; ++a) p[a] = coarse(rng, 8.0f);
        const float turn = angle(rng);
        auto f = [&](const float* at, float* dd) {
          return kind == 0 ? simplexAt(n, at, dd) : flowAt(n, at, turn, dd);
        };
        f(p, d);
        for (int a = 0; a < n; ++a) {
          float up[4] = {p[0], p[1], p[2], p[3]}, down[4] = {p[0], p[1], p[2], p[3]};
          up[a] += h;
          down[a] -= h;
          const double fd = (static_cast<double>(f(up, nullptr)) - f(down, nullptr)) / (2.0 * h);
          const double err = std::fabs(fd - d[a]);
          worst = std::max(worst, err / (1.0 + std::fabs(d[a])));
          ASSERT_LE(err, 2e-3 + 2e-3 * std::fabs(d[a]))
              << (kind ? "flow" : "simplex") << " dimension " << n << " axis " << a << " at "
              << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3];
        }
      }
    }
  }
  RecordProperty("worst_relative_error", std::to_string(worst));
}

// Over a million random points every function stays within [-1, 1].
TEST(Noise, ValuesStayWithinPublishedRange) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<float> coord(-1000.0f, 1000.0f);
  float lo[16], hi[16];
  for (int i = 0; i < 16; ++i) lo[i] = hi[i] = 0.0f;
  const int kPoints = 1000000;
  for (int k = 0; k < kPoints; ++k) {
    float p[4];
    for (int a = 0; a < 4; ++a) p[a] = coord(rng);
    const int period[4] = {7, 13, 32, 300};
    float v[14];
    for (int n = 1; n <= 4; ++n) {
      v[n - 1] = classicAt(n, p);
      v[n + 3] = periodicAt(n, p, period);
      v[n + 7] = simplexAt(n, p, nullptr);
    }
    v[12] = flowAt(2, p, p[3], nullptr);
    v[13] = flowAt(3, p, p[3], nullptr);
    for (int i = 0; i < 14; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  }
  for (int i = 0; i < 14; ++i) {
    RecordProperty("range_" + std::to_string(i),
                   std::to_string(lo[i]) + " " + std::to_string(hi[i]));
    EXPECT_GE(lo[i], -1.0f) << "function " << i;
    EXPECT_LE(hi[i], 1.0f) << "function " << i;
    // The range is used, not collapsed to a sliver.
    EXPECT_LT(lo[i], -0.3f) << "function " << i;
    EXPECT_GT(hi[i], 0.3f) << "function " << i;
  }
}

// NaN, infinite and huge input never reaches a float-to-int conversion.
TEST(Noise, UnusableInputGivesZero) {
  const float bad[] = {kNaN, kInf, -kInf, 3e9f, -3e9f, 1e30f, std::numeric_limits<float>::max()};
  for (int k = 0; k < 7; ++k) {
    const float b = bad[k];
    EXPECT_EQ(pnoise3(0.5f, b, 0.5f, 4, 4, 4), 0.0f);
    for (int n = 1; n <= 4; ++n) {
      float p[4] = {0.5f, 0.5f, 0.5f, 0.5f}, d[4] = {9, 9, 9, 9};
      p[k % n] = b;  // on every axis in turn
      EXPECT_EQ(classicAt(n, p), 0.0f) << n;
      EXPECT_EQ(simplexAt(n, p, d), 0.0f) << n;
      for (int a = 0; a < n; ++a) EXPECT_EQ(d[a], 0.0f) << n;
      if (n == 2 || n == 3) {
        EXPECT_EQ(flowAt(n, p, 0.3f, nullptr), 0.0f) << n;
      }
    }
  }
  // A NaN or infinite angle has no rotation.
  EXPECT_EQ(srdnoise2(0.3f, 0.6f, kNaN, nullptr, nullptr), 0.0f);
  EXPECT_EQ(srdnoise3(0.3f, 0.6f, 0.1f, kInf, nullptr, nullptr, nullptr), 0.0f);
  // Large but convertible input still gives noise within range.
  const float v = sdnoise3(2e9f, -2e9f, 1.5e9f, nullptr, nullptr, nullptr);
  EXPECT_LE(std::fabs(v), 1.0f);

  // Derivatives are written only when every pointer is given.
  float dx = 7.0f, dy = 7.0f;
  sdnoise2(0.3f, 0.6f, &dx, nullptr);
  srdnoise2(0.3f, 0.6f, 1.0f, nullptr, &dy);
  EXPECT_EQ(dx, 7.0f);
  EXPECT_EQ(dy, 7.0f);
}

// Every batch function against its single evaluation summed octave by
// octave, bit for bit, with and without derivatives (summed plainly, and left
// alone when not asked for). The 3D simplex and flow sums work four points
// side by side; each point must still get its own bits whatever its
// neighbours: lattice ties, negative and huge coordinates (beyond the fast
// path or the int range in late octaves), unusable points, and a count that
// leaves a remainder.
TEST(Noise, BatchSumsMatchSingleEvaluationsBitForBit) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> near(-300.0f, 300.0f), far(-3e7f, 3e7f);
  std::uniform_int_distribution<int> kind(0, 9);
  const int kCount = 2003;
  std::vector<float> in(4 * kCount);
  for (float& v : in) {
    const int k = kind(rng);
    v = k < 4 ? near(rng) : k < 7 ? coarse(rng, 40.0f) : k < 9 ? far(rng) : -coarse(rng, 2.0f);
  }
  // Equal offsets from the cell corner decide the corner order by its tie rules.
  for (int p = 0; p < kCount; p += 3) {
    float* x = &in[3 * static_cast<size_t>(p)];
    const float shift = static_cast<float>(p % 7) - 3.0f;
    if (p % 4 == 0) x[1] = x[0] + shift;
    if (p % 4 == 1) x[2] = x[1] + shift;
    if (p % 4 == 2) x[2] = x[0] + shift;
    if (p % 4 == 3) x[1] = x[2] = x[0];
  }
  in[3 * 10 + 2] = kNaN;
  in[3 * 1001] = -kInf;
  const int period[4] = {5, 9, 300, 2};
  const float angle = -2.1f;
  const float* i = in.data();
  const std::function<void(const Noise&, float*, float*)> batch[14] = {
      [&](const Noise& n, float* o, float*) { n.perlinNoise1v(i, o, kCount); },
      [&](const Noise& n, float* o, float*) { n.perlinNoise2v(i, o, kCount); },
      [&](const Noise& n, float* o, float*) { n.perlinNoise3v(i, o, kCount); },
      [&](const Noise& n, float* o, float*) { n.perlinNoise4v(i, o, kCount); },
      [&](const Noise& n, float* o, float*) { n.perlinPeriodicNoise1v(i, o, kCount, period[0]); },
      [&](const Noise& n, float* o, float*) {
        n.perlinPeriodicNoise2v(i, o, kCount, period[0], period[1]);
      },
      [&](const Noise& n, float* o, float*) {
        n.perlinPeriodicNoise3v(i, o, kCount, period[0], period[1], period[2]);
      },
      [&](const Noise& n, float* o, float*) {
        n.perlinPeriodicNoise4v(i, o, kCount, period[0], period[1], period[2], period[3]);
      },
      [&](const Noise& n, float* o, float* d) { n.simplexNoise1v(i, o, kCount, d); },
      [&](const Noise& n, float* o, float* d) { n.simplexNoise2v(i, o, kCount, d); },
      [&](const Noise& n, float* o, float* d) { n.simplexNoise3v(i, o, kCount, d); },
      [&](const Noise& n, float* o, float* d) { n.simplexNoise4v(i, o, kCount, d); },
      [&](const Noise& n, float* o, float* d) { n.simplexFlowNoise2v(i, o, kCount, angle, d); },
      [&](const Noise& n, float* o, float* d) { n.simplexFlowNoise3v(i, o, kCount, angle, d); }};
  auto single = [&](int fn, int n, const float* p, float* d) -> float {
    if (fn < 4) return classicAt(n, p);
    if (fn < 8) return periodicAt(n, p, period);
    if (fn < 12) return simplexAt(n, p, d);
    return flowAt(n, p, angle, d);
  };
  auto bits = [](float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  struct Setup {
    int octaves;
    float frequency, amplitude;
  };
  // The first is a new Noise's own setup; fewer than one octave gives 0.
  const Setup setups[] = {{1, 1.0f, 1.0f}, {2, 1.0f, 1.0f},  {0, 1.0f, 1.0f},
                          {4, 1.0f, 1.0f}, {7, 0.37f, 1.7f}, {5, 90.0f, 0.3f}};
  for (const Setup& setup : setups) {
    Noise noise;
    if (&setup != &setups[0]) noise.init(setup.octaves, setup.frequency, setup.amplitude);
    for (int fn = 0; fn < 14; ++fn) {
      const int n = fn < 4 ? fn + 1 : fn < 8 ? fn - 3 : fn < 12 ? fn - 7 : fn - 10;
      for (bool withD : {false, true}) {
        if (withD && fn < 8) continue;
        std::vector<float> out(kCount, 42.0f), d(4 * kCount, 42.0f);
        batch[fn](noise, out.data(), withD ? d.data() : nullptr);
        for (int p = 0; p < kCount; ++p) {
          const float* x = &in[static_cast<size_t>(p) * n];
          float sum = 0.0f, ds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
          bool finite = true;
          for (int a = 0; a < n; ++a) finite = finite && std::isfinite(x[a]);
          float amplitude = setup.amplitude, frequency = setup.frequency;
          for (int o = 0; finite && o < setup.octaves; ++o) {
            float at[4], dn[4];
            for (int a = 0; a < n; ++a) at[a] = x[a] * frequency;
            sum += amplitude * single(fn, n, at, withD ? dn : nullptr);
            for (int a = 0; withD && a < n; ++a) ds[a] += dn[a];
            amplitude *= 0.5f;
            frequency *= 2.0f;
          }
          ASSERT_EQ(bits(out[p]), bits(sum)) << "function " << fn << " octaves " << setup.octaves
                                             << " point " << p << ": " << out[p] << " vs " << sum;
          for (int a = 0; a < n; ++a)
            ASSERT_EQ(bits(d[static_cast<size_t>(p) * n + a]), withD ? bits(ds[a]) : bits(42.0f))
                << "function " << fn << " octaves " << setup.octaves << " point " << p;
        }
      }
    }
  }

  // A huge octave count ends once the octaves add nothing.
  Noise many, bounded;
  many.init(INT32_MAX, 0.5f, 3.0f);
  bounded.init(300, 0.5f, 3.0f);
  std::vector<float> a(kCount), b(kCount);
  many.simplexNoise3v(i, a.data(), kCount, nullptr);
  bounded.simplexNoise3v(i, b.data(), kCount, nullptr);
  EXPECT_EQ(a, b);

  // A period below 1 writes nothing.
  Noise defaults;
  std::vector<float> out(kCount, 42.0f);
  defaults.perlinPeriodicNoise2v(i, out.data(), kCount, 0, 3);
  defaults.perlinPeriodicNoise4v(i, out.data(), kCount, 3, 3, 3, -5);
  EXPECT_EQ(out, std::vector<float>(kCount, 42.0f));
}
