// The kernels of every set against plain double-precision reference
// computations. Needs no Java VM: it also runs cross-built for 32-bit ARM,
// where the NEON set meets the same references as the standard one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "math/sincos.h"
#include "math/vecmath.h"

namespace {

// A kernel table with a printable name, used as the test parameter.
struct NamedSet {
  const char* mName;
  const VecmathTable* mSet;
};

// gtest calls PrintTo to show a parameter in failure messages; this prints the name in place of
// raw bytes.
void PrintTo(const NamedSet& set, std::ostream* out) {
  *out << set.mName;
}

// Gives each instantiation its set's name as the test-name suffix.
std::string setName(const testing::TestParamInfo<NamedSet>& info) {
  return info.param.mName;
}

// Uniform floats in [low, high), drawn from the caller's generator so runs repeat.
std::vector<float> randomFloats(std::mt19937& random, size_t count, float low = -2.0f,
                                float high = 2.0f) {
  std::uniform_real_distribution<float> value(low, high);
  std::vector<float> result(count);
  for (float& f : result) f = value(random);
  return result;
}

// Within float precision of a double reference of magnitude about scale.
void expectNear(const float* actual, const double* expected, int count, double scale,
                const char* what) {
  for (int i = 0; i < count; ++i) {
    // The tolerance grows with scale: for scale 10 it is 4e-6 * 10 + 1e-6 = 4.1e-5.
    EXPECT_NEAR(actual[i], expected[i], 4e-6 * scale + 1e-6) << what << " element " << i;
  }
}

// Double-precision reference for out = a * b in column-major order: element (row i, column j) sits
// at j * 4 + i and sums a(i, k) * b(k, j).
void product4(double* out, const float* a, const float* b) {
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double(a[k * 4 + i]) * b[j * 4 + k];
      out[j * 4 + i] = sum;
    }
  }
}

// The 3x3 form of product4, accumulating straight into out.
void product3(double* out, const float* a, const float* b) {
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      out[j * 3 + i] = 0;
      for (int k = 0; k < 3; ++k) out[j * 3 + i] += double(a[k * 3 + i]) * b[j * 3 + k];
    }
  }
}

// A well-conditioned general 4x4 matrix (not affine: its last row is not 0 0 0 1).
std::vector<float> invertible(std::mt19937& random) {
  std::vector<float> m = randomFloats(random, 16, -1.0f, 1.0f);
  // Adding 4 to the diagonal (every fifth element) makes the matrix diagonally dominant: each
  // diagonal entry is at least 3, while the other three entries of a row sum to less than 3 in
  // magnitude.
  for (int i = 0; i < 4; ++i) m[i * 5] += 4.0f;
  return m;
}

class Kernels : public testing::TestWithParam<NamedSet> {
 protected:
  // The table under test in this instantiation.
  const VecmathTable& k() const { return *GetParam().mSet; }
  // Fixed seed, so each set sees the same inputs in each test.
  std::mt19937 mRandom{12345};
};

