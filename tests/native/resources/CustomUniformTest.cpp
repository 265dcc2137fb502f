/*
 * Drives CustomUniform through its Java natives on an embedded JVM, exercises
 * CustomUniformContainer's lookup by name, code and index, and checks that notifications reach
 * owners, including across container copies and threads. Owner is a MaskLog that is added as a
 * monitor of a source and collects one mask per notification. JavaUniform creates the Java peer
 * and fetches its native object. It registers an Owner on that object, then invokes Java setters
 * by name and signature, so each test reads the native type, count, element size and raw storage
 * after a Java call. notified() turns the collected masks into a per-step count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "EmbeddedJvm.h"
#include "MaskLog.h"
#include "resources/CustomUniform.h"
#include "resources/CustomUniformContainer.h"
#include "resources/ShaderMapping.h"

namespace {

// Takes what a source reports, as an owner would.
struct Owner : tavrintest::MaskLog {
  Owner() : MaskLog(nullptr, true) {}
};

// A Java CustomUniform and its native object, driven through the natives.
class JavaUniform {
 public:
  explicit JavaUniform(JNIEnv* env) : env_(env) {
    peer_ = tavrintest::newObject(env, "com/brindlewaxen/tavrin/util/CustomUniform");
    // The native object behind the peer is watched by owner_, so every notification it sends lands
    // in owner_.masks.
    native_ = static_cast<CustomUniform*>(NativeClass::toNative(env, peer_));
    owner_.addMonitoredSource(native_);
  }
  ~JavaUniform() { env_->DeleteLocalRef(peer_); }

  void call(const char* name, const char* signature, ...) {
    jclass cls = env_->GetObjectClass(peer_);
    jmethodID method = env_->GetMethodID(cls, name, signature);
    env_->DeleteLocalRef(cls);
    ASSERT_NE(method, nullptr) << name << signature;
    // Variadic arguments follow C promotion: floats arrive as double and booleans as int, which is
    // what CallVoidMethodV expects for jfloat and jboolean parameters. This is why the tests pass
    // literals such as 1.0 and 1.
    va_list arguments;
    va_start(arguments, signature);
    env_->CallVoidMethodV(peer_, method, arguments);
    va_end(arguments);
    ASSERT_FALSE(env_->ExceptionCheck()) << name;
  }
  // The notifications since the last call.
  size_t notified() {
    // Returns the number of masks collected since the last call and empties the log, so each check
    // counts only the notifications of its own step.
    size_t count = owner_.masks.size();
    owner_.masks.clear();
    return count;
  }
  std::vector<float> floats() const {
    // The storage is read as floats whatever the type, so the size is the byte size divided by 4.
    // For example, a vec2 array of count 4 gives 32 / 4 = 8 floats.
    std::vector<float> out(native_->getData().getSize() / sizeof(float));
    std::memcpy(out.data(), native_->getData().getPtr(), out.size() * sizeof(float));
    return out;
  }
  CustomUniform* operator->() const { return native_; }

 private:
  JNIEnv* env_;
  jobject peer_;
  CustomUniform* native_;
  Owner owner_;
};

jfloatArray floatArray(JNIEnv* env, std::vector<float> values) {
  // Returns a local reference, which the test deletes at its end.
  jfloatArray array = env->NewFloatArray(static_cast<jsize>(values.size()));
  env->SetFloatArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
  return array;
}

TEST(CustomUniform, SettersShapeTheStorageAndElementSettersCheckIndexAndType) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  JavaUniform u(env);
  EXPECT_EQ(u->getType(), CustomUniform::TYPE_NONE);
  u.call("setVector3", "(FFF)V", 1.0, 2.0, 3.0);
  // A vec3 is type 2 with 3 floats, so the element size is 3 * 4 = 12 bytes.
  EXPECT_EQ(u->getType(), 2);
  EXPECT_EQ(u->getCount(), 1);
  EXPECT_EQ(u->getElementSize(), 12);
  EXPECT_EQ(u.floats(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(u.notified(), 1u);

  // Allocating zero-fills the storage and sends no notification, while a single element set sends
  // one.
  u.call("allocateFloatArray", "(I)V", 4);
  EXPECT_EQ(u.notified(), 0u);
  u.call("setFloatArrayElement", "(IF)V", 2, 5.0);
  EXPECT_EQ(u.floats(), (std::vector<float>{0, 0, 5, 0}));
  EXPECT_EQ(u.notified(), 1u);
  // Each of these is ignored with no notification: index 4 is past a count of 4, -1 is negative, a
  // vec2 element does not fit a float array, and the Matrix4 is null.
  u.call("setFloatArrayElement", "(IF)V", 4, 7.0);
  u.call("setFloatArrayElement", "(IF)V", -1, 7.0);
  u.call("setVector2ArrayElement", "(IFF)V", 0, 7.0, 7.0);  // not a vec2 array
  u.call("setMatrix4ArrayElement", "(ILcom/brindlewaxen/tavrin/math/Matrix4;)V", 0, nullptr);
  EXPECT_EQ(u.floats(), (std::vector<float>{0, 0, 5, 0}));
  EXPECT_EQ(u.notified(), 0u);

  // Refused sizes change nothing.
  u.call("allocateMatrix4Array", "(I)V", 1 << 25);
  u.call("allocateVector4Array", "(I)V", -1);
  u.call("allocateBooleanArray", "(I)V", 0x7FFFFFFF);
  EXPECT_EQ(u->getType(), CustomUniform::TYPE_FLOAT);
  EXPECT_EQ(u.floats(), (std::vector<float>{0, 0, 5, 0}));

  // A change of type re-allocates even when the count stays.
  jfloatArray four = floatArray(env, {1, 2, 3, 4});
  jfloatArray eight = floatArray(env, {1, 2, 3, 4, 5, 6, 7, 8});
  u.call("setFloatArray", "([F)V", four);
  // Eight floats as vec2 keep the count at 4 but change the type to 1 and the element size to 8
  // bytes. The storage is made again, and each setter notifies once.
  u.call("setVector2Array", "([F)V", eight);
  EXPECT_EQ(u->getType(), 1);
  EXPECT_EQ(u->getCount(), 4);
  EXPECT_EQ(u->getElementSize(), 8);
  EXPECT_EQ(u.floats(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(u.notified(), 2u);

  jbooleanArray six = env->NewBooleanArray(6);
  const jboolean flags[] = {1, 0, 0, 1, 1, 1};
  env->SetBooleanArrayRegion(six, 0, 6, flags);
  // Six booleans make 3 bvec2 elements of 2 bytes each, and they are stored as the raw jboolean
  // bytes.
  u.call("setVector2bArray", "([Z)V", six);
  EXPECT_EQ(u->getType(), CustomUniform::TYPE_VECTOR2B);
  EXPECT_EQ(u->getCount(), 3);
  EXPECT_EQ(u->getElementSize(), 2);
  EXPECT_EQ(std::memcmp(u->getData().getPtr(), flags, 6), 0);
  u.call("setVector4bArrayElement", "(IZZZZ)V", 0, 1, 1, 1, 1);  // bvec2 array: ignored
  // Only setVector2bArray notified; the mismatched element setter did not.
  EXPECT_EQ(u.notified(), 1u);
  for (jobject local :
       {static_cast<jobject>(four), static_cast<jobject>(eight), static_cast<jobject>(six)}) {
    env->DeleteLocalRef(local);
  }
}

TEST(CustomUniformContainer, MakesUniformsOnRequestAndPassesChangesOn) {
  CustomUniformContainer container;
  Owner owner;
  owner.addMonitoredSource(&container);
  // Looking up without the create flag neither makes a uniform nor registers the name, so its code
  // stays 0.
  EXPECT_EQ(container.getCustomUniform("container_name", false), nullptr);
  EXPECT_EQ(ShaderMapping::getCustomMapping("container_name"), 0);
  EXPECT_TRUE(owner.masks.empty());

  // With the flag set, the container registers the name, gives the uniform that code and notifies
  // its owner once.
  SmartPointer<CustomUniform> made = container.getCustomUniform("container_name", true);
  ASSERT_NE(made, nullptr);
  const int key = ShaderMapping::getCustomMapping("container_name");
  EXPECT_NE(key, 0);
  EXPECT_EQ(made->getMapping(), key);
  EXPECT_EQ(owner.masks, std::vector<unsigned int>{CUSTOM_UNIFORM_CHANGED});
  // Later lookups by name, by code or by index all return the same uniform, and an index outside
  // 0..count-1 gives null.
  EXPECT_EQ(container.getCustomUniform("container_name", true), made);
  EXPECT_EQ(container.getCustomUniform(key, false), made);
  EXPECT_EQ(container.getNumCustomUniforms(), 1);
  EXPECT_EQ(container.getCustomUniformByIndex(0), made);
  EXPECT_EQ(container.getCustomUniformByIndex(1), nullptr);
  EXPECT_EQ(container.getCustomUniformByIndex(-1), nullptr);

  const float one = 1;
  // A value set on a uniform reaches the container's owner as a second mask.
  made->setValue(CustomUniform::TYPE_FLOAT, &one);
  EXPECT_EQ(owner.masks.size(), 2u);
}

TEST(CustomUniformContainer, CopyReportsToItsOwnOwnerOnly) {
  auto original = std::make_unique<CustomUniformContainer>();
  auto firstOwner = std::make_unique<Owner>();
  firstOwner->addMonitoredSource(original.get());
  // The code carries type byte 5, the custom range that ShaderMappingTest shows.
  SmartPointer<CustomUniform> shared = original->getCustomUniform(0x05001234, true);

  CustomUniformContainer copy;
  Owner copyOwner;
  copyOwner.addMonitoredSource(&copy);
  // The assignment makes copy hold the same uniform object as original, not a new one.
  copy = *original;
  EXPECT_EQ(copy.getCustomUniformByIndex(0), shared);
  firstOwner->masks.clear();
  copyOwner.masks.clear();

  const float value[4] = {1, 2, 3, 4};
  shared->setValue(CustomUniform::TYPE_VECTOR4, value);
  // One set notifies each container's owner exactly once.
  EXPECT_EQ(firstOwner->masks.size(), 1u);
  EXPECT_EQ(copyOwner.masks.size(), 1u);

  // With the first owner and the original container gone, the shared uniform still reports to the
  // copy's owner.
  firstOwner.reset();
  original.reset();
  shared->setElement(CustomUniform::TYPE_VECTOR4, 0, value);
  EXPECT_EQ(copyOwner.masks.size(), 2u);
  EXPECT_EQ(copy.getCustomUniform(0x05001234, false), shared);
}

// Uniforms of one container set from several threads while another thread
// adds and drops a sink: every set reaches the owner exactly once and counts
// one generation, so the shared lock keeps the sink lists and counters whole.
TEST(CustomUniformThreads, EverySetReachesTheOwnerOnce) {
  constexpr int kSetters = 4, kSets = 3000;
  CustomUniformContainer container;
  Owner owner;
  owner.addMonitoredSource(&container);
  std::vector<SmartPointer<CustomUniform>> uniforms;
  for (int t = 0; t < kSetters; ++t)
    uniforms.push_back(container.getCustomUniform(0x05002000 + t, true));
  owner.masks.clear();
  // The baseline is taken after the uniforms exist, so only the sets below count.
  const uint32_t generation = container.getGeneration();

  tavrintest::MaskLog passing;
  std::atomic<bool> done{false};
  // This thread keeps adding and removing a second sink on the same container while the setters
  // run.
  std::thread churn([&] {
    while (!done) {
      container.addSink(&passing);
      container.removeSink(&passing);
    }
  });
  std::vector<std::thread> setters;
  for (int t = 0; t < kSetters; ++t) {
    setters.emplace_back([&, t] {
      for (int i = 0; i < kSets; ++i) {
        // Only the first two floats vary; after the last set they must read t and kSets - 1.
        const float m[16] = {static_cast<float>(t), static_cast<float>(i)};
        uniforms[t]->setValue(CustomUniform::TYPE_MATRIX4, m);
      }
    });
  }
  for (std::thread& setter : setters) setter.join();
  done = true;
  churn.join();

  // Every set must arrive exactly once: 4 * 3000 = 12000 masks, matching the generation step.
  EXPECT_EQ(owner.take(CUSTOM_UNIFORM_CHANGED), kSetters * kSets);
  EXPECT_EQ(container.getGeneration() - generation, static_cast<uint32_t>(kSetters * kSets));
  for (int t = 0; t < kSetters; ++t) {
    const float* m = static_cast<const float*>(uniforms[t]->getPtr(0));
    EXPECT_EQ(m[0], t);
    EXPECT_EQ(m[1], kSets - 1);
    EXPECT_EQ(uniforms[t]->getGeneration(), static_cast<uint32_t>(kSets + 1));  // and the key
  }
  // passing is attached only part of the time, so it can see at most every set.
  EXPECT_LE(passing.take(CUSTOM_UNIFORM_CHANGED), kSetters * kSets);
}

}  // namespace
