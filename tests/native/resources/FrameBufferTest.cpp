/*
 * Checks FrameBuffer's lifecycle and attachments against a RecordingBackend, which logs each call
 * as a string and hands out handles. In these logs the first framebuffer, texture and render
 * buffer each get 2. create makes a new framebuffer handle and deletes any previous one first, and
 * releasing the framebuffer deletes its current handle. Attachments get their handles when the
 * framebuffer is created. A Java test reaches the attachments through the native peer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "RecordingBackend.h"
#include "resources/FrameBuffer.h"
#include "runtime/Natives.h"

namespace {

using tavrintest::RecordingBackend;
using Calls = std::vector<std::string>;

TEST(FrameBuffer, CreateGivesNewHandlesAndDestructionDeletes) {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  SmartPointer<FrameBuffer> fb = new FrameBuffer();
  EXPECT_FALSE(fb->isCreated());
  EXPECT_EQ(fb->getId(), 0);
  EXPECT_FALSE(fb->isDirty());

  // create gives a non-zero id, and a second create deletes the first handle before making the
  // next one, as the log order shows.
  fb->create(backend);
  EXPECT_TRUE(fb->isCreated());
  EXPECT_NE(fb->getId(), 0);
  int first = fb->getId();
  fb->create(backend);
  EXPECT_NE(fb->getId(), first);
  int second = fb->getId();
  // Dropping the last reference deletes the current handle.
  fb = nullptr;
  EXPECT_EQ(backend->calls(), (Calls{"createFrameBuffer " + std::to_string(first),
                                     "deleteFrameBuffer " + std::to_string(first),
                                     "createFrameBuffer " + std::to_string(second),
                                     "deleteFrameBuffer " + std::to_string(second)}));

  // The framebuffer may hold the backend's last reference while it asks it to delete.
  fb = new FrameBuffer();
  fb->create(backend);
  // The backend is released first, so only fb keeps it alive when fb is destroyed.
  backend = nullptr;
  fb = nullptr;
}

TEST(FrameBuffer, AttachmentsGetHandlesAtCreateAndATextureWins) {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  SmartPointer<Texture> color = new Texture();
  SmartPointer<Texture> both = new Texture();
  SmartPointer<RenderBuffer> depth = new RenderBuffer();
  SmartPointer<RenderBuffer> unused = new RenderBuffer();
  FrameBuffer fb;
  // The second argument is the texture level, which the log shows as level 1.
  fb.addColorBuffer(color, 1);
  fb.addColorBuffer(unused);
  // Setting a texture on the render-buffer attachment turns it into a texture attachment.
  fb.getColorBuffer(1)->setTexture(both);
  // An empty texture pointer is ignored, so the count stays at 2.
  fb.addColorBuffer(SmartPointer<Texture>());  // adds nothing
  fb.setDepthBuffer(depth);
  ASSERT_EQ(fb.getNbrColorBuffers(), 2);
  EXPECT_EQ(fb.getColorBuffer(1)->getFboType(), FrameBuffer::FrameBufferObject::TYPE_TEXTURE);
  EXPECT_EQ(fb.getDepthBuffer()->getFboType(), FrameBuffer::FrameBufferObject::TYPE_RENDER_BUFFER);
  EXPECT_EQ(fb.getColorBuffer(-1), nullptr);
  EXPECT_EQ(fb.getColorBuffer(2), nullptr);

  // Creating the framebuffer gives both textures and the depth render buffer handles, and records
  // everything in one createFrameBuffer entry.
  fb.create(backend);
  EXPECT_EQ(color->getHandle(), 2);
  EXPECT_EQ(both->getHandle(), 3);
  EXPECT_EQ(depth->getId(), 2);
  EXPECT_TRUE(depth->getBackend() == backend.get());
  EXPECT_EQ(unused->getId(), 0) << "the texture of its attachment is drawn into";
  EXPECT_EQ(backend->calls(),
            (Calls{"createFrameBuffer 2 color0=texture 2 level 1 color1=texture 3 level 0 "
                   "depth=renderBuffer 2"}));

  // Handles are kept on the next creation; removing the depth attachment drops it.
  fb.setDepthBuffer(SmartPointer<RenderBuffer>());
  backend->clearCalls();
  // The textures keep handles 2 and 3, while the framebuffer's old handle 2 is deleted and
  // replaced by 3.
  fb.create(backend);
  EXPECT_EQ(backend->calls(), (Calls{"deleteFrameBuffer 2",
                                     "createFrameBuffer 3 color0=texture 2 level 1 "
                                     "color1=texture 3 level 0"}));
}

TEST(FrameBuffer, RenderBufferCreatedAgainGivesItsOldHandleBack) {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  {
    RenderBuffer rb;
    rb.set(64, 32, 0x81A5);
    backend->createRenderBuffer(rb);
    // Creating again deletes handle 2 and makes 3, and leaving the scope deletes 3.
    backend->createRenderBuffer(rb);
    EXPECT_EQ(rb.getId(), 3);
  }
  EXPECT_EQ(backend->calls(), (Calls{"createRenderBuffer 2 0x81a5 64x32", "deleteRenderBuffer 2",
                                     "createRenderBuffer 3 0x81a5 64x32", "deleteRenderBuffer 3"}));
}

// Java sees the attachments as peers; an index outside the list answers null.
TEST(FrameBuffer, JavaColorBufferGetter) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<FrameBuffer> fb = new FrameBuffer();
  fb->addColorBuffer(new Texture());
  jobject peer = natives::toJava(fb);
  ASSERT_NE(peer, nullptr);
  jclass cls = env->GetObjectClass(peer);
  jmethodID get = env->GetMethodID(
      cls, "getColorBuffer", "(I)Lcom/brindlewaxen/tavrin/render/FrameBuffer$FrameBufferObject;");
  ASSERT_NE(get, nullptr);
  jobject first = env->CallObjectMethod(peer, get, 0);
  ASSERT_FALSE(env->ExceptionCheck());
  // The Java object that is returned maps back to the same native attachment that fb holds.
  EXPECT_EQ(NativeClass::toNative(env, first), fb->getColorBuffer(0));
  for (jint outside : {-1, 1}) {
    EXPECT_EQ(env->CallObjectMethod(peer, get, outside), nullptr) << outside;
    ASSERT_FALSE(env->ExceptionCheck());
  }
  for (jobject local : {first, static_cast<jobject>(cls), peer}) env->DeleteLocalRef(local);
}

}  // namespace
