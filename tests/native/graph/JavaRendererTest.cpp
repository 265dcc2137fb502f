/*
 * Tests that Java renderers, each wrapped by a JavaGraphRenderer inside a RendererNode, take part
 * in RenderManager frames. It checks that a dependency renders once for each renderDependencies
 * call of its parent, using the parent's camera, and that renderers below an invisible node are
 * never traversed. It also checks that a Java exception stops later Java calls while the native
 * frame still ends, and that a Java frame-dirty listener hears the first change after each frame.
 * Each test builds a scene, runs traverse then render through JavaFrame, and reads counters back
 * from fields of the Java objects.
 */
#include <gtest/gtest.h>

#include "GraphScene.h"
#include "JavaSupport.h"
#include "render/graph/JavaGraphRenderer.h"
#include "runtime/Natives.h"

using namespace graphtest;
using namespace tavrintest;
using tavrintest::RecordingBackend;

namespace {

// The constructor takes the renderer type as an int and a Camera peer, which can be null when no
// camera is given.
constexpr const char* kRenderer = "com/brindlewaxen/tavrin/testing/CountingRenderer";
constexpr const char* kRendererInit = "(ILcom/brindlewaxen/tavrin/Camera;)V";
// Field descriptor used to read the renderCamera field back from a Java renderer.
constexpr const char* kCamera = "Lcom/brindlewaxen/tavrin/Camera;";

// A renderer node hosting a new Java CountingRenderer under parent; the Java
// object (a local reference) goes to out.
SmartPointer<RendererNode> javaRendererNode(JNIEnv* env, SceneNode* parent, int type,
                                            Camera* camera, jobject& out) {
  // The camera's peer is needed only for the constructor call, so its local reference is dropped
  // right after; the guard skips DeleteLocalRef when no peer came back.
  jobject peer = natives::toJava(camera);
  out = newObject(env, kRenderer, kRendererInit, type, peer);
  if (peer) env->DeleteLocalRef(peer);
  // The node holds the wrapper and the wrapper holds the Java object; adding the node under parent
  // puts the renderer where RenderManager::traverse walks.
  SmartPointer<JavaGraphRenderer> wrapper = new JavaGraphRenderer();
  wrapper->set(out);
  SmartPointer<RendererNode> node = new RendererNode();
  node->setRenderer(wrapper);
  parent->addChild(node);
  return node;
}

// Runs one frame: the backend's call list is cleared first, so counts cover only this frame, then
// traverse and render run in that order.
struct JavaFrame {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  // No target: Java asks for it, and the test target has no Java peer.
  SmartPointer<RenderTarget> target;
  void run(RenderManager& manager, SceneNode* root) {
    backend->clearCalls();
    manager.traverse(root);
    manager.render(backend, target);
  }
};

}  // namespace

TEST(JavaRenderers, DependencyRendersForEachParentPassWithItsCamera) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<SceneNode> root = new SceneNode();
  root->getRenderState()->setDefaults();
  SmartPointer<Camera> camera = makeCamera();
  jobject main = nullptr, dependency = nullptr, hidden = nullptr;
  SmartPointer<RendererNode> mainNode =
      javaRendererNode(env, root.get(), GraphRenderer::MAIN, camera.get(), main);
  // The Java main renderer calls renderDependencies twice per render, so its dependency child
  // should render twice per frame.
  setIntField(env, main, "dependencyPasses", 2);
  SmartPointer<RendererNode> dependencyNode =
      javaRendererNode(env, mainNode.get(), GraphRenderer::DEPENDENCY, nullptr, dependency);
  setBooleanField(env, dependency, "drawItems", true);
  addQuad(dependencyNode.get(), "q", 0, 0, -5);
  SmartPointer<SceneNode> invisible = new SceneNode();
  invisible->setVisible(false);
  root->addChild(invisible);
  // The renderer under the invisible node must never be traversed, as traverseCalls shows below.
  javaRendererNode(env, invisible.get(), GraphRenderer::MAIN, camera.get(), hidden);

  RenderManager manager;
  JavaFrame f;
  f.run(manager, root.get());
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(intField(env, main, "preProcessCalls"), 1);
  EXPECT_EQ(intField(env, main, "renderCalls"), 1);
  EXPECT_EQ(intField(env, dependency, "preProcessCalls"), 1);
  EXPECT_EQ(intField(env, dependency, "renderCalls"), 2) << "once per renderDependencies only";
  // The dependency's quad is drawn once per dependency pass, two times in all.
  EXPECT_EQ(count(*f.backend, "draw -1 none q"), 2);
  jobject seen = objectField(env, dependency, "renderCamera", kCamera);
  jobject expected = natives::toJava(camera.get());
  // IsSameObject compares the Java identities, since the two local references differ.
  EXPECT_TRUE(env->IsSameObject(seen, expected)) << "the parent's camera";
  EXPECT_EQ(intField(env, hidden, "traverseCalls"), 0) << "below an invisible node";

  // The type field is read when the tree is built: setFrameDirty rebuilds it.
  setIntField(env, dependency, "type", GraphRenderer::MAIN);
  // Without a rebuild the old type still holds, so two more dependency renders make four.
  f.run(manager, root.get());
  EXPECT_EQ(intField(env, dependency, "renderCalls"), 4);
  // setFrameDirty makes the next traverse rebuild the tree and read type again; as a main renderer
  // it renders once, five in all.
  manager.setFrameDirty();
  f.run(manager, root.get());
  EXPECT_EQ(intField(env, dependency, "renderCalls"), 5) << "now once, in the main pass";

  // Every local reference made in this test is deleted, including the two camera references.
  for (jobject o : {main, dependency, hidden, seen, expected}) env->DeleteLocalRef(o);
}

