/*
 * Exercises the vector and matrix classes directly. It covers lengths, normalising and the
 * nearly-zero test, matrix-vector products that skip the divide by w, the exact text of toString,
 * and zero default construction. It also covers copies between the 3x3 and 4x4 forms and the
 * factor order and failure results of products and inversion. Elements are stored by column, so
 * m[k] sits at row k % 4, column k / 4.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace {

// Element k holds k, so the printed rows read 0, 4, 8, 12 and so on; its columns differ by a
// constant step, which makes it singular.
Matrix4 counting() {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m[i] = float(i);
  return m;
}

TEST(Vector3, LengthNormaliseAndTheZeroTest) {
  // For (2, 3, 6) the length is sqrt(4 + 9 + 36) = 7; the distance below has the same difference
  // vector.
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).length(), 7.0f);
  EXPECT_FLOAT_EQ(Vector3(1, 1, 1).distance(Vector3(3, 4, 7)), 7.0f);
  Vector3 v(2, 3, 6);
  v.normalize();
  EXPECT_FLOAT_EQ(v.y, 3.0f / 7.0f);
  EXPECT_FALSE(std::isfinite(Vector3().normalize().x)) << "no guard against zero";

  // isUnit answers "nearly zero", which is what its callers test before normalising.
  EXPECT_TRUE(Vector3(0, 0, 0).isUnit());
  // The cutoff lies between 0.0005 and 0.002, and a real unit vector answers false.
  EXPECT_TRUE(Vector3(0.0005f, 0, 0).isUnit());
  EXPECT_FALSE(Vector3(1, 0, 0).isUnit());
  EXPECT_FALSE(Vector3(0.002f, 0, 0).isUnit());

  EXPECT_EQ(Vector3::UNIT_X.cross(Vector3::UNIT_Y), Vector3::UNIT_Z);
  EXPECT_FLOAT_EQ(Vector3(1, 2, 3).dot(Vector3(4, -5, 6)), 12.0f);
}

TEST(Vector3, MatrixProductsDoNotDivideByW) {
  Matrix4 m = Matrix4::identity();
  m.setTranslation(10, 20, 30);
  m(3, 0) = 2.0f;  // w' = 2x + 1 for a point: a projective row
  Vector3 point(1, 2, 3);
  // As a point it gains the translation; w would be 2*1 + 1 = 3, yet the result stays undivided.
  point.mul(m, true);
  EXPECT_EQ(point, Vector3(11, 22, 33)) << "translated, not divided by w = 3";
  Vector3 direction(1, 2, 3);
  direction.mul(m, false);
  EXPECT_EQ(direction, Vector3(1, 2, 3)) << "a direction gets no translation";
  EXPECT_EQ(m.transformPoint(Vector3(0, 0, 0)), Vector3(10, 20, 30));

  Matrix3 r;
  // The angle is in degrees about +Z, so X turns onto Y.
  r.setRotation(90, 0, 0, 1);
  Vector3 x = Vector3::UNIT_X;
  x.mul(r);
  EXPECT_NEAR(x.x, 0.0f, 1e-6f);
  EXPECT_NEAR(x.y, 1.0f, 1e-6f);

  Vector4 v4(1, 2, 3, 1);
  v4.mul(m);
  EXPECT_EQ(v4, Vector4(11, 22, 33, 3));
  Vector4 fromThree;
  fromThree.set(Vector3(1, 2, 3), 0.5f);
  EXPECT_EQ(fromThree, Vector4(1, 2, 3, 0.5f));
}

TEST(VectorMatrix, ToStringIsByteExact) {
  // Each value has six decimals and the text starts with a newline; vectors put no space after
  // commas, unlike matrix rows.
  EXPECT_EQ(Vector3(1.5f, -2.0f, 0.25f).toString(), "\n[1.500000,-2.000000,0.250000]");
  // 1e20f prints its exact float value, and a tiny negative rounds to -0.000000 with its sign
  // kept.
  EXPECT_EQ(Vector3(1e20f, 0, -0.0000004f).toString(),
            "\n[100000002004087734272.000000,0.000000,-0.000000]");
  // Matrices print row by row.
  EXPECT_EQ(Matrix4::identity().toString(),
            "\n[1.000000, 0.000000, 0.000000, 0.000000]"
            "\n[0.000000, 1.000000, 0.000000, 0.000000]"
            "\n[0.000000, 0.000000, 1.000000, 0.000000]"
            "\n[0.000000, 0.000000, 0.000000, 1.000000]");
  EXPECT_EQ(counting().toString(),
            "\n[0.000000, 4.000000, 8.000000, 12.000000]"
            "\n[1.000000, 5.000000, 9.000000, 13.000000]"
            "\n[2.000000, 6.000000, 10.000000, 14.000000]"
            "\n[3.000000, 7.000000, 11.000000, 15.000000]");
}

TEST(Matrix4, DefaultIsZeroAndThreeByThreePartsCopyOnlyWhatTheyShould) {
  Matrix4 zero;
  for (float f : zero.m) EXPECT_EQ(f, 0.0f);
  Matrix3 zero3;
  for (float f : zero3.m) EXPECT_EQ(f, 0.0f);

  Matrix4 m = counting();
  Matrix3 upper = m.get3x3();
  const float expected[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(upper[i], expected[i]) << i;

  Matrix3 r;
  for (int i = 0; i < 9; ++i) r[i] = 100.0f + i;
  Matrix4 target = counting();
  r.get4x4(target);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // (i, j) is row i, column j: inside the 3x3 corner the value comes from r[j*3 + i], and
      // elsewhere target keeps its counting value j*4 + i.
      float want = i < 3 && j < 3 ? 100.0f + j * 3 + i : float(j * 4 + i);
      EXPECT_EQ(target(i, j), want) << i << "," << j;
    }
  }
  Matrix4 fresh = r.get4x4();
  // Row 1, column 2 is r[2*3 + 1] = 107.
  EXPECT_EQ(fresh(1, 2), 107.0f);
  EXPECT_EQ(fresh[15], 0.0f) << "the value form starts from zeros";
  EXPECT_EQ(fresh[12], 0.0f);
}

// The members are thin calls into the kernels (tested over every set in
// VecmathKernelTest); what is theirs is the order of the factors and the
// answer of a failed inversion.
TEST(Matrix4, ProductsInversionAndAffineHelpers) {
  Matrix4 a;
  // Each helper multiplies on the right, so the chain must equal r * t * s element by element.
  a.setRotationEuler(10, 20, 30).translate(1, 2, 3).scale(2, 3, 4);
  Matrix4 r, t = Matrix4::identity(), s = Matrix4::identity();
  r.setRotationEuler(10, 20, 30);
  t.setTranslation(1, 2, 3);
  s[0] = 2;
  s[5] = 3;
  s[10] = 4;
  Matrix4 expected = r * t * s;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], expected[i], 1e-5f) << i;

  Matrix4 inverse;
  ASSERT_TRUE(inverse.invert(a));
  const Matrix4 identity = a * inverse;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
  Matrix4 kept = inverse, singular = counting();
  // A failed inversion returns false and leaves the target unchanged, and in the in-place form the
  // matrix itself.
  EXPECT_FALSE(inverse.invert(singular));
  EXPECT_EQ(inverse, kept);
  EXPECT_FALSE(singular.invert());
  EXPECT_EQ(singular, counting());

  Matrix4 rotated = Matrix4::identity(), quat = Matrix4::identity();
  rotated.rotate(90, 1, 0, 0);
  EXPECT_NEAR(rotated.transformDirection(Vector3::UNIT_Y).z, 1.0f, 1e-6f);
  const float half = float(M_PI / 4);  // 90 degrees about X
  // The quaternion (sin(a/2) * axis, cos(a/2)) for 90 degrees about X must give the same matrix as
  // rotate(90, 1, 0, 0).
  quat.rotateQuat(Vector4(std::sin(half), 0, 0, std::cos(half)));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(quat[i], rotated[i], 1e-6f) << i;
  EXPECT_EQ(counting().transpose().getTranslation(), Vector3(3, 7, 11));

  Matrix3 m3, inverse3;
  // Two rotations compose to another rotation, so the inverse exists and the determinant is 1.
  m3.setRotationEuler(0, 0, 90).rotate(90, 0, 0, 1);
  ASSERT_TRUE(inverse3.invert(m3));
  const Matrix3 identity3 = m3 * inverse3;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(identity3[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
  EXPECT_NEAR(m3.determinant(), 1.0f, 1e-6f);
  EXPECT_FALSE(Matrix3().invert());
}

}  // namespace
