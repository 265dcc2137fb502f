/*
 * Exercises ShaderProgram's attribute and uniform lists, its create and delete traffic through a
 * RecordingBackend, and the JavaEffect wrapper that a Java effect set on the program's peer
 * receives. The first test compares the backend's call log and the global live-object count with a
 * baseline. The second works through JNI inside one pushed local frame, so popping that frame
 * drops the last strong reference to the Java effect. The file-level sWrapper keeps the wrapper
 * alive past the effect's collection so its behaviour afterwards can be checked.
 */
#include <gtest/gtest.h>

#include <climits>

#include "EmbeddedJvm.h"
#include "RecordingBackend.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "resources/JavaEffect.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/ShaderProgram.h"
#include "runtime/JAccess.h"
#include "scene/GeometryNode.h"

namespace {

const char* kEffect = "com/brindlewaxen/tavrin/testing/RecordingEffect";

TEST(ShaderProgram, ListsLoadAndDeleteThroughTheBackend) {
  ShaderProgram lists;
  lists.addAttribute(0x01000001, 3);
  lists.addUniform(0x05000001, 4);
  // Lookups go by list position: index 0 is the one added attribute, whose location is 3, and
  // index 1 or UINT_MAX falls outside the lists and gives -1.
  EXPECT_EQ(lists.getAttributeLocation(0), 3);
  EXPECT_EQ(lists.getAttributeLocation(1), -1) << "past the end";
  EXPECT_EQ(lists.getAttributeMapping(UINT_MAX), -1);
  EXPECT_EQ(lists.getUniformLocation(1), -1);

  // Every object made below, the backend included, must be gone again by the end, so the count
  // must return to this value.
  int baseline = ObjectBase::liveObjects();
  SmartPointer<tavrintest::RecordingBackend> backend = new tavrintest::RecordingBackend();
  SmartPointer<ShaderProgram> program = new ShaderProgram();
  program->load(backend);
  // The backend hands out program ids; the expected log below shows it gives 2 and then 3.
  EXPECT_EQ(program->getId(), 2);
  EXPECT_TRUE(program->getBackend() == backend.get());
  program->load(backend);  // the first GPU program is given back
  EXPECT_EQ(program->getId(), 3);
  // Dropping the last pointer destroys the program, which deletes its current GPU program, so the
  // log gets its fourth entry.
  program = nullptr;
  EXPECT_EQ(backend->calls(),
            (std::vector<std::string>{"createShaderProgram 2", "deleteShaderProgram 2",
                                      "createShaderProgram 3", "deleteShaderProgram 3"}));

  // The program may hold the backend's last reference while it asks it to delete.
  program = new ShaderProgram();
  program->load(backend);
  backend = nullptr;
  program = nullptr;
  // Equal counts show that both the program and the backend were freed through that delete path.
  EXPECT_EQ(ObjectBase::liveObjects(), baseline);
}

// Holds the wrapper across the collection.
SmartPointer<JavaEffect> sWrapper;

// RecordingEffect counts every onRender it receives in the static field allCalls, so comparing
// readings shows how many calls reached Java.
int allCalls(JNIEnv* env) {
  jclass cls = env->FindClass(kEffect);
  jint calls = env->GetStaticIntField(cls, env->GetStaticFieldID(cls, "allCalls", "I"));
  env->DeleteLocalRef(cls);
  return calls;
}

TEST(ShaderProgram, JavaEffectsAreWrappedAndReachJavaWithThePeers) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // Every local reference made below belongs to this frame and is freed together when the frame is
  // popped.
  ASSERT_EQ(env->PushLocalFrame(64), 0);
  jclass programClass = env->FindClass("com/brindlewaxen/tavrin/shaders/ShaderProgram");
  jobject peer = env->NewObject(programClass, env->GetMethodID(programClass, "<init>", "()V"));
  SmartPointer<ShaderProgram> program = static_cast<ShaderProgram*>(NativeClass::toNative(peer));
  ASSERT_TRUE(program);
  // A null array with a length of 5 leaves the program without a binary and raises no Java
  // exception.
  env->CallVoidMethod(peer, env->GetMethodID(programClass, "setBinary", "([BI)V"), nullptr, 5);
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(program->hasBinary());

