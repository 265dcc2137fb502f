/*
 * Binds TestObject to the Java TestPeer class and registers natives::alloc<TestObject> as its
 * alloc native at static initialisation.
 */
#include "TestObject.h"

#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(TestObject, "com/brindlewaxen/tavrin/testing/TestPeer");

namespace {

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<TestObject>),
};

const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/testing/TestPeer", kMethods);

}  // namespace
