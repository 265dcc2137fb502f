#include "math/vecmath.h"
#include "runtime/bootstrap.h"

// Chooses the kernel set once at library load, before any other code of the
// library runs on the Java side.
namespace {

void onLoad(JNIEnv*) {
  vecmath_init();
}

const int sHandler = bootstrap::registerOnLoadHandler(onLoad);

}  // namespace