  jclass effectClass = env->FindClass(kEffect);
  jobject effect = env->NewObject(effectClass, env->GetMethodID(effectClass, "<init>", "()V"));
  env->CallVoidMethod(
      peer, env->GetMethodID(programClass, "_setEffect", "(Lcom/brindlewaxen/tavrin/fx/Effect;)V"),
      effect);
  ASSERT_FALSE(env->ExceptionCheck());
  // dynamic_cast gives null unless the effect was wrapped in a JavaEffect, which the next
  // assertion checks.
  sWrapper = dynamic_cast<JavaEffect*>(program->getEffect().get());
  ASSERT_TRUE(sWrapper) << "a Java effect is wrapped";
  EXPECT_TRUE(env->IsSameObject(sWrapper->getJavaImplLocal(), effect));

  SmartPointer<Camera> camera = new Camera();
  SmartPointer<GeometryNode> node = new GeometryNode();
  SmartPointer<Mesh> mesh = new Mesh();
  SmartPointer<Material> material = new Material();
  SmartPointer<RenderState> state = new RenderState();
  const NativeClass* objects[] = {camera.get(), node.get(), mesh.get(), material.get(),
                                  state.get()};
  jobject peers[5];
  // getLocal gives each object's Java peer as a local reference in the current frame.
  for (int i = 0; i < 5; ++i) peers[i] = objects[i]->getLocal();

  // Through the wrapper's own Java native, which hands the five objects to its onRender.
  jclass javaEffectClass = env->FindClass("com/brindlewaxen/tavrin/fx/JavaEffect");
  jmethodID onRender = env->GetMethodID(
      javaEffectClass, "onRender",
      "(Lcom/brindlewaxen/tavrin/Camera;Lcom/brindlewaxen/tavrin/GeometryNode;"
      "Lcom/brindlewaxen/tavrin/geometry/Mesh;Lcom/brindlewaxen/tavrin/material/Material;"
      "Lcom/brindlewaxen/tavrin/render/RenderState;)V");
  int calls = allCalls(env);
  env->CallVoidMethod(sWrapper->getLocal(), onRender, peers[0], peers[1], peers[2], peers[3],
                      peers[4]);
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(allCalls(env), calls + 1);
  // RecordingEffect keeps the arguments of its latest call in the Object array field last.
  auto last = static_cast<jobjectArray>(
      env->GetObjectField(effect, env->GetFieldID(effectClass, "last", "[Ljava/lang/Object;")));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(last, i), peers[i])) << i;
  }

  // A throwing effect leaves its exception, and no further call reaches Java.
  env->SetBooleanField(effect, env->GetFieldID(effectClass, "fail", "Z"), JNI_TRUE);
  // The count ends at calls + 2: one for the onRender above and one for the first of these two
  // calls only.
  sWrapper->onRenderObjects(*camera, *node, *mesh, *material, *state);
  sWrapper->onRenderObjects(*camera, *node, *mesh, *material, *state);
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
  EXPECT_EQ(allCalls(env), calls + 2);

  env->PopLocalFrame(nullptr);  // the effect's last strong reference
  // The lambda captures nothing, so it uses the file-level sWrapper and gets its env from
  // bootstrap. It deletes each local reference it receives so that the check itself leaves nothing
  // behind in the frame.
  ASSERT_TRUE(tavrintest::collectUntil([] {
    jobject alive = sWrapper->getJavaEffect();
    if (alive) bootstrap::getEnv()->DeleteLocalRef(alive);
    return alive == nullptr;
  }));
  // The wrapper's weak reference now resolves to null, so this call reaches nothing in Java.
  sWrapper->onRenderObjects(*camera, *node, *mesh, *material, *state);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(allCalls(env), calls + 2) << "a collected effect does nothing";
  // Releases the wrapper so that nothing outlives the test.
  sWrapper = nullptr;
}

}  // namespace
