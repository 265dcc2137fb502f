/*
 * Registers the native loadTextureData of the Java JavaTextureData class; it resolves the receiver
 * and the loader context as native peers and forwards to JavaTextureData::loadTextureData when
 * both exist.
 */
#include "math/JavaMath.h"
#include "resources/JavaTextureData.h"
#include "resources/TextureLoader.h"
#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(JavaTextureData, "com/brindlewaxen/tavrin/graphicsdata/texture/JavaTextureData");

namespace {

void JNICALL loadTextureData(JNIEnv* env, jobject self, jobject context) {
  // Both are held as SmartPointers for the duration of the call.
  SmartPointer<JavaTextureData> data = natives::self<JavaTextureData>(env, self);
  SmartPointer<TextureLoader> loader = javamath::peer<TextureLoader>(env, context);
  if (data && loader) data->loadTextureData(*loader);
}

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("loadTextureData",
                  "(Lcom/brindlewaxen/tavrin/graphicsdata/texture/TextureLoaderContext;)V",
                  loadTextureData),
};

const int sRegistered = natives::registerMethods(
    "com/brindlewaxen/tavrin/graphicsdata/texture/JavaTextureData", kMethods);

}  // namespace