TEST_P(Kernels, ArrayKernelsOverEveryBlockAndTailLength) {
  const float s[3] = {0.5f, -3.0f, 1.25f};
  // n counts 3-float vectors; the list mixes 0, short, block-sized and long runs so that both the
  // block loops and the tails run.
  for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 100}) {
    SCOPED_TRACE(n);
    // Three floats more than 3n are drawn, so the sources also hold data past the last vector.
    std::vector<float> a = randomFloats(mRandom, 3 * n + 3), b = randomFloats(mRandom, 3 * n + 3);
    for (int i = 0; i < 3 * n; ++i) b[i] += b[i] < 0 ? -0.5f : 0.5f;  // no division by ~0
    const float kGuard = 777.0f;
    // The three guard floats after the 3n results catch any write past vector n.
    std::vector<float> out(3 * n + 3, kGuard);
    std::vector<double> expected(3 * n);

    auto check = [&](const char* what) {
      expectNear(out.data(), expected.data(), 3 * n, 10.0, what);
      for (int i = 3 * n; i < 3 * n + 3; ++i) ASSERT_EQ(out[i], kGuard) << what << " wrote past n";
    };
    k().mulV3V3add3_array(a.data(), b.data(), s, out.data(), n);
    // s holds one factor per component, picked by i % 3.
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) + double(b[i]) * s[i % 3];
    check("mulV3V3add3");
    k().mulV3V3_array(a.data(), b.data(), out.data(), n);
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) * b[i];
    check("mulV3V3");
    k().addV3V3_array(a.data(), b.data(), out.data(), n);
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) + b[i];
    check("addV3V3");
    k().subV3V3_array(a.data(), b.data(), out.data(), n);
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) - b[i];
    check("subV3V3");
    k().divV3V3_array(a.data(), b.data(), out.data(), n);
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) / b[i];
    check("divV3V3");
    k().transformV3S_array(a.data(), s, out.data(), n);
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) * s[i % 3];
    check("transformV3S");
    k().transformV3T_array(a.data(), s, out.data(), n);
    for (int i = 0; i < 3 * n; ++i) expected[i] = double(a[i]) + s[i % 3];
    check("transformV3T");

    // The result may be written over either source.
    std::vector<float> first = a;
    // Each call writes its result over one of its own sources, first over a and then over b.
    k().mulV3V3add3_array(first.data(), b.data(), s, first.data(), n);
    std::vector<float> second = b;
    k().mulV3V3add3_array(a.data(), second.data(), s, second.data(), n);
    for (int i = 0; i < 3 * n; ++i) {
      double sum = double(a[i]) + double(b[i]) * s[i % 3];
      EXPECT_NEAR(first[i], sum, 1e-5) << i;
      EXPECT_NEAR(second[i], sum, 1e-5) << i;
    }
  }
}

TEST_P(Kernels, MatrixProductsAllowTheOutputToBeEitherInput) {
  for (int round = 0; round < 20; ++round) {
    std::vector<float> a = randomFloats(mRandom, 16), b = randomFloats(mRandom, 16);
    double expected[16];
    product4(expected, a.data(), b.data());
    float out[16];
    k().multiply4x4(out, a.data(), b.data());
    expectNear(out, expected, 16, 10.0, "separate output");
    std::vector<float> left = a;
    // out aliases a, and the result must equal the separate-output one.
    k().multiply4x4(left.data(), left.data(), b.data());
    expectNear(left.data(), expected, 16, 10.0, "out = a");
    std::vector<float> right = b;
    k().multiply4x4(right.data(), a.data(), right.data());
    expectNear(right.data(), expected, 16, 10.0, "out = b");
    std::vector<float> square = a;
    double squared[16];
    product4(squared, a.data(), a.data());
    // All three point to the same array, compared against a times a.
    k().multiply4x4(square.data(), square.data(), square.data());
    expectNear(square.data(), squared, 16, 10.0, "out = a = b");

    float a3[9], b3[9];
    double expected3[9];
    // The 3x3 kernel uses the first nine floats of each random 4x4 as its matrices.
    std::memcpy(a3, a.data(), sizeof a3);
    std::memcpy(b3, b.data(), sizeof b3);
    product3(expected3, a3, b3);
    k().multiply3x3(a3, a3, b3);
    expectNear(a3, expected3, 9, 10.0, "3x3, out = a");
    // a3 was overwritten by the previous call and is restored; b3 still holds its inputs, so the
    // expected product is unchanged.
    std::memcpy(a3, a.data(), sizeof a3);
    k().multiply3x3(b3, a3, b3);
    expectNear(b3, expected3, 9, 10.0, "3x3, out = b");
  }
}

