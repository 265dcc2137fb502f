/*
 * Binds the Java FrameBuffer and its nested FrameBufferObject class to their native objects. Each
 * registered JNI function looks up the receiver's native peer, converts any peer arguments and
 * forwards the call to the matching FrameBuffer or FrameBufferObject member. Templates over member
 * pointers give one function per getter or setter, so the two method tables at the end pair each
 * Java name and signature with its function. When the receiver lookup yields null, setters do
 * nothing and getters return 0, false or null. Registration runs during static initialisation,
 * through the two constants at the end.
 */
#include "math/JavaMath.h"
#include "resources/FrameBuffer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(FrameBuffer, "com/brindlewaxen/tavrin/render/FrameBuffer");

using FrameBufferObject = FrameBuffer::FrameBufferObject;
// The nested class is bound under its binary name, with '$', which is the same name used when its
// methods are registered below.
TAVRIN_BIND_CLASS(FrameBufferObject,
                  "com/brindlewaxen/tavrin/render/FrameBuffer$FrameBufferObject");

namespace {

// The receiver, held for the call (a create may drop other holders).
SmartPointer<FrameBuffer> frameBuffer(JNIEnv* env, jobject self) {
  return natives::self<FrameBuffer>(env, self);
}

// A raw pointer, so the attachment is not held for the call, unlike the framebuffer above.
FrameBufferObject* attachment(JNIEnv* env, jobject self) {
  return natives::self<FrameBufferObject>(env, self);
}

// A peer argument as T: true with null for null, false for a closed peer or
// one of another class (the call then changes nothing).
template <class T>
bool argument(JNIEnv* env, jobject object, SmartPointer<T>& out) {
  out = javamath::peer<T>(env, object);
  // Example: a null object gives a null out and true, so a setter clears its attachment; a Texture
  // passed where a RenderBuffer is wanted gives a null out and false, so the call is skipped.
  return object == nullptr || out;
}

void JNICALL create(JNIEnv* env, jobject self, jobject backend) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  // Unlike the attachment setters, a null or unresolved backend is not passed on: the call is
  // skipped when either peer is missing.
  SmartPointer<RenderBackend> b = javamath::peer<RenderBackend>(env, backend);
  if (f && b) f->create(b);
}

// One function per FrameBuffer bool getter; a missing receiver reads as JNI_FALSE.
template <bool (FrameBuffer::*get)() const>
jboolean JNICALL boolGetter(JNIEnv* env, jobject self) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  // The && is evaluated before the ?:, so the member is only called on a live receiver.
  return f && (f.get()->*get)() ? JNI_TRUE : JNI_FALSE;
}

template <int (FrameBuffer::*get)() const>
jint JNICALL intGetter(JNIEnv* env, jobject self) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  // A missing receiver reads as 0, the same value getId gives for a framebuffer that was never
  // created.
  return f ? (f.get()->*get)() : 0;
}

template <void (FrameBuffer::*set)(int)>
void JNICALL intSetter(JNIEnv* env, jobject self, jint value) {
  // Width and height are stored as given, with no range check.
  if (SmartPointer<FrameBuffer> f = frameBuffer(env, self)) (f.get()->*set)(value);
}

void JNICALL setDirty(JNIEnv* env, jobject self, jboolean dirty) {
  // Only JNI_TRUE counts as true; any other byte value, such as 2, stores false.
  if (SmartPointer<FrameBuffer> f = frameBuffer(env, self)) f->setDirty(dirty == JNI_TRUE);
}

template <class Backing>
void JNICALL addColorBufferAt(JNIEnv* env, jobject self, jobject backing, jint mipLevel) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  SmartPointer<Backing> b;
  // A null backing passes argument() and reaches FrameBuffer::addColorBuffer, which then adds
  // nothing; a backing of the wrong class skips the call.
  if (f && argument(env, backing, b)) f->addColorBuffer(b, mipLevel);
}

template <class Backing>
void JNICALL addColorBuffer(JNIEnv* env, jobject self, jobject backing) {
  // Serves the Java overloads without a level, which draw into mip level 0.
  addColorBufferAt<Backing>(env, self, backing, 0);
}

template <class Backing, void (FrameBuffer::*set)(const SmartPointer<Backing>&)>
void JNICALL setAttachment(JNIEnv* env, jobject self, jobject backing) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  SmartPointer<Backing> b;
  // Used for depth and stencil; a null backing reaches the setter and removes that attachment.
  if (f && argument(env, backing, b)) (f.get()->*set)(b);
}

jobject JNICALL getColorBuffer(JNIEnv* env, jobject self, jint index) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  // The index goes through unchecked; FrameBuffer::getColorBuffer gives null outside the list, for
  // example for index 2 when there are two colour buffers.
  return f ? natives::toJava(f->getColorBuffer(index)) : nullptr;
}

template <const SmartPointer<FrameBufferObject>& (FrameBuffer::*get)() const>
jobject JNICALL attachmentGetter(JNIEnv* env, jobject self) {
  SmartPointer<FrameBuffer> f = frameBuffer(env, self);
  return f ? natives::toJava((f.get()->*get)()) : nullptr;
}

template <class Backing, void (FrameBufferObject::*set)(const SmartPointer<Backing>&)>
void JNICALL setBacking(JNIEnv* env, jobject self, jobject backing) {
  FrameBufferObject* a = attachment(env, self);
  SmartPointer<Backing> b;
  // Setting one backing leaves the other, so setting the texture to null on an attachment that
  // also has a render buffer makes getFboType report TYPE_RENDER_BUFFER (2) again.
  if (a && argument(env, backing, b)) (a->*set)(b);
}

