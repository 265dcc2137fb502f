#pragma once

#include "runtime/NativeClass.h"

// Where a draw or a clear goes: a framebuffer, the window, or a Java object
// standing in for one. The id is a client framebuffer handle, 0 for the
// window; a dirty target is cleared before the next draw into it.
class RenderTarget : public NativeClass {
 public:
  virtual void setDirty(bool dirty) = 0;
  virtual int getId() const = 0;
  virtual bool isDirty() const = 0;

 protected:
  RenderTarget() = default;
};