TEST_P(Kernels, VectorTransforms) {
  // A general matrix, so w differs from 1 and the divisions below matter.
  std::vector<float> m = invertible(mRandom);
  const float p[3] = {0.7f, -1.3f, 2.1f};
  double r[4];
  for (int i = 0; i < 4; ++i) {
    // r = M * (p, 1), with M in column-major order.
    r[i] = double(m[i]) * p[0] + double(m[4 + i]) * p[1] + double(m[8 + i]) * p[2] + m[12 + i];
  }

  float v4[4] = {p[0], p[1], p[2], 1.0f};
  k().multiply4x4V4(v4, m.data());
  expectNear(v4, r, 4, 10.0, "multiply4x4V4");

  // A point divided by its w.
  float v[3] = {p[0], p[1], p[2]};
  // true marks p as a point, so the translation column is included.
  k().multiply4x4V3(v, m.data(), true);
  double projected[3] = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
  expectNear(v, projected, 3, 10.0, "multiply4x4V3 point");

  // A direction: the translation column is left out, w as well.
  double d[4];
  for (int i = 0; i < 4; ++i) {
    d[i] = double(m[i]) * p[0] + double(m[4 + i]) * p[1] + double(m[8 + i]) * p[2];
  }
  // The direction is divided by its w as well; the tolerance is wider here.
  double direction[3] = {d[0] / d[3], d[1] / d[3], d[2] / d[3]};
  std::memcpy(v, p, sizeof v);
  k().multiply4x4V3(v, m.data(), false);
  expectNear(v, direction, 3, 100.0, "multiply4x4V3 direction");

  float v3[3] = {p[0], p[1], p[2]};
  // multiply3x3V3 reads the first nine floats of m as a packed 3x3 matrix, not the upper-left
  // block of the 4x4.
  k().multiply3x3V3(v3, m.data());
  double r3[3];
  for (int i = 0; i < 3; ++i) {
    r3[i] = double(m[i]) * p[0] + double(m[3 + i]) * p[1] + double(m[6 + i]) * p[2];
  }
  expectNear(v3, r3, 3, 10.0, "multiply3x3V3");
}

TEST_P(Kernels, PointArraysFollowTheirStridesAndDivideByW) {
  std::vector<float> m = invertible(mRandom);
  for (bool isPoint : {true, false}) {
    SCOPED_TRACE(isPoint);
    const int count = 37;
    // Source: 4-float records with a marker in the fourth; destination:
    // 5-float records whose last two floats must survive.
    std::vector<float> src = randomFloats(mRandom, count * 4);
    std::vector<float> dst(count * 5, 9.0f);
    // Strides are in bytes: 16 bytes is four floats per source record and 20 is five per
    // destination record.
    k().multiply4x4V3_array(src.data(), dst.data(), count, 16, 20, m.data(), isPoint);
    for (int n = 0; n < count; ++n) {
      float one[3] = {src[n * 4], src[n * 4 + 1], src[n * 4 + 2]};
      double r[4];
      for (int i = 0; i < 4; ++i) {
        // A point adds the translation column; a direction leaves it out.
        r[i] = double(m[i]) * one[0] + double(m[4 + i]) * one[1] + double(m[8 + i]) * one[2] +
               (isPoint ? m[12 + i] : 0.0);
      }
      double expected[3] = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
      // Relative to the result: the NEON set takes 1/w from a refined estimate.
      double scale = std::fabs(expected[0]) + std::fabs(expected[1]) + std::fabs(expected[2]);
      expectNear(&dst[n * 5], expected, 3, 10.0 * scale, "record");
      // The two floats past each 3-float result keep their fill value, so each record gets only
      // its three results.
      EXPECT_EQ(dst[n * 5 + 3], 9.0f);
      EXPECT_EQ(dst[n * 5 + 4], 9.0f);
    }
  }

  // In place on packed vectors, under an affine matrix (w = 1 exactly): the
  // points are translated and not scaled at all.
  float affine[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  // Large and small coordinates: with w exactly 1 the results must match to float rounding.
  float points[9] = {1000, 2000, -3000, 0.5f, 0.25f, 0.125f, 7, 8, 9};
  // A stride of 12 bytes on both sides reads and writes packed 3-float vectors in place.
  k().multiply4x4V3_array(points, points, 3, 12, 12, affine, true);
  // Each point plus the translation (10, 20, 30), for example 1000 + 10 = 1010.
  const float expected[9] = {1010, 2020, -2970, 10.5f, 20.25f, 30.125f, 17, 28, 39};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(points[i], expected[i]) << i;
}

TEST_P(Kernels, SmallVectorKernels) {
  float a[3] = {1.5f, -2.0f, 0.5f};
  float b[3] = {0.25f, 3.0f, -1.0f};
  // 1.5 * 0.25 - 2 * 3 + 0.5 * -1 = 0.375 - 6 - 0.5 = -6.125.
  EXPECT_FLOAT_EQ(k().dot3(a, b), 1.5f * 0.25f - 6.0f - 0.5f);
  // sqrt(4 + 9 + 36) = sqrt(49) = 7.
  EXPECT_FLOAT_EQ(k().length3(2.0f, 3.0f, 6.0f), 7.0f);

  float c[3];
  k().cross3(c, a, b);
  const float expected[3] = {-2.0f * -1.0f - 0.5f * 3.0f, 0.5f * 0.25f - 1.5f * -1.0f,
                             1.5f * 3.0f - -2.0f * 0.25f};
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c[i], expected[i]);
  float alias[3] = {a[0], a[1], a[2]};
  // The result is written over a, its own first input.
  k().cross3(alias, alias, b);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(alias[i], expected[i]) << "out = a";

  float n[3] = {2.0f, 3.0f, 6.0f};
  // The length of (2, 3, 6) is 7, so the components become 2/7, 3/7 and 6/7.
  k().normalize3(n);
  EXPECT_FLOAT_EQ(n[0], 2.0f / 7.0f);
  EXPECT_FLOAT_EQ(n[2], 6.0f / 7.0f);
  float zero[3] = {0, 0, 0};
  k().normalize3(zero);
  EXPECT_FALSE(std::isfinite(zero[0])) << "no guard against zero length";

  // Gram-Schmidt: v loses its u part and keeps its length otherwise; w ends
  // up orthogonal to both.
  float u[3] = {0.0f, 0.6f, 0.8f};
  float v[3] = {1.0f, 2.0f, 0.5f};
  float w[3] = {-1.0f, 0.5f, 2.0f};
  float uv = k().dot3(u, v);
  // u has length 1 (0.36 + 0.64), so removing u's part needs no division by its length.
  float vExpected[3] = {v[0] - uv * u[0], v[1] - uv * u[1], v[2] - uv * u[2]};
  k().orthogonalize3V3(u, v, w);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(v[i], vExpected[i]);
  EXPECT_NEAR(k().dot3(u, v), 0.0f, 1e-6f);
  EXPECT_NEAR(k().dot3(u, w), 0.0f, 1e-6f);
  EXPECT_NEAR(k().dot3(v, w), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(u[1], 0.6f) << "u is not changed";
}

// The 3x3 form of a rotation is the upper-left part of the 4x4 one, and
// rotating a matrix multiplies it by the created rotation, in both sizes.
template <class Rotate4, class Rotate3>
void expectRotateIsProduct(std::mt19937& random, const float* m4, const float* m3, Rotate4 rotate4,
                           Rotate3 rotate3) {
  // The 3x3 must equal the 4x4's upper-left block, read column by column.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m3[j * 3 + i], m4[j * 4 + i]);
  }
  // start holds the input; turned is its copy for the 4x4 rotation, and start itself later feeds
  // the 3x3 one.
  std::vector<float> start = randomFloats(random, 16), turned = start;
  double expected[16];
  product4(expected, start.data(), m4);
  rotate4(turned.data());
  expectNear(turned.data(), expected, 16, 5.0, "rotate 4x4");
  // product3 reads start's first nine floats before rotate3 changes them.
  product3(expected, start.data(), m3);
  rotate3(start.data());
  expectNear(start.data(), expected, 9, 5.0, "rotate 3x3");
}

