/*
 * Checks that RenderState writes to a live GL context only the fields that differ from a mirror
 * state, and that afterwards the mirror holds every applied field. setEverything moves each GL
 * field away from GL's initial value and sets different stencil values per face. The tests record
 * the resulting calls with a GLRecorder, then read the context back through the system table,
 * which the recorder does not count. They also cover setDefaults applied onto an empty mirror, and
 * the separate calls needed when one stencil face differs. Last, they check that setGL on flag
 * bits, on the clear description or on -1 makes no call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "GLRecorder.h"
#include "HeadlessGL.h"
#include "platform/GLFunctions.h"
#include "render/RenderState.h"

namespace {

using RS = RenderState;
using tavrintest::GLRecorder;
using tavrintest::HeadlessGL;

// Read-backs go through the system table so that they never add to a recorder's count.
const GLFunctions& sys() {
  return gl::system();
}

// Four slots hold the longest answers, such as the scissor box and the colour mask, and index
// picks one of them.
GLint getInt(GLenum name, int index = 0) {
  GLint v[4] = {};
  sys().glGetIntegerv(name, v);
  return v[index];
}

// One value of the context's state: GL converts enums, integers and booleans
// to float exactly at these sizes.
struct Expected {
  GLenum name;
  int index;
  // The value is compared after a cast to float, so enums and masks must fit a float exactly.
  double value;
};

void expectContext(std::initializer_list<Expected> values) {
  for (const Expected& e : values) {
    GLfloat v[4] = {};
    sys().glGetFloatv(e.name, v);
    // EXPECT_FLOAT_EQ allows a few units in the last place; on failure the queried enum is printed
    // in hex.
    EXPECT_FLOAT_EQ(v[e.index], static_cast<float>(e.value)) << "0x" << std::hex << e.name;
  }
}

bool enabled(GLenum cap) {
  return sys().glIsEnabled(cap) != GL_FALSE;
}

// Every GL field set away from GL's initial value, the stencil faces apart, and
// the three fields that steer the render graph.
void setEverything(RS& s) {
  s.setBlendEnabled(true);
  s.setCullFaceEnabled(true);
  s.setDepthTestEnabled(true);
  // Dither is the one capability that starts on in GL, so setting everything away from the initial
  // value turns it off.
  s.setDitherEnabled(false);
  s.setPolygonOffsetFillEnabled(true);
  s.setSampleAlphaToCoverageEnabled(true);
  s.setSampleCoverageEnabled(true);
  s.setScissorTestEnabled(true);
  s.setStencilTestEnabled(true);
  s.setFrontFace(GL_CW);
  // The frustum cull and depth sort flags steer the render graph and produce no GL call of their
  // own.
  s.setFrustumCullEnabled(false);
  s.setDepthSortEnabled(true);
  s.setBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
  s.setBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT);
  s.setBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_CONSTANT_ALPHA);
  s.setClearColor(0.5f, 0.25f, 0.125f, 1.0f);
  s.setClearDepth(0.5f);
  s.setClearStencil(3);
  s.setColorMask(true, false, true, false);
  s.setCullFace(GL_FRONT);
  s.setDepthFunc(GL_LEQUAL);
  s.setDepthMask(false);
  s.setDepthRange(0.25f, 0.75f);
  s.setLineWidth(2.0f);
  s.setPolygonOffset(1.5f, 2.0f);
  s.setSampleCoverage(0.5f, true);
  s.setScissor(1, 2, 30, 40);
  // The front and back faces get different values here, so applying them needs separate per-face
  // calls rather than one combined call.
  s.setStencilFuncSeparate(GL_FRONT, GL_EQUAL, 1, 0xFF);
  s.setStencilFuncSeparate(GL_BACK, GL_NOTEQUAL, 2, 0x0F);
  s.setStencilOpSeparate(GL_FRONT, GL_INCR, GL_DECR, GL_REPLACE);
  s.setStencilOpSeparate(GL_BACK, GL_INVERT, GL_ZERO, GL_INCR_WRAP);
  // The clear description is kept in the state but is never sent to GL by applyGL.
  s.setClear(GL_COLOR_BUFFER_BIT, 1);
}

TEST(RenderStateGL, ApplyReachesTheContextOnceAndOnlyForChanges) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  RS state, mirror;
  setEverything(state);
  GLRecorder recorder;
  // A freshly built mirror matches none of the set fields, so each of them is written.
  state.applyGL(mirror);
  // Nine capabilities, the front face and seventeen value fields, with one call
  // more for each stencil field whose faces differ; nothing for frustum culling,
  // depth sorting and the clear description.
  EXPECT_EQ(recorder.count(), 29u) << recorder.describe();
  // Each stencil field whose faces differ costs two calls, which is where the 2 above 27 comes
  // from.
  EXPECT_EQ(recorder.count("glStencilFuncSeparate"), 2u);
  EXPECT_EQ(recorder.count("glStencilOpSeparate"), 2u);
  // The byte comparison shows that applying also copies every written value into the mirror.
  EXPECT_EQ(mirror.getMask(), state.getMask());
  EXPECT_EQ(std::memcmp(&mirror.getValues(), &state.getValues(), sizeof(RS::Values)), 0)
      << "the mirror learns every applied field";

  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (int bit = 0; bit < RS::CAPABILITY_COUNT; ++bit) {
    // Every capability reads back as on except dither, which setEverything turned off.
    EXPECT_EQ(enabled(RS::glEnableEnum[bit]), bit != RS::DITHER_ENABLED) << "capability " << bit;
  }
  // clang-format off
  expectContext({
      {GL_FRONT_FACE, 0, GL_CW}, {GL_BLEND_COLOR, 0, 0.25}, {GL_BLEND_COLOR, 2, 0.75},
      {GL_BLEND_EQUATION_RGB, 0, GL_FUNC_SUBTRACT},
      {GL_BLEND_EQUATION_ALPHA, 0, GL_FUNC_REVERSE_SUBTRACT},
      {GL_BLEND_SRC_RGB, 0, GL_SRC_ALPHA}, {GL_BLEND_DST_RGB, 0, GL_ONE_MINUS_SRC_ALPHA},
      {GL_BLEND_SRC_ALPHA, 0, GL_DST_COLOR}, {GL_BLEND_DST_ALPHA, 0, GL_CONSTANT_ALPHA},
      {GL_COLOR_CLEAR_VALUE, 1, 0.25}, {GL_COLOR_CLEAR_VALUE, 2, 0.125},
      {GL_DEPTH_CLEAR_VALUE, 0, 0.5}, {GL_STENCIL_CLEAR_VALUE, 0, 3},
      {GL_COLOR_WRITEMASK, 0, 1}, {GL_COLOR_WRITEMASK, 1, 0}, {GL_COLOR_WRITEMASK, 2, 1},
      {GL_COLOR_WRITEMASK, 3, 0}, {GL_CULL_FACE_MODE, 0, GL_FRONT},
      {GL_DEPTH_FUNC, 0, GL_LEQUAL}, {GL_DEPTH_WRITEMASK, 0, 0},
      {GL_DEPTH_RANGE, 0, 0.25}, {GL_DEPTH_RANGE, 1, 0.75}, {GL_LINE_WIDTH, 0, 2},
      {GL_POLYGON_OFFSET_FACTOR, 0, 1.5}, {GL_POLYGON_OFFSET_UNITS, 0, 2},
      {GL_SAMPLE_COVERAGE_VALUE, 0, 0.5}, {GL_SAMPLE_COVERAGE_INVERT, 0, 1},
      {GL_SCISSOR_BOX, 0, 1}, {GL_SCISSOR_BOX, 1, 2}, {GL_SCISSOR_BOX, 2, 30},
      {GL_SCISSOR_BOX, 3, 40}, {GL_STENCIL_FUNC, 0, GL_EQUAL}, {GL_STENCIL_REF, 0, 1},
      {GL_STENCIL_VALUE_MASK, 0, 0xFF}, {GL_STENCIL_BACK_FUNC, 0, GL_NOTEQUAL},
      {GL_STENCIL_BACK_REF, 0, 2}, {GL_STENCIL_BACK_VALUE_MASK, 0, 0x0F},
      {GL_STENCIL_FAIL, 0, GL_INCR}, {GL_STENCIL_PASS_DEPTH_FAIL, 0, GL_DECR},
      {GL_STENCIL_PASS_DEPTH_PASS, 0, GL_REPLACE}, {GL_STENCIL_BACK_FAIL, 0, GL_INVERT},
      {GL_STENCIL_BACK_PASS_DEPTH_FAIL, 0, GL_ZERO},
      {GL_STENCIL_BACK_PASS_DEPTH_PASS, 0, GL_INCR_WRAP}});
  // clang-format on

  // The mirror now holds it all: the same state again costs nothing.
  recorder.clear();
  // Nothing differs from the mirror now, so a second apply makes no call at all.
  state.applyGL(mirror);
  EXPECT_EQ(recorder.count(), 0u) << recorder.describe();

  // One changed field, one call; a flag turned back, one call.
  RS change;
  change.setDepthFunc(GL_GREATER);
  // Dither off already matches the mirror, so it costs nothing; blend off differs from the
  // mirror's on, so it costs one glDisable.
  change.setDitherEnabled(false);
  change.setBlendEnabled(false);
  change.applyGL(mirror);
  // The capability is written before the value field, which fixes the order of the two calls.
  ASSERT_EQ(recorder.count(), 2u) << recorder.describe();
  EXPECT_EQ(recorder.calls()[0].name, "glDisable");
  EXPECT_EQ(recorder.calls()[0].args[0], GL_BLEND);
  EXPECT_EQ(recorder.calls()[1].name, "glDepthFunc");
  EXPECT_EQ(getInt(GL_DEPTH_FUNC), GL_GREATER);
  EXPECT_FALSE(enabled(GL_BLEND));
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RenderStateGL, DefaultsOntoAnEmptyMirror) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  // Dirty the context first, so that reading back the defaults shows calls.
  RS dirty, scratch;
  // Setting every field away from GL's defaults first means the default values read back below can
  // only have come from the calls under test.
  setEverything(dirty);
  dirty.applyGL(scratch);

  RS defaults, mirror;
  defaults.setDefaults();
  GLRecorder recorder;
  // An empty mirror matches no field, so every default field is written: 9 + 1 + 17 = 27 calls.
  defaults.applyGL(mirror);
  // 9 capabilities + glFrontFace + 17 value fields (both stencil fields have
  // equal faces: one call each) = 27.
  EXPECT_EQ(recorder.count(), 27u) << recorder.describe();
  EXPECT_EQ(recorder.count("glStencilFunc"), 1u);
  EXPECT_EQ(recorder.count("glStencilOp"), 1u);
  // One glEnable for dither plus eight glDisable calls cover all nine capabilities.
  EXPECT_EQ(recorder.count("glEnable"), 1u) << "dither is the only capability on";
  EXPECT_EQ(recorder.count("glDisable"), 8u);
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  for (int bit = 0; bit < RS::CAPABILITY_COUNT; ++bit) {
    EXPECT_EQ(enabled(RS::glEnableEnum[bit]), bit == RS::DITHER_ENABLED) << "capability " << bit;
  }
  // clang-format off
  expectContext({
      {GL_FRONT_FACE, 0, GL_CCW}, {GL_BLEND_SRC_ALPHA, 0, GL_ONE},
      {GL_BLEND_DST_RGB, 0, GL_ZERO}, {GL_BLEND_EQUATION_ALPHA, 0, GL_FUNC_ADD},
      {GL_DEPTH_CLEAR_VALUE, 0, 1}, {GL_CULL_FACE_MODE, 0, GL_BACK},
      {GL_DEPTH_FUNC, 0, GL_LESS}, {GL_DEPTH_WRITEMASK, 0, 1},
      {GL_COLOR_WRITEMASK, 3, 1}, {GL_STENCIL_BACK_FUNC, 0, GL_ALWAYS},
      {GL_STENCIL_BACK_PASS_DEPTH_PASS, 0, GL_KEEP}, {GL_SAMPLE_COVERAGE_VALUE, 0, 1},
      {GL_SAMPLE_COVERAGE_INVERT, 0, 0}});
  // clang-format on
  const GLint fullMask = getInt(GL_STENCIL_VALUE_MASK);
  // An all-ones value mask read back as a GLint comes out as -1 or is clamped to the largest int,
  // depending on the driver.
  EXPECT_TRUE(fullMask == -1 || fullMask == 0x7FFFFFFF)
      << "all ones, or clamped to int: " << fullMask;
}

TEST(RenderStateGL, OneStencilFaceMakesTwoSeparateCallsFrontFirst) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  RS state;
  state.setDefaults();
  // Only the back face changes, so the front face keeps its defaults: function ALWAYS, reference 0
  // and an all-ones mask.
  state.setStencilFuncSeparate(GL_BACK, GL_EQUAL, 1, 0xFF);
  GLRecorder recorder;
  // setGL writes the single named field without consulting a mirror; because the faces differ, it
  // makes two separate calls, front first.
  state.setGL(RS::STENCIL_FUNC);
  ASSERT_EQ(recorder.count(), 2u) << recorder.describe();
  for (const GLRecorder::Call& call : recorder.calls()) {
    EXPECT_EQ(call.name, "glStencilFuncSeparate");
  }
  EXPECT_EQ(recorder.calls()[0].args, (std::vector<double>{GL_FRONT, GL_ALWAYS, 0, 0xFFFFFFFFu}));
  EXPECT_EQ(recorder.calls()[1].args, (std::vector<double>{GL_BACK, GL_EQUAL, 1, 0xFF}));
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  expectContext({{GL_STENCIL_FUNC, 0, GL_ALWAYS},
                 {GL_STENCIL_BACK_FUNC, 0, GL_EQUAL},
                 {GL_STENCIL_BACK_REF, 0, 1}});

  // On a fresh state one face alone still gives GL a valid other face.
  RS fresh, mirror;
  // Only one face is set for the function and only one for the operations, yet apply still makes
  // two calls per field, 4 in all, with no GL error.
  fresh.setStencilFuncSeparate(GL_BACK, GL_NOTEQUAL, 2, 0x0F);
  fresh.setStencilOpSeparate(GL_FRONT, GL_INCR, GL_KEEP, GL_KEEP);
  recorder.clear();
  fresh.applyGL(mirror);
  EXPECT_EQ(recorder.count(), 4u) << recorder.describe();
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The faces left unset read back as GL's initial ALWAYS and KEEP, next to the values that were
  // set.
  expectContext({{GL_STENCIL_FUNC, 0, GL_ALWAYS},
                 {GL_STENCIL_BACK_FUNC, 0, GL_NOTEQUAL},
                 {GL_STENCIL_BACK_FAIL, 0, GL_KEEP},
                 {GL_STENCIL_FAIL, 0, GL_INCR}});

  // Flags and the clear description make no call of their own.
  recorder.clear();
  // None of these indices, including -1, which names no field, leads to a GL call.
  for (int bit : {0, 9, 10, 11, 29, 30, -1}) state.setGL(bit);
  EXPECT_EQ(recorder.count(), 0u) << recorder.describe();
}

}  // namespace
