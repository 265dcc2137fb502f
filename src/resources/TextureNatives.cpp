/*
 * Binds the Java Texture class to the native Texture. Each native first takes a SmartPointer to
 * the receiver's peer through texture(), and does nothing, or returns 0 or false, when there is
 * none. Most natives are instances of a few member-pointer templates (run, intGetter, intSetter,
 * boolGetter, boolSetter) listed in kMethods. setData turns a Java data object into a native
 * TextureData, load looks up the backend's peer, and isLoaded answers by handle alone.
 */
#include <new>

#include "math/JavaMath.h"
#include "resources/JavaTextureData.h"
#include "resources/Texture.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(Texture, "com/brindlewaxen/tavrin/texture/Texture");

namespace {

// The receiver, held for the call (a release may drop other holders).
SmartPointer<Texture> texture(JNIEnv* env, jobject self) {
  return natives::self<Texture>(env, self);
}

void JNICALL setWrapMode(JNIEnv* env, jobject self, jint wrapS, jint wrapT) {
  if (SmartPointer<Texture> t = texture(env, self)) t->setWrapMode(wrapS, wrapT);
}

// A peer of native texture data is that object; any other Java object is
// wrapped; a closed peer is ignored.
void JNICALL setData(JNIEnv* env, jobject self, jobject data) {
  SmartPointer<Texture> t = texture(env, self);
  // With an exception pending, no JNI call may follow, so the data stays as it was.
  if (!t || env->ExceptionCheck()) return;
  if (data == nullptr) {
    t->setData(nullptr);
    return;
  }
  // A native object whose peer is not a TextureData falls through and is wrapped like plain Java
  // data.
  if (NativeClass::isNative(data)) {
    NativeClass* native = NativeClass::toNative(env, data);
    if (native == nullptr) return;
    if (auto* nativeData = dynamic_cast<TextureData*>(native)) {
      t->setData(nativeData);
      return;
    }
  }
  // If the wrapper cannot be allocated, the old data stays.
  SmartPointer<JavaTextureData> wrapper = new (std::nothrow) JavaTextureData();
  if (!wrapper) return;
  wrapper->set(data);
  t->setData(wrapper);
}

void JNICALL load(JNIEnv* env, jobject self, jobject backend) {
  SmartPointer<Texture> t = texture(env, self);
  // A missing texture or backend peer makes the call do nothing; Texture::load itself also ignores
  // a texture that is already loaded.
  SmartPointer<RenderBackend> b = javamath::peer<RenderBackend>(env, backend);
  if (t && b) t->load(b);
}

// One instantiation each serves _release, reload and reset, which all take no arguments.
template <void (Texture::*operation)()>
void JNICALL run(JNIEnv* env, jobject self) {
  if (SmartPointer<Texture> t = texture(env, self)) (t.get()->*operation)();
}

void JNICALL setDimens(JNIEnv* env, jobject self, jint width, jint height, jboolean dirty) {
  // Only JNI_TRUE counts as true; any other jboolean value is read as false.
  if (SmartPointer<Texture> t = texture(env, self)) t->setDimens(width, height, dirty == JNI_TRUE);
}

void JNICALL setPixelsDirty(JNIEnv* env, jobject self, jboolean dirty) {
  if (SmartPointer<Texture> t = texture(env, self)) t->setPixelsDirty(dirty == JNI_TRUE);
}

// getNbrLayers and getDepth are derived values served through the same getter. From Java, a cube
// map reports 6 layers, and RGBA with unsigned byte reports a depth of 4.
template <int (Texture::*get)() const>
jint JNICALL intGetter(JNIEnv* env, jobject self) {
  SmartPointer<Texture> t = texture(env, self);
  return t ? (t.get()->*get)() : 0;
}

template <void (Texture::*set)(int)>
void JNICALL intSetter(JNIEnv* env, jobject self, jint value) {
  if (SmartPointer<Texture> t = texture(env, self)) (t.get()->*set)(value);
}

template <bool (Texture::*get)() const>
jboolean JNICALL boolGetter(JNIEnv* env, jobject self) {
  SmartPointer<Texture> t = texture(env, self);
  // A missing peer reads as false, the same as an unset flag.
  return t && (t.get()->*get)() ? JNI_TRUE : JNI_FALSE;
}

template <void (Texture::*set)(bool)>
void JNICALL boolSetter(JNIEnv* env, jobject self, jboolean value) {
  if (SmartPointer<Texture> t = texture(env, self)) (t.get()->*set)(value == JNI_TRUE);
}

// From Java a texture counts as loaded once it has a handle, dirty pixels or not.
jboolean JNICALL isLoaded(JNIEnv* env, jobject self) {
  SmartPointer<Texture> t = texture(env, self);
  return t && t->getHandle() != 0 ? JNI_TRUE : JNI_FALSE;
}

// Each entry pairs a Java method name and JNI signature with its native; the signature must match
// the template's parameter and return types, for example (I)V for an intSetter taking one jint.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<Texture>),
    TAVRIN_METHOD("setWrapMode", "(II)V", setWrapMode),
    TAVRIN_METHOD("_setData", "(Lcom/brindlewaxen/tavrin/graphicsdata/texture/TextureData;)V",
                  setData),
    TAVRIN_METHOD("load", "(Lcom/brindlewaxen/tavrin/render/RenderBackend;)V", load),
    TAVRIN_METHOD("_release", "()V", run<&Texture::release>),
    TAVRIN_METHOD("reload", "()V", run<&Texture::reload>),
    TAVRIN_METHOD("reset", "()V", run<&Texture::reset>),
    TAVRIN_METHOD("setDimens", "(IIZ)V", setDimens),
    TAVRIN_METHOD("getTarget", "()I", intGetter<&Texture::getTarget>),
    TAVRIN_METHOD("setTarget", "(I)V", intSetter<&Texture::setTarget>),
    TAVRIN_METHOD("getFormat", "()I", intGetter<&Texture::getFormat>),
    TAVRIN_METHOD("setFormat", "(I)V", intSetter<&Texture::setFormat>),
    TAVRIN_METHOD("getMinFilter", "()I", intGetter<&Texture::getMinFilter>),
    TAVRIN_METHOD("setMinFilter", "(I)V", intSetter<&Texture::setMinFilter>),
    TAVRIN_METHOD("getMagFilter", "()I", intGetter<&Texture::getMagFilter>),
    TAVRIN_METHOD("setMagFilter", "(I)V", intSetter<&Texture::setMagFilter>),
    TAVRIN_METHOD("getTexelType", "()I", intGetter<&Texture::getTexelType>),
    TAVRIN_METHOD("setTexelType", "(I)V", intSetter<&Texture::setTexelType>),
    TAVRIN_METHOD("getWidth", "()I", intGetter<&Texture::getWidth>),
    TAVRIN_METHOD("setWidth", "(I)V", intSetter<&Texture::setWidth>),
    TAVRIN_METHOD("getHeight", "()I", intGetter<&Texture::getHeight>),
    TAVRIN_METHOD("setHeight", "(I)V", intSetter<&Texture::setHeight>),
    TAVRIN_METHOD("getWrapModeS", "()I", intGetter<&Texture::getWrapModeS>),
    TAVRIN_METHOD("getWrapModeT", "()I", intGetter<&Texture::getWrapModeT>),
    TAVRIN_METHOD("getNbrLayers", "()I", intGetter<&Texture::getNbrLayers>),
    TAVRIN_METHOD("getDepth", "()I", intGetter<&Texture::getDepth>),
    TAVRIN_METHOD("isGenerateMipmap", "()Z", boolGetter<&Texture::isGenerateMipmap>),
    TAVRIN_METHOD("setGenerateMipmap", "(Z)V", boolSetter<&Texture::setGenerateMipmap>),
    TAVRIN_METHOD("isCompressed", "()Z", boolGetter<&Texture::isCompressed>),
    TAVRIN_METHOD("setCompressed", "(Z)V", boolSetter<&Texture::setCompressed>),
    TAVRIN_METHOD("isLoaded", "()Z", isLoaded),
    TAVRIN_METHOD("isPixelsDirty", "()Z", boolGetter<&Texture::isPixelsDirty>),
    TAVRIN_METHOD("setPixelsDirty", "(Z)V", setPixelsDirty),
};

// Runs during static initialization of this file; the int is kept only so that the call can run as
// an initializer.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/texture/Texture", kMethods);

}  // namespace