// The rotation of p by angle (radians) about unit k, by the vector form
// p cos + (k x p) sin + k (k.p)(1 - cos).
void rotated(double* out, const double* p, double angle, const double* axis) {
  // The axis is taken as unit length; callers pass normalized axes.
  double c = std::cos(angle), s = std::sin(angle);
  double kp = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
  double kx[3] = {axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                  axis[0] * p[1] - axis[1] * p[0]};
  // Sums the three terms of the vector form for each component.
  for (int i = 0; i < 3; ++i) out[i] = p[i] * c + kx[i] * s + axis[i] * kp * (1 - c);
}

TEST_P(Kernels, AngleAxisRotations) {
  // The fill value shows that every element gets written.
  const float kGarbage = 55.0f;
  float m[16];
  // Plain axes are right-handed: +90 about Z turns +X to +Y, about X turns
  // +Y to +Z, about Y turns +Z to +X.
  struct Case {
    float x, y, z;
    int from, to;
  } cases[] = {{0, 0, 1, 0, 1}, {1, 0, 0, 1, 2}, {0, 1, 0, 2, 0}};
  for (const Case& c : cases) {
    std::fill(m, m + 16, kGarbage);
    k().createRot4x4_angleaxis(m, 90.0f, c.x, c.y, c.z);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m[c.from * 4 + i], i == c.to ? 1.0f : 0.0f, 1e-6f) << c.from << "->" << c.to;
    }
    // Indices 3, 7 and 11 are the last row of the first three columns, and 12, 13 and 14 are the
    // translation column: all 0.
    for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_EQ(m[15], 1.0f);
  }

  // Any axis, of any length: the same rotation as about the unit axis.
  const double axis[3] = {1.0 / std::sqrt(14.0), 2.0 / std::sqrt(14.0), 3.0 / std::sqrt(14.0)};
  float unnormalised[16], unit[16], zAxis[16], twoZ[16];
  // (5, 10, 15) is 5 times (1, 2, 3), so it must give the same matrix as the unit axis.
  k().createRot4x4_angleaxis(unnormalised, 37.0f, 5.0f, 10.0f, 15.0f);
  k().createRot4x4_angleaxis(unit, 37.0f, float(axis[0]), float(axis[1]), float(axis[2]));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(unnormalised[i], unit[i], 1e-6f) << i;
  k().createRot4x4_angleaxis(zAxis, 90.0f, 0, 0, 1);
  // Doubling the axis length must change nothing.
  k().createRot4x4_angleaxis(twoZ, 90.0f, 0, 0, 2);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(twoZ[i], zAxis[i], 1e-6f) << i;

  // Against the vector form, column by column.
  const double radians = 37.0 * M_PI / 180.0;
  for (int column = 0; column < 3; ++column) {
    double e[3] = {0, 0, 0}, expected[3];
    e[column] = 1;
    // Column c of the matrix is the image of the unit vector e_c.
    rotated(expected, e, radians, axis);
    expectNear(&unit[column * 4], expected, 3, 1.0, "angle-axis column");
  }

  float m3[9];
  k().createRot3x3_angleaxis(m3, 37.0f, 5.0f, 10.0f, 15.0f);
  // The 4x4 and the 3x3 here were both built from the unnormalized axis, matching the rotate
  // calls' arguments.
  expectRotateIsProduct(
      mRandom, unnormalised, m3,
      [&](float* m) { k().rotate4x4_angleaxis(m, 37.0f, 5.0f, 10.0f, 15.0f); },
      [&](float* m) { k().rotate3x3_angleaxis(m, 37.0f, 5.0f, 10.0f, 15.0f); });
}

