/*
 * Checks the GL function table in two ways, each test starting by making a headless context and
 * passing it to TAVRIN_REQUIRE_GL before any GL call. The first test checks that the table from
 * the system library resolves every name in the function list, and that the two OES extension
 * entry points map, query and unmap a buffer without a GL error. The second checks that a
 * GLRecorder becomes the active table returned by gl::api() for its own scope, while calls made
 * through it still reach the driver.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GLRecorder.h"
#include "HeadlessGL.h"
#include "platform/GLFunctions.h"

namespace {

using tavrintest::GLRecorder;
using tavrintest::HeadlessGL;

// Stringifying each entry of the X-macro list gives one name per function slot, in list order, so
// the size check below fails whenever an entry is added to or removed from the list.
const char* const kNames[] = {
#define TAVRIN_GL_NAME(ret, name, params, args) #name,
    TAVRIN_GL_FUNCTIONS(TAVRIN_GL_NAME)
#undef TAVRIN_GL_NAME
};

TEST(GLFunctions, TheSystemLibraryFillsEveryEntryPoint) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  // 142 + 5 = 147 entries: the split between the ES 2.0 core and the extensions is the one the
  // failure message gives.
  EXPECT_EQ(sizeof(kNames) / sizeof(kNames[0]), 142u + 5u) << "ES 2.0 and the two extensions";
  for (const char* name : kNames) EXPECT_TRUE(gl::systemHas(name)) << name;
  EXPECT_FALSE(gl::systemHas("glNoSuchFunction"));
  EXPECT_FALSE(gl::systemHas(nullptr));

  const GLFunctions& g = gl::system();
  const std::string extensions = reinterpret_cast<const char*>(g.glGetString(GL_EXTENSIONS));
  EXPECT_NE(extensions.find("GL_OES_mapbuffer"), std::string::npos);
  EXPECT_NE(extensions.find("GL_OES_get_program_binary"), std::string::npos);

  // The extension entry points work: map a buffer, write it, ask for the
  // mapping and unmap it.
  GLuint buffer = 0;
  g.glGenBuffers(1, &buffer);
  g.glBindBuffer(GL_ARRAY_BUFFER, buffer);
  g.glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
  // The buffer was just given 16 bytes with no data, so the mapping covers exactly the 16 bytes
  // written next.
  void* mapped = g.glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
  ASSERT_NE(mapped, nullptr);
  std::memset(mapped, 0x5A, 16);
  void* pointer = nullptr;
  // The pointer GL reports for the mapped buffer must be the same address glMapBufferOES returned.
  g.glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &pointer);
  EXPECT_EQ(pointer, mapped);
  EXPECT_EQ(g.glUnmapBufferOES(GL_ARRAY_BUFFER), GL_TRUE);
  g.glDeleteBuffers(1, &buffer);
  EXPECT_EQ(g.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLFunctions, AnInstalledTableIsActiveUntilRestored) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  EXPECT_EQ(&gl::api(), &gl::system());
  {
    // Constructing the recorder makes it the active table, and leaving the block restores the
    // system table, as the checks before and after the block show.
    GLRecorder recorder;
    EXPECT_NE(&gl::api(), &gl::system());
    gl::api().glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gl::api().glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(recorder.count(), 2u);
    EXPECT_EQ(recorder.calls()[0].args, (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
    // The recorded calls reached the driver.
    unsigned char rgba[4] = {};
    // The read goes through the system table, so the recorder's count stays at 2, and green 255
    // with red 0 proves the recorded clear reached the framebuffer.
    gl::system().glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(recorder.count(), 2u) << "the system table is not recorded";
  }
  EXPECT_EQ(&gl::api(), &gl::system());
  // Installing null hands back the system table's address.
  EXPECT_EQ(gl::install(nullptr), &gl::system());
}

}  // namespace
