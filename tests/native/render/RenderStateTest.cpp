/*
 * Checks RenderState's bookkeeping without a GL context: the field mask and the word layout of the
 * packed values, what setDefaults and clear do, the flag, front-face and per-face stencil
 * accessors, how combine merges two states, and how changes are reported. Every setter raises the
 * bit of its field in the mask. combine lets the later state win field by field while the
 * receiver's own earlier fields are dropped, and each mutator moves the generation and raises
 * RENDER_STATE_CHANGED. The helper compares whole value blocks byte by byte, so fields whose mask
 * bit is clear count too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

#include "platform/GLFunctions.h"
#include "render/RenderState.h"

namespace {

using RS = RenderState;

bool sameValues(const RS& a, const RS& b) {
  return std::memcmp(&a.getValues(), &b.getValues(), sizeof(RS::Values)) == 0;
}

// Fields below FIRST_VALUE_FIELD own no words. Starting the walk at 1 means the first value field
// must sit at word 1, and each later offset must be the running sum of the sizes before it. The
// total must then equal VALUE_WORDS.
TEST(RenderState, LayoutWalksFortyNineWords) {
  int words = 1;
  for (int bit = 0; bit < RS::FIELD_COUNT; ++bit) {
    if (bit < RS::FIRST_VALUE_FIELD) {
      EXPECT_EQ(RS::mValueSizes[bit], 0) << bit;
      continue;
    }
    EXPECT_EQ(RS::valueOffset(bit), words) << "field " << bit << " follows the one before";
    words += RS::mValueSizes[bit];
  }
  EXPECT_EQ(words, RS::VALUE_WORDS);
  // glEnableEnum maps a flag field to the capability passed to glEnable; two entries are
  // spot-checked.
  EXPECT_EQ(RS::glEnableEnum[RS::STENCIL_TEST_ENABLED], static_cast<uint32_t>(GL_STENCIL_TEST));
  EXPECT_EQ(RS::glEnableEnum[RS::SAMPLE_ALPHA_TO_COVERAGE_ENABLED],
            static_cast<uint32_t>(GL_SAMPLE_ALPHA_TO_COVERAGE));
}

TEST(RenderState, DefaultsMakeEveryFieldPresentAndClearKeepsValues) {
  RS s;
  EXPECT_EQ(s.getMask(), 0u) << "a new state has no field";
  s.setScissor(1, 2, 3, 4);
  // Bits 30 and 31 are raised through set() first, which shows that setDefaults ORs in bits 0 to
  // 29 rather than overwriting the whole mask.
  s.set(0xC0000000u | s.getMask(), s.getValues());
  s.setDefaults();
  EXPECT_EQ(s.getMask(), 0xFFFFFFFFu) << "bits 0 to 29 set, 30 and 31 kept";
  for (int bit = 0; bit < RS::FIELD_COUNT; ++bit) EXPECT_TRUE(s.has(bit)) << bit;
  const RS::Values& v = s.getValues();
  EXPECT_EQ(v.clearFlags, 0x4500u);
  EXPECT_EQ(v.enableFlags, 0xE08u) << "dither, CCW, frustum cull and depth sort";
  EXPECT_EQ(s.getFrontFace(), static_cast<uint32_t>(GL_CCW));
  EXPECT_EQ(v.blendFunc[0], static_cast<uint32_t>(GL_ONE));
  EXPECT_EQ(v.blendFunc[3], static_cast<uint32_t>(GL_ZERO));
  EXPECT_EQ(v.stencilFunc[1].mask, 0xFFFFFFFFu);
  EXPECT_EQ(v.stencilOp[1].dppass, static_cast<uint32_t>(GL_KEEP));
  EXPECT_FLOAT_EQ(v.depthRange[1], 1.0f);
  EXPECT_EQ(v.scissor[2], 3) << "the scissor box is not written";

  RS other;
  // other keeps a snapshot of the default values under an empty mask, to compare against after
  // clear.
  other.set(0, v);
  s.clear();
  EXPECT_EQ(s.getMask(), 0u);
  for (int bit = 0; bit < 32; ++bit) EXPECT_FALSE(s.has(bit));
  EXPECT_TRUE(sameValues(s, other)) << "clear keeps every value";
  // Getters read the stored value whatever the mask says, so dither still reads true after clear.
  EXPECT_TRUE(s.getDitherEnabled());
}

TEST(RenderState, FlagsFrontFaceAndStencilFaces) {
  RS s;
  s.setFrontFace(GL_CW);
  EXPECT_TRUE(s.has(RS::FRONT_FACE));
  // The front face is held as a bit in enableFlags: CW leaves it clear, while the defaults set it
  // for CCW.
  EXPECT_EQ(s.getValues().enableFlags, 0u);
  EXPECT_EQ(s.getFrontFace(), static_cast<uint32_t>(GL_CW));
  s.setFrontFace(0x1234);
  EXPECT_EQ(s.getFrontFace(), static_cast<uint32_t>(GL_CW)) << "any mode but CCW means CW";

  s.setBlendEnabled(true);
  s.setDepthSortEnabled(false);
  // The bare 1u is blend-enabled, which is field bit 0.
  EXPECT_EQ(s.getMask(), (1u << RS::FRONT_FACE) | 1u | (1u << RS::DEPTH_SORT_ENABLED));
  EXPECT_TRUE(s.getBlendEnabled());
  EXPECT_FALSE(s.getDepthSortEnabled());
  const uint32_t before = s.getMask();
  // BLEND_COLOR is a value field, and -1 and 40 are out of range, so all three calls leave the
  // mask alone.
  s.setEnableFlag(RS::BLEND_COLOR, true);
  s.setEnableFlag(-1, true);
  s.setEnableFlag(40, true);
  EXPECT_EQ(s.getMask(), before) << "only flag bits are flags";

  // One face of a fresh field: the other face holds GL's default, not zeros.
  RS t;
  // On a fresh stencil field, the face that is not named gets GL's defaults: func ALWAYS and an
  // all-ones mask.
  t.setStencilFuncSeparate(GL_BACK, GL_EQUAL, 1, 0xFF);
  EXPECT_EQ(t.getStencilFuncSeparate(GL_BACK), static_cast<uint32_t>(GL_EQUAL));
  EXPECT_EQ(t.getStencilFuncSeparateRef(GL_BACK), 1);
  EXPECT_EQ(t.getStencilFuncSeparateMask(GL_BACK), 0xFFu);
  EXPECT_EQ(t.getStencilFuncSeparate(GL_FRONT), static_cast<uint32_t>(GL_ALWAYS));
  // FRONT_AND_BACK reads the front face, whose mask is 0xFFFFFFFF, not the back face's 0xFF.
  EXPECT_EQ(t.getStencilFuncSeparateMask(GL_FRONT_AND_BACK), 0xFFFFFFFFu);
  EXPECT_EQ(t.getStencilFuncSeparate(0x1234), 0u) << "an unknown face reads 0";
  // A present field: only the named face changes; an unknown face is the front.
  t.setStencilFuncSeparate(0x1234, GL_NEVER, 7, 3);
  EXPECT_EQ(t.getStencilFuncSeparate(GL_FRONT), static_cast<uint32_t>(GL_NEVER));
  EXPECT_EQ(t.getStencilFuncSeparateRef(GL_BACK), 1);
  t.setStencilOpSeparate(GL_FRONT, GL_ZERO, GL_INCR, GL_DECR);
  EXPECT_EQ(t.getStencilOpSeparateDPFail(GL_FRONT), static_cast<uint32_t>(GL_INCR));
  EXPECT_EQ(t.getStencilOpSeparateDPPass(GL_BACK), static_cast<uint32_t>(GL_KEEP));
  // FRONT_AND_BACK writes both faces in one call.
  t.setStencilOpSeparate(GL_FRONT_AND_BACK, GL_REPLACE, GL_REPLACE, GL_INVERT);
  EXPECT_EQ(t.getStencilOpSeparateSFail(GL_BACK), static_cast<uint32_t>(GL_REPLACE));
  EXPECT_EQ(t.getStencilOpSeparateDPPass(GL_FRONT), static_cast<uint32_t>(GL_INVERT));
}

TEST(RenderState, CombineLetsTheLaterStateWinFieldByField) {
  RS a, b, r;
  a.setDepthTestEnabled(true);
  a.setCullFace(GL_FRONT);
  a.setBlendEnabled(true);
  a.setLineWidth(3.0f);
  b.setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  b.setCullFace(GL_BACK);
  b.setBlendEnabled(false);
  b.setClear(GL_DEPTH_BUFFER_BIT, 2);

  // Only the fields of a and b survive, so the scissor set here is gone afterwards.
  r.setScissor(9, 9, 9, 9);  // the receiver's own fields are replaced
  r.combine(a, b);
  EXPECT_EQ(r.getMask(), a.getMask() | b.getMask());
  EXPECT_FALSE(r.has(RS::SCISSOR));
  // Flags share the enableFlags word but merge bit by bit. b sets the blend flag and not the depth
  // flag, so a's depth flag survives while b's blend value overrides a's.
  EXPECT_TRUE(r.getDepthTestEnabled()) << "a's flag where b has none";
  EXPECT_FALSE(r.getBlendEnabled()) << "b's flag wins";
  EXPECT_EQ(r.getValues().cullFace, static_cast<uint32_t>(GL_BACK));
  EXPECT_EQ(r.getValues().blendFunc[2], static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_FLOAT_EQ(r.getValues().lineWidth, 3.0f);
  EXPECT_EQ(r.getValues().clearIndex, 2);

  // With an empty state on either side nothing changes.
  RS empty, left, right;
  // Combining with an empty state copies a byte for byte, including the values of fields a lacks.
  left.combine(a, empty);
  EXPECT_EQ(left.getMask(), a.getMask());
  EXPECT_TRUE(sameValues(left, a));
  right.combine(empty, a);
  EXPECT_EQ(right.getMask(), a.getMask());
  EXPECT_EQ(right.getValues().enableFlags, a.getValues().enableFlags);
  EXPECT_EQ(right.getValues().cullFace, static_cast<uint32_t>(GL_FRONT));

  // The receiver may be either input.
  RS a2, b2;
  a2.set(a);
  b2.set(b);
  // Aliasing the receiver with either input must give the same result as the separate receiver r.
  a2.combine(a2, b);
  EXPECT_EQ(a2.getMask(), r.getMask());
  EXPECT_TRUE(sameValues(a2, r));
  b2.combine(a, b2);
  EXPECT_EQ(b2.getMask(), r.getMask());
  EXPECT_TRUE(sameValues(b2, r));
}

TEST(RenderState, EveryChangeIsReported) {
  RS s;
  uint32_t generation = s.getGeneration();
  // A change counts only if the generation moved and the change bit is set; the helper then resets
  // both for the next step.
  auto changed = [&]() {
    const bool reported =
        s.getGeneration() != generation && (s.getChanges() & RENDER_STATE_CHANGED);
    generation = s.getGeneration();
    s.resetChanges();
    return reported;
  };
  RS o;
  const std::function<void()> changes[] = {
      [&] { s.setDepthMask(false); },
      [&] { s.setStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_ZERO); },
      [&] { s.setDefaults(); },
      [&] { s.combine(s, o); },
      [&] { s.set(o); },
      [&] { s.clear(); }};
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    EXPECT_TRUE(changed()) << "change " << i;
  }
}

}  // namespace