TEST_P(Kernels, EulerRotationsApplyZThenYThenX) {
  float m[16];
  // 90 degrees about X only.
  k().createRot4x4_euler(m, 90.0f, 0.0f, 0.0f);
  float y[4] = {0, 1, 0, 0};
  k().multiply4x4V4(y, m);
  EXPECT_NEAR(y[0], 0.0f, 1e-6f);
  EXPECT_NEAR(y[1], 0.0f, 1e-6f);
  EXPECT_NEAR(y[2], 1.0f, 1e-6f) << "+Y turns into +Z";

  // Rx(x)*Ry(y)*Rz(z) from the plain rotations.
  const float x = 30.0f, yAngle = -50.0f, z = 110.0f;
  float rx[16], ry[16], rz[16], product[16];
  k().createRot4x4_angleaxis(rx, x, 1, 0, 0);
  k().createRot4x4_angleaxis(ry, yAngle, 0, 1, 0);
  k().createRot4x4_angleaxis(rz, z, 0, 0, 1);
  double xy[16], xyz[16];
  // product4 takes float inputs, so Rx * Ry is rounded to float before it is multiplied by Rz.
  product4(xy, rx, ry);
  for (int i = 0; i < 16; ++i) product[i] = float(xy[i]);
  product4(xyz, product, rz);
  // Filled with 3 so that any element the kernel skipped would show.
  std::fill(m, m + 16, 3.0f);
  k().createRot4x4_euler(m, x, yAngle, z);
  expectNear(m, xyz, 16, 1.0, "createRot4x4_euler");

  float m3[9];
  k().createRot3x3_euler(m3, x, yAngle, z);
  expectRotateIsProduct(
      mRandom, m, m3, [&](float* r) { k().rotate4x4_euler(r, x, yAngle, z); },
      [&](float* r) { k().rotate3x3_euler(r, x, yAngle, z); });
}