TEST(JavaRenderers, AThrowingRendererStopsJavaCallsButTheFrameEnds) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  SmartPointer<SceneNode> root = new SceneNode();
  root->getRenderState()->setDefaults();
  SmartPointer<Camera> camera = makeCamera();
  jobject failing = nullptr, after = nullptr;
  javaRendererNode(env, root.get(), GraphRenderer::MAIN, camera.get(), failing);
  // The first renderer throws from its render call; renderCalls still counts that one entry.
  setBooleanField(env, failing, "fail", true);
  javaRendererNode(env, root.get(), GraphRenderer::MAIN, camera.get(), after);
  // A native renderer after both (a top-level dependency) still draws.
  Scene native;
  addQuad(native.host.get(), "native", 0, 0, -5);
  // The host is detached from its own Scene root before it joins this one.
  native.root->removeChild(native.host);
  root->addChild(native.host);

  RenderManager manager;
  JavaFrame f;
  f.run(manager, root.get());
  ASSERT_TRUE(env->ExceptionCheck()) << "the exception reaches the Java caller";
  // Cleared so the later JNI field reads run with no exception pending.
  env->ExceptionClear();
  EXPECT_EQ(intField(env, failing, "renderCalls"), 1);
  EXPECT_EQ(intField(env, after, "renderCalls"), 0) << "no Java call after the throw";
  EXPECT_EQ(count(*f.backend, "draw -1 none native"), 1);
  // endFrame as the last logged call shows that the frame reached its end despite the throw.
  EXPECT_EQ(f.backend->calls().back(), "endFrame");
  env->DeleteLocalRef(failing);
  env->DeleteLocalRef(after);
}

TEST(JavaRenderers, ListenerHearsTheFirstChangeAfterEachFrame) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  Scene s;
  jobject listener = newObject(env, "com/brindlewaxen/tavrin/testing/CountingListener", "()V");
  RenderManager manager;
  // The listener is set before the first frame, so that frame's end arms it.
  manager.setFrameDirtyListener(listener);
  JavaFrame f;
  f.run(manager, s.root.get());
  // Baseline taken after a frame, so only the changes below are counted.
  int calls = intField(env, listener, "calls");
  s.root->setVisible(true);  // 0x200
  // The second and third changes come after the first and must not be reported.
  s.root->getTransform()->translate(1, 0, 0);
  s.root->addChild(new SceneNode());
  EXPECT_EQ(intField(env, listener, "calls"), calls + 1);
  // The mask is that of the first change, the visibility one.
  EXPECT_EQ(intField(env, listener, "lastMask"), static_cast<int>(VISIBILITY_CHANGED));
  f.run(manager, s.root.get());
  // After another frame the next change is reported again.
  s.host->setVisible(true);
  EXPECT_EQ(intField(env, listener, "calls"), calls + 2);
  // The listener is unset before its local reference is deleted.
  manager.setFrameDirtyListener(nullptr);
  env->DeleteLocalRef(listener);
}
