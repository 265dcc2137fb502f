/*
 * Creates a headless GL ES 2 context on an EGL pbuffer. The display is opened once per process
 * through std::call_once. It prefers Mesa's surfaceless platform and falls back to the default
 * display. A failure to open it is kept in sDisplayError and copied into every later HeadlessGL.
 * The constructor binds the ES API, chooses a config, then creates the surface and context and
 * makes them current. Any failed step goes through fail, which records the EGL error code and
 * destroys whatever was made, so ok() is false. The destructor releases the context if it is
 * current, then destroys it.
 */
#include "HeadlessGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace tavrintest {

namespace {

std::once_flag sDisplayOnce;
EGLDisplay sDisplay = EGL_NO_DISPLAY;
std::string sDisplayError;

// Matches whole space-separated tokens. For "X_ab X_a" and name "X_a", the first hit is followed
// by 'b' and is rejected; the second starts after a space and ends at '\0', so it is accepted.
bool hasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

void openDisplay() {
  // Client extensions are queried with EGL_NO_DISPLAY, before any display exists.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EGLDisplay display = EGL_NO_DISPLAY;
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    // eglGetPlatformDisplayEXT is an extension entry point, so it is fetched through
    // eglGetProcAddress.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
  }
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY) {
    sDisplayError = "no EGL display";
    return;
  }
  if (!eglInitialize(display, nullptr, nullptr)) {
    sDisplayError = "eglInitialize failed";
    return;
  }
  // sDisplay is set only after initialisation succeeds; on any failure it stays EGL_NO_DISPLAY,
  // and the error is kept.
  sDisplay = display;
}

}  // namespace

HeadlessGL::HeadlessGL(int width, int height) : mWidth(width), mHeight(height) {
  std::call_once(sDisplayOnce, openDisplay);
  if (sDisplay == EGL_NO_DISPLAY) {
    mError = sDisplayError;
    return;
  }
  mDisplay = sDisplay;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    fail("eglBindAPI");
    return;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Only one config is requested; a count below 1 means nothing matched the attributes.
  if (!eglChooseConfig(mDisplay, configAttributes, &config, 1, &count) || count < 1) {
    {
      fail("no RGBA8 pbuffer config with depth and stencil");
      return;
    }
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  mSurface = eglCreatePbufferSurface(mDisplay, config, surfaceAttributes);
  if (mSurface == EGL_NO_SURFACE) {
    fail("eglCreatePbufferSurface");
    return;
  }
  // Client version 2 asks for an OpenGL ES 2.0 context.
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, contextAttributes);
  if (mContext == EGL_NO_CONTEXT) {
    fail("eglCreateContext");
    return;
  }
  if (!makeCurrent()) {
    fail("eglMakeCurrent");
    return;
  }
}

HeadlessGL::~HeadlessGL() {
  // A null display means the constructor stopped before using EGL, so there is nothing to destroy.
  if (mDisplay == nullptr) return;
  // The context is unbound only when it is current on this thread.
  if (eglGetCurrentContext() == mContext && mContext != nullptr) release();
  if (mContext != nullptr) eglDestroyContext(mDisplay, mContext);
  if (mSurface != nullptr) eglDestroySurface(mDisplay, mSurface);
}

void HeadlessGL::fail(const char* what) {
  char code[32];
  // eglGetError is read here once, since reading it resets the error.
  std::snprintf(code, sizeof(code), " (EGL error 0x%x)", static_cast<unsigned>(eglGetError()));
  mError = std::string(what) + code;
  if (mContext != nullptr) eglDestroyContext(mDisplay, mContext);
  if (mSurface != nullptr) eglDestroySurface(mDisplay, mSurface);
  mContext = nullptr;
  mSurface = nullptr;
}

bool HeadlessGL::makeCurrent() {
  // After a fail the context is null, so this returns false without calling EGL.
  return mContext != nullptr && eglMakeCurrent(mDisplay, mSurface, mSurface, mContext);
}

void HeadlessGL::release() {
  if (mDisplay != nullptr) eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace tavrintest