template <class Backing, const SmartPointer<Backing>& (FrameBufferObject::*get)() const>
jobject JNICALL getBacking(JNIEnv* env, jobject self) {
  FrameBufferObject* a = attachment(env, self);
  return a ? natives::toJava((a->*get)()) : nullptr;
}

void JNICALL setMipLevel(JNIEnv* env, jobject self, jint level) {
  // The level is stored unchecked.
  if (FrameBufferObject* a = attachment(env, self)) a->setMipLevel(level);
}

template <int (FrameBufferObject::*get)() const>
jint JNICALL attachmentInt(JNIEnv* env, jobject self) {
  FrameBufferObject* a = attachment(env, self);
  // A missing receiver returns 0, which is neither TYPE_TEXTURE (1) nor TYPE_RENDER_BUFFER (2).
  return a ? (a->*get)() : 0;
}

// JNI type descriptors, joined into the signatures by string-literal concatenation and undefined
// after the tables.
#define TEXTURE "Lcom/brindlewaxen/tavrin/texture/Texture;"
#define RENDER_BUFFER "Lcom/brindlewaxen/tavrin/render/RenderBuffer;"
#define ATTACHMENT "Lcom/brindlewaxen/tavrin/render/FrameBuffer$FrameBufferObject;"

// The four _addColorBuffer entries share a name; JNI matches on name and signature, so each
// overload gets its own function. Template arguments containing a comma are put in parentheses so
// the TAVRIN_METHOD macro does not split them.
const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<FrameBuffer>),
    TAVRIN_METHOD("create", "(Lcom/brindlewaxen/tavrin/render/RenderBackend;)V", create),
    TAVRIN_METHOD("isCreated", "()Z", boolGetter<&FrameBuffer::isCreated>),
    TAVRIN_METHOD("getId", "()I", intGetter<&FrameBuffer::getId>),
    TAVRIN_METHOD("setWidth", "(I)V", intSetter<&FrameBuffer::setWidth>),
    TAVRIN_METHOD("getWidth", "()I", intGetter<&FrameBuffer::getWidth>),
    TAVRIN_METHOD("setHeight", "(I)V", intSetter<&FrameBuffer::setHeight>),
    TAVRIN_METHOD("getHeight", "()I", intGetter<&FrameBuffer::getHeight>),
    TAVRIN_METHOD("isDirty", "()Z", boolGetter<&FrameBuffer::isDirty>),
    TAVRIN_METHOD("setDirty", "(Z)V", setDirty),
    TAVRIN_METHOD("_addColorBuffer", "(" TEXTURE ")V", addColorBuffer<Texture>),
    TAVRIN_METHOD("_addColorBuffer", "(" TEXTURE "I)V", addColorBufferAt<Texture>),
    TAVRIN_METHOD("_addColorBuffer", "(" RENDER_BUFFER ")V", addColorBuffer<RenderBuffer>),
    TAVRIN_METHOD("_addColorBuffer", "(" RENDER_BUFFER "I)V", addColorBufferAt<RenderBuffer>),
    TAVRIN_METHOD("_setDepthBuffer", "(" TEXTURE ")V",
                  (setAttachment<Texture, &FrameBuffer::setDepthBuffer>)),
    TAVRIN_METHOD("_setDepthBuffer", "(" RENDER_BUFFER ")V",
                  (setAttachment<RenderBuffer, &FrameBuffer::setDepthBuffer>)),
    TAVRIN_METHOD("_setStencilBuffer", "(" RENDER_BUFFER ")V",
                  (setAttachment<RenderBuffer, &FrameBuffer::setStencilBuffer>)),
    TAVRIN_METHOD("getNbrColorBuffers", "()I", intGetter<&FrameBuffer::getNbrColorBuffers>),
    TAVRIN_METHOD("getColorBuffer", "(I)" ATTACHMENT, getColorBuffer),
    TAVRIN_METHOD("getDepthBuffer", "()" ATTACHMENT,
                  attachmentGetter<&FrameBuffer::getDepthBuffer>),
    TAVRIN_METHOD("getStencilBuffer", "()" ATTACHMENT,
                  attachmentGetter<&FrameBuffer::getStencilBuffer>),
};

// Methods of the nested attachment class, each resolving the receiver as a FrameBufferObject.
const JNINativeMethod kAttachmentMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<FrameBufferObject>),
    TAVRIN_METHOD("setTexture", "(" TEXTURE ")V",
                  (setBacking<Texture, &FrameBufferObject::setTexture>)),
    TAVRIN_METHOD("getTexture", "()" TEXTURE,
                  (getBacking<Texture, &FrameBufferObject::getTexture>)),
    TAVRIN_METHOD("setRenderBuffer", "(" RENDER_BUFFER ")V",
                  (setBacking<RenderBuffer, &FrameBufferObject::setRenderBuffer>)),
    TAVRIN_METHOD("getRenderBuffer", "()" RENDER_BUFFER,
                  (getBacking<RenderBuffer, &FrameBufferObject::getRenderBuffer>)),
    TAVRIN_METHOD("setMipLevel", "(I)V", setMipLevel),
    TAVRIN_METHOD("getMipLevel", "()I", attachmentInt<&FrameBufferObject::getMipLevel>),
    TAVRIN_METHOD("getFboType", "()I", attachmentInt<&FrameBufferObject::getFboType>),
};

#undef TEXTURE
#undef RENDER_BUFFER
#undef ATTACHMENT

// Runs the registration during static initialisation of this file.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/FrameBuffer", kMethods);
const int sAttachmentsRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/render/FrameBuffer$FrameBufferObject", kAttachmentMethods);

}  // namespace
