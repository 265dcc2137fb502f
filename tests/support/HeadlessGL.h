#pragma once

#include <string>

// A headless OpenGL ES 2.0 context for tests: EGL on Mesa's surfaceless
// platform (the default display where that platform is missing) with an RGBA8
// pbuffer that has a depth and a stencil buffer. The constructor makes it
// current on the calling thread; check ok() and skip the test when it is false.
//
// The EGL display is initialised once per process and never terminated, so
// contexts may come and go in any order.
namespace tavrintest {

class HeadlessGL {
 public:
  explicit HeadlessGL(int width = 64, int height = 64);
  ~HeadlessGL();
  HeadlessGL(const HeadlessGL&) = delete;
  HeadlessGL& operator=(const HeadlessGL&) = delete;

  bool ok() const { return mContext != nullptr; }
  // Why the context could not be made; empty when ok().
  const std::string& error() const { return mError; }

  // Makes the context current on the calling thread (it may be current on
  // one thread at a time); release() makes no context current there.
  bool makeCurrent();
  void release();

  int width() const { return mWidth; }
  int height() const { return mHeight; }

 private:
  void fail(const char* what);

  int mWidth;
  int mHeight;
  void* mDisplay = nullptr;
  void* mSurface = nullptr;
  void* mContext = nullptr;
  std::string mError;
};

}  // namespace tavrintest

// In a GoogleTest body: skips the test when no context could be made.
#define TAVRIN_REQUIRE_GL(gl)                                                   \
  do {                                                                          \
    if (!(gl).ok()) GTEST_SKIP() << "no headless GL context: " << (gl).error(); \
  } while (0)
