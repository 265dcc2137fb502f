/*
 * Checks Material's defaults, how textures are bound by attribute name, what happens to a loaded
 * state when a texture changes, and how long Java property objects are kept. A material observes
 * its textures as a sink, so replacing, copying or releasing it must add or drop that observation.
 * Properties hold Java objects through global references that last as long as the material.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "RecordingBackend.h"
#include "resources/Material.h"
#include "resources/Texture.h"

namespace {

TEST(Material, DefaultsBindingsAndIndexLimits) {
  Material m;
  EXPECT_TRUE(m.isTransparent());
  EXPECT_EQ(m.getAmbient(), Vector4(1, 1, 1, 1));
  EXPECT_EQ(m.getDiffuse(), Vector4(1, 1, 1, 1));
  EXPECT_EQ(m.getSpecular(), Vector4(0, 0, 0, 0));
  EXPECT_EQ(m.getEmissive(), Vector4(0, 0, 0, 0));
  EXPECT_EQ(m.getSpecularExponent(), 32.0f);

  SmartPointer<Texture> a = new Texture(), b = new Texture(), c = new Texture();
  m.addTexture("u_Base", a);
  m.addTexture("u_Other", c);
  // A second texture under the same name removes the old entry and appends the new one, so
  // "u_Base" moves to index 1.
  m.addTexture("u_Base", b);
  ASSERT_EQ(m.getNumTextures(), 2);
  EXPECT_EQ(m.getTexture(1u), b.get()) << "the replacement goes to the end";
  EXPECT_EQ(*m.getTextureAttributeName(1u), "u_Base");
  EXPECT_EQ(a->getSinkCount(), 0u) << "the replaced texture is no longer observed";
  // Indices past the end answer null and mapping -1.
  EXPECT_EQ(m.getTexture(2u), nullptr);
  EXPECT_EQ(m.getTextureAttributeName(2u), nullptr);
  EXPECT_EQ(m.getTextureAttributeMapping(2u), -1);

  m.setProperty(5);
  EXPECT_TRUE(m.hasProperty(5));
  // A property set without an object is present but holds null.
  EXPECT_TRUE(m.getProperty(5).isNull());
}

TEST(Material, LoadTracksTexturesAlsoInACopy) {
  SmartPointer<tavrintest::RecordingBackend> backend = new tavrintest::RecordingBackend();
  SmartPointer<Texture> texture = new Texture();
  SmartPointer<Material> original = new Material(), copy = new Material();
  SmartPointer<Texture> old = new Texture();
  copy->addTexture("u_Old", old);
  original->addTexture("u_Base", texture);
  EXPECT_FALSE(original->isLoaded());
  // Loading without a backend leaves the material unloaded.
  original->load(nullptr);
  EXPECT_FALSE(original->isLoaded());
  original->load(backend);
  EXPECT_TRUE(original->isLoaded());
  EXPECT_NE(texture->getHandle(), 0);

  // set replaces the copy's textures with those of the original and stops observing the old one;
  // setting a material to itself changes nothing.
  copy->set(*original);
  copy->set(*copy);
  EXPECT_EQ(copy->getNumTextures(), 1);
  EXPECT_EQ(old->getSinkCount(), 0u) << "the old texture is no longer observed";
  EXPECT_TRUE(copy->isLoaded());
  // Marking the texture's pixels dirty unloads both materials that observe it.
  texture->setPixelsDirty(true);
  EXPECT_FALSE(copy->isLoaded()) << "the copy hears its shared texture";
  EXPECT_FALSE(original->isLoaded());
  copy = nullptr;
  original = nullptr;
  // Releasing both materials removes every sink they held on the texture.
  EXPECT_EQ(texture->getSinkCount(), 0u);
}

TEST(Material, PropertiesAreGlobalReferencesReleasedWithTheMaterial) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // The local frame lets PopLocalFrame drop the test's local reference, so afterwards only the
  // material's reference keeps the object.
  ASSERT_EQ(env->PushLocalFrame(16), 0);
  jobject object = tavrintest::newObject(env, "java/lang/Object");
  // The weak reference is static so that the lambda below, which has no capture, can read it.
  static jweak sWeak;
  sWeak = env->NewWeakGlobalRef(object);
  SmartPointer<Material> m = new Material();
  m->setProperty(5, JavaObject(object));
  env->PopLocalFrame(nullptr);
  // Collections happen while the material holds it; the object stays.
  tavrintest::callStatic("java/lang/System", "gc", "()V");
  jobject held = m->getProperty(5).getLocal();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(env->IsSameObject(held, sWeak));
  env->DeleteLocalRef(held);
  m = nullptr;
  // Once the material is gone, nothing holds the object, so the weak reference must become null
  // after some collection.
  EXPECT_TRUE(tavrintest::collectUntil(
      [] { return bootstrap::getEnv()->IsSameObject(sWeak, nullptr) == JNI_TRUE; }));
  env->DeleteWeakGlobalRef(sWeak);
}

}  // namespace
