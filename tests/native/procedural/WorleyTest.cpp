#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "NoiseReference.h"
#include "procedural/Noise.h"
#include "procedural/Worley.h"

namespace {

struct Feature {
  double d2;
  double offset[3];
  uint32_t id;
};

// Every feature point of the 27 cubes around the sample, generated straight
// from the definition (32-bit hash and generator), sorted by distance: the
// answer of a search without the distance pruning.
std::vector<Feature> bruteForce(const double at[3]) {
  const double density = 0.398150;
  double p[3];
  int64_t c[3];
  for (int a = 0; a < 3; ++a) {
    p[a] = density * at[a];
    c[a] = static_cast<int64_t>(std::floor(p[a]));
  }
  std::vector<Feature> all;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dz = -1; dz <= 1; ++dz) {
        const int64_t cube[3] = {c[0] + dx, c[1] + dy, c[2] + dz};
        uint32_t seed = static_cast<uint32_t>((702395077ull * static_cast<uint64_t>(cube[0]) +
                                               915488749ull * static_cast<uint64_t>(cube[1]) +
                                               2120969693ull * static_cast<uint64_t>(cube[2])) &
                                              0xffffffffull);
        const int count = noiseref::kPoissonCount[seed >> 24];
        auto step = [&] { seed = seed * 1402024253u + 586950981u; };
        step();
        for (int k = 0; k < count; ++k) {
          Feature f;
          f.id = seed;
          double u[3];
          for (double& v : u) {
            step();
            v = (seed + 0.5) / 4294967296.0;
          }
          step();
          f.d2 = 0.0;
          for (int a = 0; a < 3; ++a) {
            f.offset[a] = (cube[a] + u[a] - p[a]) / density;
            f.d2 += f.offset[a] * f.offset[a];
          }
          all.push_back(f);
        }
      }
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Feature& x, const Feature& y) { return x.d2 < y.d2; });
  return all;
}

}  // namespace

// The pruned search finds the same nearest points as the full one, in
// increasing distance, each offset as long as its distance.
TEST(Worley, AgreesWithFullSearchOfNeighbourCubes) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> coord(-2000.0, 2000.0);
  bool sawHighId = false;
  for (int k = 0; k < 20000; ++k) {
    const double at[3] = {coord(rng), coord(rng), coord(rng)};
    const std::vector<Feature> expected = bruteForce(at);
    const int order = 1 + k % kWorleyMaxOrder;
    double F[kWorleyMaxOrder], delta[kWorleyMaxOrder][3];
    uint32_t ID[kWorleyMaxOrder];
    ASSERT_TRUE(Worley(at, order, F, delta, ID));
    for (int i = 0; i < order; ++i) {
      ASSERT_NEAR(F[i], std::sqrt(expected[i].d2), 1e-9) << "point " << k << " order " << i;
      ASSERT_EQ(ID[i], expected[i].id) << "point " << k << " order " << i;
      double length2 = 0.0;
      for (int a = 0; a < 3; ++a) {
        ASSERT_NEAR(delta[i][a], expected[i].offset[a], 1e-9);
        length2 += delta[i][a] * delta[i][a];
      }
      ASSERT_NEAR(std::sqrt(length2), F[i], 1e-9);
      if (i > 0) {
        ASSERT_LE(F[i - 1], F[i]);
      }
      sawHighId = sawHighId || ID[i] > 0x7fffffffu;
    }
  }
  EXPECT_TRUE(sawHighId) << "identifiers use all 32 bits";
}

// At a feature point F1 is 0 and its offset vanishes; the float interface
// keeps that to float precision and hands the identifier on unsigned.
TEST(Worley, ZeroAtFeaturePointAndFloatInterface) {
  std::mt19937 rng(31);
  // Float coordinates, so that the float interface sees the same point.
  std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
  for (int k = 0; k < 500; ++k) {
    const float atf[3] = {coord(rng), coord(rng), coord(rng)};
    const double at[3] = {atf[0], atf[1], atf[2]};
    double F[2], delta[2][3];
    uint32_t ID[2];
    ASSERT_TRUE(Worley(at, 2, F, delta, ID));
    const double feature[3] = {at[0] + delta[0][0], at[1] + delta[0][1], at[2] + delta[0][2]};
    double G[2], gdelta[2][3];
    uint32_t GID[2];
    ASSERT_TRUE(Worley(feature, 2, G, gdelta, GID));
    EXPECT_LT(G[0], 1e-12);
    EXPECT_EQ(GID[0], ID[0]);
    EXPECT_GT(G[1], 0.0);

    float Ff[5], deltaf[15];
    int64_t IDf[5];
    double Fd[5], deltad[5][3];
    uint32_t IDd[5];
    ASSERT_TRUE(Noise::worley(atf, 5, Ff, deltaf, IDf));
    ASSERT_TRUE(Worley(at, 5, Fd, deltad, IDd));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Ff[i], static_cast<float>(Fd[i]));
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(deltaf[3 * i + a], static_cast<float>(deltad[i][a]));
      }
      EXPECT_EQ(IDf[i], static_cast<int64_t>(IDd[i]));
      EXPECT_GE(IDf[i], 0);
    }
  }
}

// An order outside 1 to 5, or a point that is not usable, writes nothing.
TEST(Worley, RefusesOrdersAndPointsItCannotServe) {
  double F[6] = {7, 7, 7, 7, 7, 7}, delta[6][3] = {};
  uint32_t ID[6] = {};
  const double good[3] = {0.5, 0.5, 0.5};
  EXPECT_FALSE(Worley(good, 0, F, delta, ID));
  EXPECT_FALSE(Worley(good, 6, F, delta, ID));
  EXPECT_FALSE(Worley(good, -1, F, delta, ID));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double bad[][3] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}, {1e10, 0, 0}, {0, -1e300, 0}};
  for (const auto& at : bad) EXPECT_FALSE(Worley(at, 3, F, delta, ID));
  for (double f : F) EXPECT_EQ(f, 7.0);
  // Cubes at the ends of the int range, where a neighbour passes it.
  const double edge[3] = {2147483647.5 / 0.398150, -2147483648.0 / 0.398150, 0.0};
  EXPECT_TRUE(Worley(edge, 5, F, delta, ID));
  for (int i = 1; i < 5; ++i) EXPECT_LE(F[i - 1], F[i]);
}
