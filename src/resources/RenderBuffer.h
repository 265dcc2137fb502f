#pragma once

#include "render/RenderBackend.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// An offscreen image that a framebuffer draws into without sampling it later:
// its size, a GL renderbuffer format (GL_DEPTH_COMPONENT16, GL_RGB565 ...) and
// the client handle its backend gave it. The GL side allocates the storage
// when the render buffer is first used.
//
// Set up on the application thread; the last reference may go on any thread,
// which then asks the backend to delete the GPU render buffer.
class RenderBuffer : public NativeClass {
  TAVRIN_NATIVE_CLASS(RenderBuffer)

  RenderBuffer() = default;
  ~RenderBuffer() override;

  void set(int width, int height, int format) {
    mWidth = width;
    mHeight = height;
    mFormat = format;
  }
  int getWidth() const { return mWidth; }
  int getHeight() const { return mHeight; }
  int getFormat() const { return mFormat; }

  // Called by the backend: the handle and the backend that owns it (0 and
  // null when it deleted the render buffer).
  void setId(const SmartPointer<RenderBackend>& backend, int id);
  int getId() const { return mId; }
  const SmartPointer<RenderBackend>& getBackend() const { return mBackend; }

  // Gives the handle back to the backend that made it; nothing without both.
  // A backend calls it before it draws a new handle for a render buffer that
  // has one, so that creating again leaks nothing.
  void release();

 private:
  int mId = 0;
  int mWidth = 0;
  int mHeight = 0;
  int mFormat = 0;
  SmartPointer<RenderBackend> mBackend;
};
