#include <gtest/gtest.h>

#include <string>

#include "GLRecorder.h"
#include "HeadlessGL.h"
#include "platform/GLFunctions.h"
#include "render/gles20/GLES20State.h"

namespace {

using tavrintest::GLRecorder;
using tavrintest::HeadlessGL;

// Binds call GL only where the cache differs; a cleared cache calls again.
TEST(GLES20State, TextureBindsCompareThenCall) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  GLuint names[2] = {};
  gl::system().glGenTextures(2, names);
  GLES20State state;
  GLRecorder recorder;
  state.bindTexture(0, GL_TEXTURE_2D, names[0]);
  EXPECT_EQ(recorder.count("glActiveTexture"), 1u);
  size_t first = recorder.count();
  state.bindTexture(0, GL_TEXTURE_2D, names[0]);
  EXPECT_EQ(recorder.count(), first) << recorder.describe();

  // A cube map on the unit unbinds its 2D texture first, and back.
  recorder.clear();
  state.bindTexture(0, GL_TEXTURE_CUBE_MAP, names[1]);
  state.bindTexture(0, GL_TEXTURE_2D, names[0]);
  std::string a = std::to_string(names[0]), b = std::to_string(names[1]);
  EXPECT_EQ(recorder.describe(), "glBindTexture(3553, 0) glBindTexture(34067, " + b +
                                     ") glBindTexture(34067, 0) glBindTexture(3553, " + a + ") ");

  // In a draw: a used unit that holds the texture, else the first unused one.
  state.mInDraw = true;
  state.bindTexture(0, GL_TEXTURE_2D, names[0]);
  EXPECT_EQ(state.chooseTextureUnit(GL_TEXTURE_2D, names[0]), 0);
  EXPECT_EQ(state.chooseTextureUnit(GL_TEXTURE_2D, names[1]), 1);
  EXPECT_EQ(state.chooseTextureUnit(GL_TEXTURE_CUBE_MAP, names[0]), 1);
  state.mInDraw = false;
  EXPECT_EQ(state.chooseTextureUnit(GL_TEXTURE_2D, names[1]), 0);

  // Deleting forgets the record and the bindings; clear forgets everything.
  state.textureData(names[0]).setAllocated(0, 2);
  state.forgetTexture(names[0]);
  EXPECT_FALSE(state.textureData(names[0]).isAllocated(0, 2));
  EXPECT_EQ(state.mTextureUnits[0].mTexture2D, 0u);
  state.clear();
  EXPECT_EQ(state.mActiveTexture, GLES20State::UNKNOWN);
  EXPECT_TRUE(state.mTextureUnits.empty());
  recorder.clear();
  state.bindTexture(0, GL_TEXTURE_2D, names[0]);
  EXPECT_EQ(recorder.count("glActiveTexture"), 1u);
  EXPECT_EQ(gl::system().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl::system().glDeleteTextures(2, names);
}

}  // namespace