TEST_P(Kernels, QuaternionProductEqualsTheAngleAxisRotation) {
  // q = (sin(a/2) * axis, cos(a/2)) is the rotation by a about axis.
  const double axis[3] = {2.0 / 7.0, -3.0 / 7.0, 6.0 / 7.0};
  // Half of 64 degrees, in radians.
  const double half = 0.5 * 64.0 * M_PI / 180.0;
  const float q[4] = {float(std::sin(half) * axis[0]), float(std::sin(half) * axis[1]),
                      float(std::sin(half) * axis[2]), float(std::cos(half))};
  std::vector<float> m = randomFloats(mRandom, 16);
  float expected[16];
  std::memcpy(expected, m.data(), sizeof expected);
  // The expected result rotates by 64 degrees about the same axis, given unnormalized.
  k().rotate4x4_angleaxis(expected, 64.0f, 2.0f, -3.0f, 6.0f);
  float out[16];
  k().multiply4x4Quat(out, m.data(), q);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5f) << i;
  // The output overwrites its matrix input.
  k().multiply4x4Quat(m.data(), m.data(), q);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5f) << "in place " << i;
}

TEST_P(Kernels, TransposeAndInvert) {
  std::vector<float> a = invertible(mRandom);
  float t[16];
  k().transpose4x4(t, a.data());
  for (int j = 0; j < 4; ++j) {
    // Element (row i, column j) of t is element (row j, column i) of a.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i * 4 + j], a[j * 4 + i]);
  }
  // Transposing in place twice gives a back exactly.
  k().transpose4x4(t, t);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], a[i]) << "twice in place";
  float t3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // In place on 3x3: rows and columns trade places.
  k().transpose3x3(t3, t3);
  const float expected3[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t3[i], expected3[i]);

  // a * a^-1 = I, for a general (projective) matrix and in place.
  float inverse[16];
  // 1 reports success.
  ASSERT_EQ(k().invert4x4(inverse, a.data()), 1);
  double identity[16];
  product4(identity, a.data(), inverse);
  // The identity's 1s sit where i % 5 == 0, the diagonal of a 4x4.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], i % 5 == 0 ? 1.0 : 0.0, 1e-5) << i;
  std::vector<float> self = a;
  ASSERT_EQ(k().invert4x4(self.data(), self.data()), 1);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(self[i], inverse[i]);

  float a3[9], inverse3[9];
  // The 3x3 case uses a's first nine floats.
  for (int i = 0; i < 9; ++i) a3[i] = a[i];
  // Cofactor expansion along the first row, since a3[0], a3[3] and a3[6] are row 0 of the three
  // columns.
  EXPECT_NEAR(k().determinant3x3(a3),
              a3[0] * (a3[4] * a3[8] - a3[7] * a3[5]) - a3[3] * (a3[1] * a3[8] - a3[7] * a3[2]) +
                  a3[6] * (a3[1] * a3[5] - a3[4] * a3[2]),
              1e-3);
  ASSERT_EQ(k().invert3x3(inverse3, a3), 1);
  double identity3[9];
  product3(identity3, a3, inverse3);
  // For a 3x3 the diagonal is at i % 4 == 0, at indices 0, 4 and 8.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(identity3[i], i % 4 == 0 ? 1.0 : 0.0, 1e-5) << i;

  // Singular (determinant exactly 0): 0, and the output keeps its value.
  const float rankTwo[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, -1, 2, 3};
  const float zeroColumn[16] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 9, 1, 0, 0, 1};
  const float zeroRow[16] = {0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 1, 2, 0, 4, 5, 6};
  for (const float* singular : {rankTwo, zeroColumn, zeroRow}) {
    float out[16];
    std::fill(out, out + 16, 42.0f);
    EXPECT_EQ(k().invert4x4(out, singular), 0);
    for (float f : out) EXPECT_EQ(f, 42.0f);
    float copy[16];
    std::memcpy(copy, singular, sizeof copy);
    // In place, the refused inversion must also leave the input untouched.
    EXPECT_EQ(k().invert4x4(copy, copy), 0);
    EXPECT_EQ(std::memcmp(copy, singular, sizeof copy), 0) << "in place";
  }
  // The second column is twice the first, so the determinant is exactly 0.
  const float singular3[9] = {1, 2, 3, 2, 4, 6, 7, -1, 0};
  float out3[9];
  std::fill(out3, out3 + 9, 42.0f);
  EXPECT_EQ(k().determinant3x3(singular3), 0.0f);
  EXPECT_EQ(k().invert3x3(out3, singular3), 0);
  for (float f : out3) EXPECT_EQ(f, 42.0f);

  // Nearly singular is still inverted: only exactly 0 is refused.
  float tiny[16] = {1e-10f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The determinant is 1e-10, not 0, so the matrix is inverted, and its first diagonal entry
  // becomes 1e10.
  EXPECT_EQ(k().invert4x4(tiny, tiny), 1);
  EXPECT_FLOAT_EQ(tiny[0], 1e10f);
}

