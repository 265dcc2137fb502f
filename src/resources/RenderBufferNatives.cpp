/*
 * Connects the Java RenderBuffer's natives to a native RenderBuffer. set stores the size and
 * format, setId records the handle together with the backend that owns it, and the getters return
 * 0 when the peer is gone.
 */
#include "math/JavaMath.h"
#include "resources/RenderBuffer.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(RenderBuffer, "com/brindlewaxen/tavrin/render/RenderBuffer");

namespace {

RenderBuffer* buffer(JNIEnv* env, jobject self) {
  return natives::self<RenderBuffer>(env, self);
}

void JNICALL set(JNIEnv* env, jobject self, jint width, jint height, jint format) {
  if (RenderBuffer* b = buffer(env, self)) b->set(width, height, format);
}

// A null backend stores the id alone; a closed one changes nothing.
void JNICALL setId(JNIEnv* env, jobject self, jint id, jobject backend) {
  // Both are held as SmartPointers, so buffer and backend stay referenced across setId.
  SmartPointer<RenderBuffer> b = buffer(env, self);
  SmartPointer<RenderBackend> owner = javamath::peer<RenderBackend>(env, backend);
  // A null backend gives a null owner and still stores the id; a non-null backend without a live
  // peer returns before anything changes.
  if (!b || (backend != nullptr && !owner)) return;
  b->setId(owner, id);
}

// One instantiation per getter member pointer in kMethods, each returning 0 without a peer.
template <int (RenderBuffer::*get)() const>
jint JNICALL intGetter(JNIEnv* env, jobject self) {
  RenderBuffer* b = buffer(env, self);
  return b ? (b->*get)() : 0;
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<RenderBuffer>),
    TAVRIN_METHOD("set", "(III)V", set),
    TAVRIN_METHOD("setId", "(ILcom/brindlewaxen/tavrin/render/RenderBackend;)V", setId),
    TAVRIN_METHOD("getId", "()I", intGetter<&RenderBuffer::getId>),
    TAVRIN_METHOD("getWidth", "()I", intGetter<&RenderBuffer::getWidth>),
    TAVRIN_METHOD("getHeight", "()I", intGetter<&RenderBuffer::getHeight>),
    TAVRIN_METHOD("getFormat", "()I", intGetter<&RenderBuffer::getFormat>),
};

// Registration runs during static initialization; the constant itself is never read.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/RenderBuffer", kMethods);

}  // namespace
