#pragma once

#include <jni.h>

#include <new>

#include "runtime/JClassRef.h"
#include "runtime/JavaObject.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"
#include "runtime/bootstrap.h"

// What the Java-implemented stages share: the interface they call, and the
// rule that no Java call is made while an exception is pending.
namespace javastage {

// The calling thread's environment when a call into Java may be made: the
// object and method exist and no exception is pending; else null.
JNIEnv* callable(const JavaObject& object, jmethodID method);

// Whether the calling thread has a Java exception pending: a Java stage
// threw. False without a VM or on a thread the VM does not know.
bool threw();

// The Java peer of a native object for a call into Java, as a local reference
// the caller deletes; null (no call to make) when it cannot be had.
jobject peerOf(JNIEnv* env, const NativeClass* object);

// One call into a Java stage that takes the mesh's peer: call(env, peer)
// makes it and gives the stage's answer. False when no call could be made or
// the stage threw; a throw stays pending for the Java caller.
template <class Call>
bool callWithPeer(const JavaObject& object, jmethodID method, const NativeClass* mesh, Call call) {
  JNIEnv* env = callable(object, method);
  if (env == nullptr) return false;
  jobject peer = peerOf(env, mesh);
  if (peer == nullptr) return false;
  const bool answer = call(env, peer);
  const bool threw = env->ExceptionCheck();
  env->DeleteLocalRef(peer);
  return answer && !threw;
}

// Holds object when it implements the interface, else nothing.
void assignIfInstance(JavaObject& held, jobject object, const JClassRef& interface);

// A Java stage argument as a native stage: a peer whose native object is a
// Base is that object; any other object implementing the Java interface (a
// Java class, or a peer of another native class) gets a new Wrapper. Null
// for null, a closed peer, or an object that is no such stage.
template <class Base, class Wrapper>
SmartPointer<Base> toStage(jobject object) {
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || object == nullptr || env->ExceptionCheck()) return nullptr;
  if (NativeClass::isNative(object)) {
    NativeClass* native = NativeClass::toNative(env, object);
    if (native == nullptr) return nullptr;
    if (Base* stage = dynamic_cast<Base*>(native)) return stage;
  }
  Wrapper* wrapper = new (std::nothrow) Wrapper();
  if (wrapper == nullptr) return nullptr;
  SmartPointer<Base> held(wrapper);
  wrapper->set(object);
  return wrapper->hasObject() ? held : nullptr;
}

}  // namespace javastage
