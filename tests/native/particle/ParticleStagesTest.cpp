#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "particle/BoxDomain.h"
#include "particle/ConstParticleFrequency.h"

namespace {

std::vector<int> counts(ConstParticleFrequency& f, float dt, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(f.getNumParticles(dt));
  return out;
}

}  // namespace

TEST(ConstParticleFrequency, CarriesFractionsClampsAndSkipsBadSteps) {
  ConstParticleFrequency half;
  half.init(0.5f);
  EXPECT_EQ(counts(half, 0.001f, 4), (std::vector<int>{0, 1, 0, 1}));

  ConstParticleFrequency one;
  EXPECT_EQ(counts(one, 0.0016f, 2), (std::vector<int>{1, 2}));

  ConstParticleFrequency frame;
  std::vector<int> eight = counts(frame, 0.015625f, 8);
  EXPECT_EQ(eight, (std::vector<int>{15, 16, 15, 16, 16, 15, 16, 16}));
  int sum = 0;
  for (int n : eight) sum += n;
  EXPECT_EQ(sum, 125);
  EXPECT_EQ(frame.getCarry(), 0.0f);

  // Steps that are no number give nothing and keep the carry.
  frame.getNumParticles(0.015625f);
  const float carry = frame.getCarry();
  EXPECT_EQ(frame.getNumParticles(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(frame.getNumParticles(std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(frame.getNumParticles(-std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(frame.getCarry(), carry);

  // Past the int range: clamped, carry 0 (UBSan watches the conversion).
  EXPECT_EQ(frame.getNumParticles(1e30f), INT_MAX);
  EXPECT_EQ(frame.getCarry(), 0.0f);
  EXPECT_EQ(frame.getNumParticles(-1e30f), INT_MIN);
  EXPECT_EQ(frame.getCarry(), 0.0f);
}

TEST(BoxDomain, DrawsFloatThenSignPerComponentAndStaysInTheBox) {
  BoxDomain box;
  const Vector3 c(1, 2, 3), h(2, 4, 8);
  box.init(c, h);
  srand48(1);
  float v[6];
  box.genVectors(v, 3, 2);
  const float expected[6] = {1.0832615f,  5.3393021f, 7.5239606f,
                             0.62481725f, 5.0020189f, 0.19029903f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6) << i;

  // The random floats reach about 1.00001, so a sample may pass a face by 1e-5 h.
  std::vector<float> many(3 * 1000000);
  box.genVectors(many.data(), 3, 1000000);
  float worst[3] = {};
  for (size_t i = 0; i < many.size(); ++i) {
    float d = std::fabs(many[i] - c[i % 3]) / h[i % 3];
    if (d > worst[i % 3]) worst[i % 3] = d;
  }
  for (float w : worst) {
    EXPECT_LE(w, 1.00002f);
    EXPECT_GT(w, 0.999f) << "the samples span the box";
  }

  // Components past the third are left alone; two components fill two.
  float wide[5] = {9, 9, 9, 9, 9};
  box.genVectors(wide, 5, 1);
  EXPECT_EQ(wide[3], 9);
  EXPECT_EQ(wide[4], 9);
  float flat[3] = {9, 9, 9};
  box.genVectors(flat, 2, 1);
  EXPECT_EQ(flat[2], 9);
}

TEST(BoxDomain, IsInsideIsStrictAndTheFallRuleNeedsASecondComponent) {
  BoxDomain box;
  box.init(Vector3(0, 0, 0), Vector3(1, 1, 1));
  const float in[3] = {0.5f, 0.5f, 0.5f};
  const float face[3] = {1, 0, 0};
  const float fallen[3] = {5, -11, 5};
  const float one[1] = {0.5f};
  const float farOne[2] = {5, -20};
  EXPECT_TRUE(box.isInside(in, 3));
  EXPECT_FALSE(box.isInside(face, 3));
  EXPECT_TRUE(box.isInside(fallen, 3));
  EXPECT_TRUE(box.isInside(fallen, 2));
  EXPECT_TRUE(box.isInside(one, 1));
  EXPECT_FALSE(box.isInside(farOne, 1)) << "no second component to read";
  EXPECT_TRUE(box.isInside(farOne, 2));
}
