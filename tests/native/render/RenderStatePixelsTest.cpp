#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "HeadlessGL.h"
#include "platform/GLFunctions.h"
#include "render/RenderState.h"

namespace {

using RS = RenderState;
using tavrintest::HeadlessGL;
using Pixel = std::array<int, 4>;

const GLFunctions& sys() {
  return gl::system();
}

// Draws flat-coloured triangles given in clip space (w = 1).
class Painter {
 public:
  Painter() {
    const GLFunctions& g = sys();
    mProgram = g.glCreateProgram();
    attach(GL_VERTEX_SHADER,
           "attribute vec3 aPos;\n"
           "void main() { gl_Position = vec4(aPos, 1.0); }\n");
    attach(GL_FRAGMENT_SHADER,
           "precision mediump float;\n"
           "uniform vec4 uColor;\n"
           "void main() { gl_FragColor = uColor; }\n");
    g.glBindAttribLocation(mProgram, 0, "aPos");
    g.glLinkProgram(mProgram);
    GLint linked = 0;
    g.glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    mLinked = linked != 0;
    g.glUseProgram(mProgram);
    mColor = g.glGetUniformLocation(mProgram, "uColor");
  }
  ~Painter() { sys().glDeleteProgram(mProgram); }

  bool linked() const { return mLinked; }

  void triangles(const float* xyz, int vertices, float r, float g, float b, float a) const {
    const GLFunctions& gl = sys();
    gl.glUniform4f(mColor, r, g, b, a);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, xyz);
    gl.glDrawArrays(GL_TRIANGLES, 0, vertices);
  }

  // A quad over the whole target at depth z.
  void fill(float z, float r, float g, float b, float a) const {
    const float quad[] = {-1, -1, z, 1, -1, z, 1, 1, z, -1, -1, z, 1, 1, z, -1, 1, z};
    triangles(quad, 6, r, g, b, a);
  }

 private:
  void attach(GLenum type, const char* source) {
    const GLFunctions& g = sys();
    GLuint shader = g.glCreateShader(type);
    g.glShaderSource(shader, 1, &source, nullptr);
    g.glCompileShader(shader);
    g.glAttachShader(mProgram, shader);
    g.glDeleteShader(shader);
  }

  GLuint mProgram = 0;
  GLint mColor = -1;
  bool mLinked = false;
};

Pixel readPixel(int x, int y) {
  unsigned char rgba[4] = {};
  sys().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

::testing::AssertionResult near(const Pixel& actual, const Pixel& expected) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(actual[i] - expected[i]) > 2) {
      return ::testing::AssertionFailure()
             << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
             << actual[3] << "), expected (" << expected[0] << ", " << expected[1] << ", "
             << expected[2] << ", " << expected[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Each frame combines the base state with its own and applies the result
// through one mirror, as the backend does draw after draw.
class Frames {
 public:
  Frames() {
    mBase.setDefaults();
    mBase.setClearColor(0, 0, 0, 1);
  }
  void begin(const RS& overlay) {
    mFrame.combine(mBase, overlay);
    mFrame.applyGL(mMirror);
    sys().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

 private:
  RS mBase, mFrame, mMirror;
};

TEST(RenderStatePixels, AppliedStateShapesWhatADrawWrites) {
  HeadlessGL context(32, 32);
  TAVRIN_REQUIRE_GL(context);
  Painter paint;
  ASSERT_TRUE(paint.linked());
  Frames frames;

  // Depth test: the far green quad drawn second loses against the near red one.
  RS depth;
  depth.setDepthTestEnabled(true);
  frames.begin(depth);
  paint.fill(0.0f, 1, 0, 0, 1);
  paint.fill(0.5f, 0, 1, 0, 1);
  EXPECT_TRUE(near(readPixel(16, 16), {255, 0, 0, 255})) << "depth test";
  RS noDepth;  // the base state has the test off
  frames.begin(noDepth);
  paint.fill(0.0f, 1, 0, 0, 1);
  paint.fill(0.5f, 0, 1, 0, 1);
  EXPECT_TRUE(near(readPixel(16, 16), {0, 255, 0, 255})) << "no depth test";

  // Blending half-transparent blue over red.
  RS blend;
  blend.setBlendEnabled(true);
  blend.setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  frames.begin(blend);
  paint.fill(0.0f, 1, 0, 0, 1);
  paint.fill(0.0f, 0, 0, 1, 0.5f);
  // rgb = 0.5 * blue + 0.5 * red; alpha = 0.5 * 0.5 + 0.5 * 1.
  EXPECT_TRUE(near(readPixel(16, 16), {128, 0, 128, 191})) << "blend";

  // Culling: a clockwise triangle is a back face unless the front face is CW.
  const float clockwise[] = {-1, -1, 0, -1, 1, 0, 1, -1, 0};
  RS cull;
  cull.setCullFaceEnabled(true);
  frames.begin(cull);
  paint.triangles(clockwise, 3, 1, 1, 1, 1);
  EXPECT_TRUE(near(readPixel(4, 4), {0, 0, 0, 255})) << "culled";
  cull.setFrontFace(GL_CW);
  frames.begin(cull);
  paint.triangles(clockwise, 3, 1, 1, 1, 1);
  EXPECT_TRUE(near(readPixel(4, 4), {255, 255, 255, 255})) << "front face CW";

  // The colour mask keeps red from being written (by the clear too, so look
  // where the last frame left black); the scissor box limits the clear and the
  // draw to the left half.
  RS maskAndScissor;
  maskAndScissor.setColorMask(false, true, true, true);
  maskAndScissor.setScissorTestEnabled(true);
  maskAndScissor.setScissor(0, 0, 16, 32);
  frames.begin(maskAndScissor);
  paint.fill(0.0f, 1, 1, 1, 1);
  EXPECT_TRUE(near(readPixel(8, 28), {0, 255, 255, 255})) << "colour mask";
  EXPECT_TRUE(near(readPixel(8, 4), {255, 255, 255, 255})) << "red kept from the last frame";
  EXPECT_TRUE(near(readPixel(24, 28), {0, 0, 0, 255})) << "outside the scissor box";

  // Stencil: mark the left half, then draw only where the mark is.
  RS mark;
  mark.setStencilTestEnabled(true);
  mark.setStencilFunc(GL_ALWAYS, 1, 0xFF);
  mark.setStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  mark.setColorMask(false, false, false, false);
  frames.begin(mark);
  const float leftHalf[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, -1, 0, 0, 1, 0, -1, 1, 0};
  paint.triangles(leftHalf, 6, 1, 1, 1, 1);
  RS test;
  test.setStencilTestEnabled(true);
  test.setStencilFunc(GL_EQUAL, 1, 0xFF);
  RS frame, mirror;  // no clear in between: the mark must survive
  frame.combine(mark, test);
  frame.setColorMask(true, true, true, true);
  frame.applyGL(mirror);
  paint.fill(0.0f, 1, 1, 0, 1);
  EXPECT_TRUE(near(readPixel(8, 16), {255, 255, 0, 255})) << "stencil passes";
  EXPECT_TRUE(near(readPixel(24, 16), {0, 0, 0, 255})) << "stencil fails";
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
