/*
 * Tests Texture's depth and layer queries, its load, release and reset cycle, its destruction, and
 * its Java peer's isLoaded and setData. The cycle tests run against a RecordingBackend, which logs
 * each backend call as a string and hands out handles from 2 upward for each kind of resource. The
 * log is compared after each step. A MaskLog collects the change masks the texture reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "MaskLog.h"
#include "RecordingBackend.h"
#include "platform/GLFunctions.h"
#include "resources/JavaTextureData.h"
#include "resources/Texture.h"
#include "runtime/Natives.h"

namespace {

using tavrintest::RecordingBackend;
using Calls = std::vector<std::string>;

using tavrintest::MaskLog;

TEST(Texture, DepthAndLayers) {
  Texture t;
  EXPECT_EQ(t.getNbrLayers(), 1);
  EXPECT_EQ(Texture::getDepth(GL_RGB, GL_UNSIGNED_BYTE), 3);
  EXPECT_EQ(Texture::getDepth(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1), 4);  // from the format
  EXPECT_EQ(Texture::getDepth(GL_RGB, GL_UNSIGNED_SHORT_5_6_5), 2);
  EXPECT_EQ(Texture::getDepth(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4), 2);
  EXPECT_EQ(Texture::getDepth(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE), 2);
  // A format outside those checked above gives depth 0, whatever the type.
  EXPECT_EQ(Texture::getDepth(0x1234, GL_UNSIGNED_BYTE), 0);
  // A cube map target has six layers; the default target has one.
  t.setTarget(GL_TEXTURE_CUBE_MAP);
  EXPECT_EQ(t.getNbrLayers(), 6);
}

TEST(Texture, LoadCreatesOnceAndAgainUnderTheSameHandleWhenDirty) {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  Texture t;
  MaskLog sink(&t);
  t.load(backend);
  EXPECT_TRUE(t.isLoaded());
  // The handle is 2 because the backend's counters start at 2, and 0 means no handle.
  EXPECT_EQ(t.getHandle(), 2);
  EXPECT_EQ(t.getBackend(), backend.get());
  // Loading first hands the backend null data under handle 0, then creates the texture, which
  // takes handle 2.
  EXPECT_EQ(backend->calls(), (Calls{"resetTextureData 0 null", "createTexture 2"}));
  ASSERT_FALSE(sink.masks.empty());
  for (unsigned mask : sink.masks) EXPECT_EQ(mask, TEXTURE_CHANGED);

  backend->clearCalls();
  t.load(backend);
  EXPECT_TRUE(backend->calls().empty()) << "a loaded texture is not created again";

  // Dirty pixels make isLoaded false but keep the handle. createTexture only assigns a handle when
  // it is 0, so the reload re-creates the texture under 2.
  t.setPixelsDirty(true);
  EXPECT_FALSE(t.isLoaded());
  t.load(backend);
  EXPECT_EQ(backend->calls(), (Calls{"resetTextureData 2 null", "createTexture 2"}));
  EXPECT_TRUE(t.isLoaded());

  // New data on a created texture reaches the backend for later re-creations.
  backend->clearCalls();
  SmartPointer<JavaTextureData> data = new JavaTextureData();
  t.setData(data);
  // On a texture that is already created, setData is passed straight to the backend's
  // resetTextureData.
  EXPECT_EQ(backend->calls(), (Calls{"resetTextureData 2 data"}));

  // Release deletes and forgets handle, backend and data; load works again.
  backend->clearCalls();
  t.release();
  EXPECT_EQ(backend->calls(), (Calls{"resetTextureData 2 null", "deleteTexture 2"}));
  EXPECT_EQ(t.getHandle(), 0);
  EXPECT_FALSE(t.getData());
  EXPECT_FALSE(t.getBackend());
  t.load(backend);
  // The handle is now 3: release cleared the texture's handle, but the backend's counter kept
  // counting.
  EXPECT_EQ(t.getHandle(), 3);

  // Reset releases, then every field is back to its default.
  t.setFormat(GL_RGB);
  t.setDimens(16, 8, false);
  backend->clearCalls();
  t.reset();
  // Other calls may surround the delete, so only the deletes are compared.
  EXPECT_EQ(backend->callsStartingWith("deleteTexture"), (Calls{"deleteTexture 3"}));
  EXPECT_EQ(t.getFormat(), GL_RGBA);
  EXPECT_EQ(t.getWidth(), 0);
  sink.removeMonitoredSource(&t);
}

// The texture is destroyed when its last SmartPointer leaves the block, and the backend then sees
// its handle 2 deleted.
TEST(Texture, DestructionDeletesTheGpuTexture) {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  {
    SmartPointer<Texture> t = new Texture();
    t->load(backend);
  }
  EXPECT_EQ(backend->callsStartingWith("deleteTexture"), (Calls{"deleteTexture 2"}));
}

// Java sees a texture with a handle as loaded, dirty pixels or not; setData
// from Java wraps a Java implementation and takes a native peer as itself.
TEST(Texture, JavaPeerLoadedAndData) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  SmartPointer<Texture> t = new Texture();
  t->load(backend);
  t->setPixelsDirty(true);
  EXPECT_FALSE(t->isLoaded());
  // Natively the texture is not loaded here, because its pixels are dirty, yet its Java peer
  // reports loaded.
  jobject peer = natives::toJava(t);
  ASSERT_NE(peer, nullptr);
  jclass cls = env->GetObjectClass(peer);
  jmethodID isLoaded = env->GetMethodID(cls, "isLoaded", "()Z");
  EXPECT_TRUE(env->CallBooleanMethod(peer, isLoaded));
  ASSERT_FALSE(env->ExceptionCheck());

  jmethodID setData =
      env->GetMethodID(cls, "setData",
                       "(Lcom/brindlewaxen/tavrin/graphicsdata/texture/TextureData;)"
                       "Lcom/brindlewaxen/tavrin/texture/Texture;");
  // The test class's constructor takes a byte array and a boolean.
  jclass dataClass = env->FindClass("com/brindlewaxen/tavrin/testing/ArrayTextureData");
  jbyteArray bytes = env->NewByteArray(4);
  jobject java =
      env->NewObject(dataClass, env->GetMethodID(dataClass, "<init>", "([BZ)V"), bytes, JNI_FALSE);
  ASSERT_FALSE(env->ExceptionCheck());
  // setData returns the Texture, and that local reference is dropped at once.
  env->DeleteLocalRef(env->CallObjectMethod(peer, setData, java));
  ASSERT_FALSE(env->ExceptionCheck());
  // A Java implementation arrives natively wrapped in a JavaTextureData whose Java object is the
  // one passed in.
  auto* wrapper = dynamic_cast<JavaTextureData*>(t->getData().get());
  ASSERT_NE(wrapper, nullptr);
  jobject impl = wrapper->getJavaImplLocal();
  EXPECT_TRUE(env->IsSameObject(impl, java));

  // Passing the wrapper's own peer back must reuse the same native object, not wrap it a second
  // time.
  jobject wrapperPeer = natives::toJava(t->getData());
  env->DeleteLocalRef(env->CallObjectMethod(peer, setData, wrapperPeer));
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(t->getData().get(), wrapper) << "a native peer is used as itself";
  // A null from Java clears the texture's data.
  env->DeleteLocalRef(env->CallObjectMethod(peer, setData, nullptr));
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(t->getData());
  // Every local reference made here is freed; the VM runs with -Xcheck:jni.
  for (jobject local : {impl, java, wrapperPeer, static_cast<jobject>(bytes),
                        static_cast<jobject>(dataClass), static_cast<jobject>(cls), peer}) {
    env->DeleteLocalRef(local);
  }
}

}  // namespace
