#pragma once

#include "runtime/Buffer.h"
#include "runtime/ObjectBase.h"
#include "runtime/Sync.h"

// The record of one geometry node's draw, kept on the node and queued by
// reference. The pending count says how often it is queued and not yet run:
// the application thread may rewrite it only at 0.
class Draw : public ObjectBase {
 public:
  // One custom uniform value: its mapping code, element count, value type
  // and the value bytes. Boolean types (11 to 14) are held widened, one int
  // per component, as GL takes them.
  struct SetCustomUniform {
    int mMapping = 0;
    int mCount = 0;
    int mType = 0;
    Buffer mData;
  };

  Draw() = default;

  int getPending() const { return Sync::load(&mPending); }
  void addPending() { Sync::increment(&mPending); }
  void dropPending() { Sync::decrement(&mPending); }

 private:
  volatile int mPending = 0;
};
