/*
 * Tests for Transform: the order in which composed operations act on a point, the change
 * notifications and identity flag a sink sees, combine under every aliasing of its operands,
 * equality, copies and inversion, and the static apply helpers checked against plain matrix
 * products. CountingSink registers itself with one Transform, counts each notification and records
 * the transform's identity flag at that moment; take() hands back the count and restarts it. apply
 * and made turn test matrices into points and transforms, and kA and kB are the shared factors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MathTestUtil.h"
#include "math/Transform.h"
#include "runtime/ChangeBits.h"

using mathtest::expectNear;
using mathtest::product;
using mathtest::scaling;
using mathtest::translation;

namespace {

// Counts notifications and records what a sink sees while being told.
class CountingSink : private ChangeSink {
 public:
  // The sink keeps a reference and unregisters with it in its destructor, so the Transform must
  // outlive the sink.
  explicit CountingSink(Transform& t) : mTransform(t) { addMonitoredSource(&t); }
  ~CountingSink() override { removeMonitoredSource(&mTransform); }
  // Returns the count since the last take and resets it, so each assertion counts only the calls
  // made after the previous one.
  int take() {
    const int n = mCount;
    mCount = 0;
    return n;
  }
  std::vector<bool> mIdentitySeen;

 private:
  // Every notification must carry exactly TRANSFORM_CHANGED; the flag is recorded during the
  // notification, so the test sees the state sinks observe, not the state after the call returns.
  void onNotifySourceChange(ChangeSource*, unsigned int mask) override {
    EXPECT_EQ(mask, static_cast<unsigned>(TRANSFORM_CHANGED));
    ++mCount;
    mIdentitySeen.push_back(mTransform.isIdentity());
  }
  Transform& mTransform;
  int mCount = 0;
};

Vector3 apply(const Transform& t, const Vector3& p) {
  return mathtest::transformPoint(t.getMatrix(), p);
}

// Built through set, so the result is never identity-flagged, even for an identity matrix (see the
// equals check below).
Transform made(const Matrix4& m) {
  Transform t;
  t.set(m);
  return t;
}

// Two transforms that do not commute.
const Matrix4 kA = product(translation(1, 2, 3), scaling(2, 1, 1));
const Matrix4 kB = product(scaling(1, 3, 1), translation(-4, 0, 5));

}  // namespace

// Worked: translate(1, 0, 0) then scale(2) maps (1, 0, 0) to (2, 0, 0) by the scale first, then to
// (3, 0, 0) by the translation.
TEST(Transform, LaterCallsActFirstOnAPoint) {
  Transform t;
  t.translate(1, 0, 0);
  t.scale(2);
  expectNear(apply(t, Vector3(1, 0, 0)), Vector3(3, 0, 0));

  // Rotation after translation: the point turns about the moved origin.
  Transform r;
  r.translate(Vector3(1, 0, 0));
  r.rotate(90, 0, 0, 1);
  // (1, 0, 0) turns 90 degrees about z to (0, 1, 0), then moves by the earlier translation to (1,
  // 1, 0).
  expectNear(apply(r, Vector3(1, 0, 0)), Vector3(1, 1, 0));
  // Euler (0, 0, 90) is the same rotation; non-uniform scale keeps its axes.
  Transform e;
  e.translate(1, 0, 0);
  e.rotate(Vector3(0, 0, 90));
  e.scale(1, 2, 3);
  // (1, 1, 1) is scaled to (1, 2, 3), rotated about z as (x, y) -> (-y, x) to (-2, 1, 3), then
  // translated to (-1, 1, 3).
  expectNear(apply(e, Vector3(1, 1, 1)), Vector3(1 - 2, 1, 3));
}

TEST(Transform, NotificationCountsAndIdentityFlag) {
  Transform t;
  EXPECT_TRUE(t.isIdentity());
  CountingSink sink(t);

  // Even a zero translation notifies twice and clears the flag, though the matrix stays exactly
  // identity (tolerance 0).
  t.translate(0, 0, 0);
  EXPECT_EQ(sink.take(), 2) << "translate reports the product and itself";
  EXPECT_FALSE(t.isIdentity()) << "an identity reached by arithmetic is not flagged";
  expectNear(t.getMatrix(), Matrix4::identity(), 0.0f);
  t.scale(1, 1, 1);
  EXPECT_EQ(sink.take(), 2);
  t.scale(1);
  EXPECT_EQ(sink.take(), 2);
  // Rotations report once, unlike translate and scale.
  t.rotate(0, 0, 0);
  EXPECT_EQ(sink.take(), 1);
  t.rotate(10, 1, 0, 0);
  EXPECT_EQ(sink.take(), 1);
  t.invert();
  EXPECT_EQ(sink.take(), 1);
  t.makeTranslate(1, 2, 3);
  t.makeScale(1, 2, 3);
  t.makeRotate(Vector3(0, 1, 0), 30);
  t.set(kA);
  // Each of the four make and set calls reports once.
  EXPECT_EQ(sink.take(), 4);

  // Singular: unchanged, still reported.
  t.set(scaling(1, 0, 1));
  // Discards the notification from set, so the next count is invert's alone.
  sink.take();
  t.invert();
  EXPECT_EQ(sink.take(), 1);
  expectNear(t.getMatrix(), scaling(1, 0, 1), 0.0f);

  // Identity-flagged arguments and receivers: nothing changes, nothing is said.
  t.set(kA);
  sink.take();
  Transform identity;
  // With an identity-flagged factor every product below is skipped: no change and no notification.
  t.postMul(identity);
  t.preMul(identity);
  t.combine(identity);
  t.combine(t, identity);
  t.combine(identity, t);
  EXPECT_EQ(sink.take(), 0);
  expectNear(t.getMatrix(), kA, 0.0f);
  t.setIdentity();
  EXPECT_EQ(sink.take(), 1);
  EXPECT_TRUE(t.isIdentity());
  t.invert();
  // Inverting a flagged identity is silent.
  EXPECT_EQ(sink.take(), 0);

  // Sinks see the settled state: never "identity" after a real change (a
  // rotation of a flagged identity clears the flag, or later products would
  // skip it).
  sink.mIdentitySeen.clear();
  // Expected sequence: the rotation reports false, setIdentity true, and translate's two reports
  // are both false.
  t.rotate(30, 0, 0, 1);
  t.setIdentity();
  t.translate(1, 0, 0);
  EXPECT_EQ(sink.mIdentitySeen, (std::vector<bool>{false, true, false, false}));
}

TEST(Transform, CombineCoversEveryAliasing) {
  const Transform a = made(kA);
  const Transform b = made(kB);
  const Transform identity;

  Transform distinct;
  distinct.combine(a, b);
  expectNear(distinct.getMatrix(), product(kA, kB));
  EXPECT_FALSE(distinct.isIdentity());

  // combine(a, this) is preMul(a); combine(this, b) is postMul(b).
  Transform left = made(kB);
  // The receiver as right operand: the result is kA times kB, the same as preMul(a).
  left.combine(a, left);
  expectNear(left.getMatrix(), product(kA, kB));
  Transform pre = made(kB);
  pre.preMul(a);
  EXPECT_TRUE(pre.equals(left));

  Transform right = made(kA);
  right.combine(right, b);
  expectNear(right.getMatrix(), product(kA, kB));
  Transform post = made(kA);
  post.postMul(b);
  EXPECT_TRUE(post.equals(right));

  Transform square = made(kA);
  // Both operands alias the receiver; the result is kA squared.
  square.combine(square, square);
  expectNear(square.getMatrix(), product(kA, kA));

  // Identity on either side, and on both.
  Transform t = made(kB);
  t.combine(identity, a);
  // An identity operand yields the other factor exactly, with tolerance 0.
  expectNear(t.getMatrix(), kA, 0.0f);
  t.combine(b, identity);
  expectNear(t.getMatrix(), kB, 0.0f);
  t.combine(identity, identity);
  EXPECT_TRUE(t.isIdentity());
  expectNear(t.getMatrix(), Matrix4::identity(), 0.0f);
  // An identity-flagged receiver takes the other factor whole.
  Transform fresh;
  fresh.combine(fresh, b);
  expectNear(fresh.getMatrix(), kB, 0.0f);
  Transform fresh2;
  fresh2.combine(a, fresh2);
  expectNear(fresh2.getMatrix(), kA, 0.0f);
}

TEST(Transform, EqualsCopiesAndInverts) {
  Transform flagged;
  Transform arithmetic;
  arithmetic.set(Matrix4::identity());
  // equals compares the identity flag as well as the matrix.
  EXPECT_FALSE(flagged.equals(arithmetic)) << "same matrix, different flag";
  Transform copy(flagged);
  EXPECT_TRUE(copy.isIdentity());
  EXPECT_EQ(copy.toString(),
            "Transform \n[1.000000, 0.000000, 0.000000, 0.000000]"
            "\n[0.000000, 1.000000, 0.000000, 0.000000]"
            "\n[0.000000, 0.000000, 1.000000, 0.000000]"
            "\n[0.000000, 0.000000, 0.000000, 1.000000]");
  copy = made(kA);
  EXPECT_FALSE(copy.isIdentity());
  expectNear(copy.getMatrix(), kA, 0.0f);
  // Self-assignment must not corrupt the matrix it reads from.
  copy = copy;  // self-assignment keeps the value
  expectNear(copy.getMatrix(), kA, 0.0f);

  Transform inverse = made(kA);
  inverse.invert();
  expectNear(product(inverse.getMatrix(), kA), Matrix4::identity());

  // set from its own storage is harmless.
  inverse.set(inverse.getMatrix().data());
  expectNear(product(inverse.getMatrix(), kA), Matrix4::identity());
}

TEST(Transform, ApplyOperationsEqualTheirProducts) {
  // A general (projective) matrix, so that no row is taken for granted.
  Matrix4 m;
  // i * 7 % 11 - 4.5 spans -4.5 to 5.5 and fills the bottom row too; e.g. i = 2 gives 14 % 11 = 3,
  // so -1.5.
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i * 7 % 11) - 4.5f;
  const Vector3 s(2, -3, 0.5f);
  const Vector3 v(1.5f, -2, 4);

  Matrix4 x = m;
  // Post helpers multiply on the right, pre helpers on the left; translations and full products
  // get a looser 1e-4 tolerance.
  Transform::applyPostScale(x, s);
  expectNear(x, product(m, scaling(s.x, s.y, s.z)));
  x = m;
  Transform::applyPreScale(x, s);
  expectNear(x, product(scaling(s.x, s.y, s.z), m));
  x = m;
  Transform::applyPostTranslate(x, v);
  expectNear(x, product(m, translation(v.x, v.y, v.z)), 1e-4f);
  x = m;
  Transform::applyPreTranslate(x, v);
  expectNear(x, product(translation(v.x, v.y, v.z), m), 1e-4f);
  x = m;
  Transform::applyPostCustom(x, kA);
  expectNear(x, product(m, kA), 1e-4f);
  x = m;
  // applyPreRotate is checked as a plain left product with kB, which is no rotation.
  Transform::applyPreRotate(x, kB);
  expectNear(x, product(kB, m), 1e-4f);

  const Transform t = made(kA);
  x = m;
  // postApply puts the transform on the right of x, preApply on the left.
  t.postApply(x);
  expectNear(x, product(m, kA), 1e-4f);
  x = m;
  t.preApply(x);
  expectNear(x, product(kA, m), 1e-4f);
}