// vecmath is the table chosen at load; the two named sets are tested as well, whichever one is
// active.
const NamedSet kSets[] = {
    {"active", &vecmath}, {"standard", &vecmath_noneon}, {"neon", &vecmath_neon}};
INSTANTIATE_TEST_SUITE_P(Vecmath, Kernels, testing::ValuesIn(kSets), setName);

// Callers reach the kernels through the free functions.
TEST(VecmathFreeFunctions, CallThroughTheActiveTable) {
  float a[16], b[16], product[16];
  // Euler angles (0, 0, 90) are 90 degrees about Z, which must equal the angle-axis rotation about
  // (0, 0, 2).
  vecmath_createRot4x4_euler(a, 0, 0, 90);
  vecmath_createRot4x4_angleaxis(b, 90, 0, 0, 2);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-6f) << i;
  vecmath_multiply4x4(product, a, b);
  vecmath_multiply4x4(a, a, b);
  // In place must give exactly the same bits as the separate output.
  EXPECT_EQ(std::memcmp(a, product, sizeof a), 0);
  float singular[16] = {};
  // Only out[0] is 7, and it must survive the refused inversion.
  float out[16] = {7};
  EXPECT_EQ(vecmath_invert4x4(out, singular), 0);
  EXPECT_EQ(out[0], 7.0f);
}

}  // namespace

// The rotation kernels' own sine and cosine stand in for the library's: over
// quadrant edges, negative angles, multiples of whole turns and the handover
// to the library, they agree to a few double ulps.
TEST(VecmathSinCos, AgreesWithTheMathLibrary) {
  std::mt19937 random(99);
  // Fixed angles first: signed zeros, a tiny value, quadrant and turn edges, and large magnitudes
  // on both sides.
  std::vector<double> angles = {0.0,
                                -0.0,
                                1e-300,
                                0.7853981633974483,
                                1.5707963267948966,
                                -3.141592653589793,
                                6.283185307179586,
                                1048575.9,
                                1048576.0,
                                1048577.0,
                                -2e6,
                                1e10};
  std::uniform_real_distribution<double> degrees(-100000.0, 100000.0);
  // Each degree sample is rounded to float before it is scaled, so the angles match what
  // float-angle callers produce.
  for (int i = 0; i < 200000; ++i) angles.push_back(float(degrees(random)) * 0.017453292);
  for (int quadrant = -8; quadrant <= 8; ++quadrant) {
    angles.push_back(quadrant * 90.0f * 0.017453292);  // the kernels' own quadrant edges
  }
  for (size_t i = 0; i < angles.size(); ++i) {
    // other pairs each angle with one picked by a fixed stride through the list, so sinCos2 gets
    // two unrelated angles at once.
    double x = angles[i], other = angles[(i * 7919) % angles.size()];
    double s, c, pairS[2], pairC[2];
    vecmath_detail::sinCos(x, &s, &c);
    ASSERT_NEAR(s, std::sin(x), 4e-16) << x;
    ASSERT_NEAR(c, std::cos(x), 4e-16) << x;
    vecmath_detail::sinCos2(x, other, pairS, pairC);  // side by side, same answers
    // The first slot must match the single-angle result exactly, not just closely.
    ASSERT_EQ(pairS[0], s) << x;
    ASSERT_EQ(pairC[0], c) << x;
    ASSERT_NEAR(pairS[1], std::sin(other), 4e-16) << other;
    ASSERT_NEAR(pairC[1], std::cos(other), 4e-16) << other;
  }
  double s, c;
  // NaN and infinity both give NaN for sine and cosine.
  vecmath_detail::sinCos(NAN, &s, &c);
  EXPECT_TRUE(std::isnan(s) && std::isnan(c));
  vecmath_detail::sinCos(INFINITY, &s, &c);
  EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}
