#pragma once

#include "runtime/ObjectBase.h"

// Receives the answer of a query from the GL thread: index names the part of
// the answer, data holds length bytes of it (an int for the numeric parts).
// Called on the GL thread.
class GLES20AsyncResult : public ObjectBase {
 public:
  virtual void writeResult(int index, const char* data, int length) = 0;
};
