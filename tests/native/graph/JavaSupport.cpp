/*
 * Binds JavaTestBackend to its Java class for the graph tests.
 */
#include "JavaSupport.h"

#include "runtime/Natives.h"

using graphtest::JavaTestBackend;
TAVRIN_BIND_CLASS(JavaTestBackend, "com/brindlewaxen/tavrin/testing/TestBackend");
