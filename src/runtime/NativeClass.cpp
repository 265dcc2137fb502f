/*
 * Links native objects to their Java peers through the peer's long field mNativeAddress, whose
 * field ID a load handler looks up and a destroy handler drops. Native code reaches its peer only
 * through a weak global reference and checks on each use that the peer still maps back to the same
 * object. When the old peer was collected or closed, a fresh peer owning one reference is made and
 * linked.
 */
#include "runtime/NativeClass.h"

#include "runtime/JAccess.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sNativeClass;
jfieldID sNativeAddress;

void onLoad(JNIEnv* env) {
  if (!sNativeClass.load(env, "com/brindlewaxen/tavrin/util/NativeClass")) return;
  // When the class cannot be loaded the field ID stays null, and toNative treats that as not
  // ready.
  sNativeAddress = sNativeClass.field(env, "mNativeAddress", "J");
}

void onDestroy(JNIEnv* env) {
  sNativeClass.release(env);
  sNativeAddress = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

}  // namespace

NativeClass* NativeClass::toNative(JNIEnv* env, jobject peer) {
  // Before the load handler has run, or after unload, there is no field ID and every lookup yields
  // null.
  if (env == nullptr || peer == nullptr || sNativeAddress == nullptr) return nullptr;
  return fromAddress(env->GetLongField(peer, sNativeAddress));
}

NativeClass* NativeClass::toNative(jobject peer) {
  return toNative(bootstrap::getEnv(), peer);
}

bool NativeClass::isNative(jobject object) {
  JNIEnv* env = bootstrap::getEnv();
  return env && object && sNativeClass.get() && env->IsInstanceOf(object, sNativeClass.get());
}

void NativeClass::javaObjectInit(JNIEnv* env, jobject peer) {
  if (NativeClass* object = toNative(env, peer)) object->mJavaObject.assign(peer);
}

const char* NativeClass::getClassName() const {
  return getClassAccess()->getClassName();
}

bool NativeClass::hasJavaObject() const {
  JavaObject peer;
  livePeer(peer);
  return !peer.isNull();
}

void NativeClass::livePeer(JavaObject& out) const {
  mJavaObject.get(out);
  // A peer closed while this object lives on elsewhere no longer stands for it.
  if (!out.isNull() && toNative(out.get()) != this) out = JavaObject();
}

JavaObject NativeClass::makePeer() const {
  addRef();  // the reference the new peer owns
  JavaObject peer = getClassAccess()->newInstance(const_cast<NativeClass*>(this));
  if (peer.isNull()) {
    decRef();  // no peer owns it after all; the caller still holds the object
  } else {
    mJavaObject.assign(peer.get());
  }
  return peer;
}

jobject NativeClass::getLocal() const {
  if (jobject local = mJavaObject.getLocal()) {
    JNIEnv* env = bootstrap::getEnv();
    if (toNative(env, local) == this) return local;
    env->DeleteLocalRef(local);  // closed: make a new peer
  }
  return makePeer().getLocal();
}

JavaObject NativeClass::getInstance() const {
  JavaObject result;
  livePeer(result);
  // Either the live peer or a freshly made one; makePeer links the new peer, so later calls find
  // it again.
  if (result.isNull()) result = makePeer();
  return result;
}
