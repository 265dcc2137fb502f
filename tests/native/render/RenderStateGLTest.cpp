#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLRecorder.h"
#include "HeadlessGL.h"
#include "platform/GLFunctions.h"
#include "render/RenderState.h"

namespace {

using RS = RenderState;
using tavrintest::GLRecorder;
using tavrintest::HeadlessGL;

const GLFunctions& sys() {
  return gl::system();
}

GLint getInt(GLenum name, int index = 0) {
  GLint v[4] = {};
  sys().glGetIntegerv(name, v);
  return v[index];
}

GLfloat getFloat(GLenum name, int index = 0) {
  GLfloat v[4] = {};
  sys().glGetFloatv(name, v);
  return v[index];
}

bool getBool(GLenum name, int index = 0) {
  GLboolean v[4] = {};
  sys().glGetBooleanv(name, v);
  return v[index] != GL_FALSE;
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
  s.setDitherEnabled(false);
  s.setPolygonOffsetFillEnabled(true);
  s.setSampleAlphaToCoverageEnabled(true);
  s.setSampleCoverageEnabled(true);
  s.setScissorTestEnabled(true);
  s.setStencilTestEnabled(true);
  s.setFrontFace(GL_CW);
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
  s.setStencilFuncSeparate(GL_FRONT, GL_EQUAL, 1, 0xFF);
  s.setStencilFuncSeparate(GL_BACK, GL_NOTEQUAL, 2, 0x0F);
  s.setStencilOpSeparate(GL_FRONT, GL_INCR, GL_DECR, GL_REPLACE);
  s.setStencilOpSeparate(GL_BACK, GL_INVERT, GL_ZERO, GL_INCR_WRAP);
  s.setClear(GL_COLOR_BUFFER_BIT, 1);
}

TEST(RenderStateGL, ApplyReachesTheContextOnceAndOnlyForChanges) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  RS state, mirror;
  setEverything(state);
  GLRecorder recorder;
  state.applyGL(mirror);
  // Nine capabilities, the front face and seventeen value fields, with one call
  // more for each stencil field whose faces differ; nothing for frustum culling,
  // depth sorting and the clear description.
  EXPECT_EQ(recorder.count(), 29u) << recorder.describe();
  EXPECT_EQ(recorder.count("glStencilFuncSeparate"), 2u);
  EXPECT_EQ(recorder.count("glStencilOpSeparate"), 2u);
  EXPECT_EQ(mirror.getMask(), state.getMask());
  EXPECT_EQ(std::memcmp(&mirror.getValues(), &state.getValues(), sizeof(RS::Values)), 0)
      << "the mirror learns every applied field";

  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (int bit = 0; bit < RS::CAPABILITY_COUNT; ++bit) {
    EXPECT_EQ(enabled(RS::glEnableEnum[bit]), bit != RS::DITHER_ENABLED) << "capability " << bit;
  }
  EXPECT_EQ(getInt(GL_FRONT_FACE), GL_CW);
  EXPECT_FLOAT_EQ(getFloat(GL_BLEND_COLOR, 0), 0.25f);
  EXPECT_FLOAT_EQ(getFloat(GL_BLEND_COLOR, 2), 0.75f);
  EXPECT_EQ(getInt(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
  EXPECT_EQ(getInt(GL_BLEND_EQUATION_ALPHA), GL_FUNC_REVERSE_SUBTRACT);
  EXPECT_EQ(getInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(getInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(getInt(GL_BLEND_SRC_ALPHA), GL_DST_COLOR);
  EXPECT_EQ(getInt(GL_BLEND_DST_ALPHA), GL_CONSTANT_ALPHA);
  EXPECT_FLOAT_EQ(getFloat(GL_COLOR_CLEAR_VALUE, 1), 0.25f);
  EXPECT_FLOAT_EQ(getFloat(GL_COLOR_CLEAR_VALUE, 2), 0.125f);
  EXPECT_FLOAT_EQ(getFloat(GL_DEPTH_CLEAR_VALUE), 0.5f);
  EXPECT_EQ(getInt(GL_STENCIL_CLEAR_VALUE), 3);
  EXPECT_TRUE(getBool(GL_COLOR_WRITEMASK, 0));
  EXPECT_FALSE(getBool(GL_COLOR_WRITEMASK, 1));
  EXPECT_TRUE(getBool(GL_COLOR_WRITEMASK, 2));
  EXPECT_FALSE(getBool(GL_COLOR_WRITEMASK, 3));
  EXPECT_EQ(getInt(GL_CULL_FACE_MODE), GL_FRONT);
  EXPECT_EQ(getInt(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_FALSE(getBool(GL_DEPTH_WRITEMASK));
  EXPECT_FLOAT_EQ(getFloat(GL_DEPTH_RANGE, 0), 0.25f);
  EXPECT_FLOAT_EQ(getFloat(GL_DEPTH_RANGE, 1), 0.75f);
  EXPECT_FLOAT_EQ(getFloat(GL_LINE_WIDTH), 2.0f);
  EXPECT_FLOAT_EQ(getFloat(GL_POLYGON_OFFSET_FACTOR), 1.5f);
  EXPECT_FLOAT_EQ(getFloat(GL_POLYGON_OFFSET_UNITS), 2.0f);
  EXPECT_FLOAT_EQ(getFloat(GL_SAMPLE_COVERAGE_VALUE), 0.5f);
  EXPECT_TRUE(getBool(GL_SAMPLE_COVERAGE_INVERT));
  EXPECT_EQ(getInt(GL_SCISSOR_BOX, 0), 1);
  EXPECT_EQ(getInt(GL_SCISSOR_BOX, 1), 2);
  EXPECT_EQ(getInt(GL_SCISSOR_BOX, 2), 30);
  EXPECT_EQ(getInt(GL_SCISSOR_BOX, 3), 40);
  EXPECT_EQ(getInt(GL_STENCIL_FUNC), GL_EQUAL);
  EXPECT_EQ(getInt(GL_STENCIL_REF), 1);
  EXPECT_EQ(getInt(GL_STENCIL_VALUE_MASK), 0xFF);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_FUNC), GL_NOTEQUAL);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_REF), 2);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_VALUE_MASK), 0x0F);
  EXPECT_EQ(getInt(GL_STENCIL_FAIL), GL_INCR);
  EXPECT_EQ(getInt(GL_STENCIL_PASS_DEPTH_FAIL), GL_DECR);
  EXPECT_EQ(getInt(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_FAIL), GL_INVERT);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_PASS_DEPTH_FAIL), GL_ZERO);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_INCR_WRAP);

  // The mirror now holds it all: the same state again costs nothing.
  recorder.clear();
  state.applyGL(mirror);
  EXPECT_EQ(recorder.count(), 0u) << recorder.describe();

  // One changed field, one call; a flag turned back, one call.
  RS change;
  change.setDepthFunc(GL_GREATER);
  change.setDitherEnabled(false);
  change.setBlendEnabled(false);
  change.applyGL(mirror);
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
  setEverything(dirty);
  dirty.applyGL(scratch);

  RS defaults, mirror;
  defaults.setDefaults();
  GLRecorder recorder;
  defaults.applyGL(mirror);
  // 9 capabilities + glFrontFace + 17 value fields (both stencil fields have
  // equal faces: one call each) = 27.
  EXPECT_EQ(recorder.count(), 27u) << recorder.describe();
  EXPECT_EQ(recorder.count("glStencilFunc"), 1u);
  EXPECT_EQ(recorder.count("glStencilOp"), 1u);
  EXPECT_EQ(recorder.count("glEnable"), 1u) << "dither is the only capability on";
  EXPECT_EQ(recorder.count("glDisable"), 8u);
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  for (int bit = 0; bit < RS::CAPABILITY_COUNT; ++bit) {
    EXPECT_EQ(enabled(RS::glEnableEnum[bit]), bit == RS::DITHER_ENABLED) << "capability " << bit;
  }
  EXPECT_EQ(getInt(GL_FRONT_FACE), GL_CCW);
  EXPECT_EQ(getInt(GL_BLEND_SRC_ALPHA), GL_ONE);
  EXPECT_EQ(getInt(GL_BLEND_DST_RGB), GL_ZERO);
  EXPECT_EQ(getInt(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD);
  EXPECT_FLOAT_EQ(getFloat(GL_DEPTH_CLEAR_VALUE), 1.0f);
  EXPECT_EQ(getInt(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_EQ(getInt(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_TRUE(getBool(GL_DEPTH_WRITEMASK));
  EXPECT_TRUE(getBool(GL_COLOR_WRITEMASK, 3));
  EXPECT_EQ(getInt(GL_STENCIL_BACK_FUNC), GL_ALWAYS);
  const GLint fullMask = getInt(GL_STENCIL_VALUE_MASK);
  EXPECT_TRUE(fullMask == -1 || fullMask == 0x7FFFFFFF)
      << "all ones, or clamped to int: " << fullMask;
  EXPECT_EQ(getInt(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_KEEP);
  EXPECT_FLOAT_EQ(getFloat(GL_SAMPLE_COVERAGE_VALUE), 1.0f);
  EXPECT_FALSE(getBool(GL_SAMPLE_COVERAGE_INVERT));
}

TEST(RenderStateGL, OneStencilFaceMakesTwoSeparateCallsFrontFirst) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  RS state;
  state.setDefaults();
  state.setStencilFuncSeparate(GL_BACK, GL_EQUAL, 1, 0xFF);
  GLRecorder recorder;
  state.setGL(RS::STENCIL_FUNC);
  ASSERT_EQ(recorder.count(), 2u) << recorder.describe();
  for (const GLRecorder::Call& call : recorder.calls()) {
    EXPECT_EQ(call.name, "glStencilFuncSeparate");
  }
  EXPECT_EQ(recorder.calls()[0].args, (std::vector<double>{GL_FRONT, GL_ALWAYS, 0, 0xFFFFFFFFu}));
  EXPECT_EQ(recorder.calls()[1].args, (std::vector<double>{GL_BACK, GL_EQUAL, 1, 0xFF}));
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(getInt(GL_STENCIL_FUNC), GL_ALWAYS);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_FUNC), GL_EQUAL);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_REF), 1);

  // On a fresh state one face alone still gives GL a valid other face.
  RS fresh, mirror;
  fresh.setStencilFuncSeparate(GL_BACK, GL_NOTEQUAL, 2, 0x0F);
  fresh.setStencilOpSeparate(GL_FRONT, GL_INCR, GL_KEEP, GL_KEEP);
  recorder.clear();
  fresh.applyGL(mirror);
  EXPECT_EQ(recorder.count(), 4u) << recorder.describe();
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(getInt(GL_STENCIL_FUNC), GL_ALWAYS);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_FUNC), GL_NOTEQUAL);
  EXPECT_EQ(getInt(GL_STENCIL_BACK_FAIL), GL_KEEP);
  EXPECT_EQ(getInt(GL_STENCIL_FAIL), GL_INCR);

  // Flags and the clear description make no call of their own.
  recorder.clear();
  for (int bit : {0, 9, 10, 11, 29, 30, -1}) state.setGL(bit);
  EXPECT_EQ(recorder.count(), 0u) << recorder.describe();
}

}  // namespace
