#pragma once

// The Java side of the graph tests: the recording backend with a Java peer.

#include <jni.h>

#include "EmbeddedJvm.h"
#include "RecordingBackend.h"
#include "runtime/JAccess.h"

namespace graphtest {

// The recording backend as Java sees it (com.brindlewaxen.tavrin.testing.TestBackend).
class JavaTestBackend : public tavrintest::RecordingBackend {
  TAVRIN_NATIVE_CLASS(JavaTestBackend)
};

}  // namespace graphtest
