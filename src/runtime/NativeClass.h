#pragma once

#include <jni.h>

#include "runtime/GlobalWeakPointer.h"
#include "runtime/JavaObject.h"
#include "runtime/ObjectBase.h"

class JAccess;

// Root of every native class that has a Java peer. The object keeps only a
// weak link to its peer, so the collector may take the peer while native code
// still holds the object; a new peer is made when the object goes to Java again.
class NativeClass : public ObjectBase {
 public:
  // The class's binding object (its static sClass).
  virtual const JAccess* getClassAccess() const = 0;

  // The native object of a peer, from its mNativeAddress; null for a null or
  // closed peer.
  static NativeClass* toNative(JNIEnv* env, jobject peer);
  static NativeClass* toNative(jobject peer);
  static bool isNative(jobject object);
  // Links the peer's native object back to the peer (the init() native).
  static void javaObjectInit(JNIEnv* env, jobject peer);

  // The whole pointer travels in the Java long, on 32- and 64-bit ABIs alike.
  static jlong toAddress(const NativeClass* object) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(object));
  }
  static NativeClass* fromAddress(jlong address) {
    return reinterpret_cast<NativeClass*>(static_cast<intptr_t>(address));
  }

  const char* getClassName() const;
  bool hasJavaObject() const;
  // The peer as a new local reference, made when there is none; the new peer
  // owns one reference. Null when the peer cannot be made.
  jobject getLocal() const;
  // The same as a strong reference; empty when the peer cannot be made.
  JavaObject getInstance() const;

 protected:
  NativeClass() = default;

 private:
  // The linked peer if it is still alive and not closed; else out is empty.
  void livePeer(JavaObject& out) const;
  // Makes a peer owning one new reference and links it; empty on failure.
  JavaObject makePeer() const;

  mutable GlobalWeakPointer mJavaObject;
};
