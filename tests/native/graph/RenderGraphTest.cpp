/*
 * Tests DefaultTraverser culling and sorting, and RenderManager's frame loop, against a
 * RecordingBackend that logs each backend call as a string. Most tests build a Scene, which has a
 * root, a host node with a camera renderer and that camera, add quads with addQuad, and run
 * frame(). frame() clears the log, traverses and renders, after which the test counts or compares
 * logged calls. The cases cover culling switches, opaque and transparent sort order, skipping
 * unchanged frames, item ranges in RenderContext, nearest-camera lookup, target clears, effects
 * that work on a state copy, renderers freed between traverse and render, and contexts used
 * outside their call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GraphScene.h"
#include "render/graph/DefaultTraverser.h"
#include "resources/Effect.h"

using namespace graphtest;
using tavrintest::RecordingBackend;
using tavrintest::TestTarget;

namespace {

// Result item names in traverser order, for comparing against expected lists.
std::vector<std::string> names(const DefaultTraverser& traverser) {
  std::vector<std::string> out;
  for (int i = 0; i < traverser.getNumResultItems(); ++i) {
    out.push_back(traverser.getResultItem(i)->getName());
  }
  return out;
}

struct Frame {
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  SmartPointer<RenderTarget> target = new TestTarget(0);
};

// traverse + render; true when the frame was recorded to its end.
bool frame(RenderManager& manager, SceneNode* root, Frame& f) {
  f.backend->clearCalls();
  manager.traverse(root);
  manager.render(f.backend, f.target);
  return count(*f.backend, "endFrame") == 1;
}

}  // namespace

TEST(DefaultTraverser, CullsAgainstTheFrustumAndItsSwitches) {
  Scene s;
  SmartPointer<Camera> camera = s.camera;
  // Outside at x = 5, with its own box only, and a child back inside at x = 0.
  SmartPointer<GeometryNode> out = addQuad(s.host.get(), "out", 5, 0, -5);
  out->setAutoBoundingVolume(false);
  addQuad(out.get(), "child", -5, 0, 0);
  addQuad(s.host.get(), "in", 0, 0, -5);
  DefaultTraverser traverser;
  traverser.setEnabled(DefaultTraverser::FLAG_SORT, false);  // walk order
  traverser.traverse(s.host.get(), camera.get());
  EXPECT_EQ(names(traverser), (std::vector<std::string>{"in"}));

  // Culling turned off in out's own state keeps out and its child, in walk order.
  out->getRenderState()->setFrustumCullEnabled(false);
  traverser.traverse(s.host.get(), camera.get());
  EXPECT_EQ(names(traverser), (std::vector<std::string>{"out", "child", "in"}));

  out->getRenderState()->setFrustumCullEnabled(true);
  // The traverser-wide flag turns culling off for every item, so all three are collected.
  traverser.setEnabled(DefaultTraverser::FLAG_FRUSTUM_CULL, false);
  traverser.traverse(s.host.get(), camera.get());
  EXPECT_EQ(traverser.getNumResultItems(), 3);
  traverser.setEnabled(DefaultTraverser::FLAG_FRUSTUM_CULL, true);

  // A mesh without bounds gets the infinite box; moved by a rotated and
  // scaled parent it must still be collected.
  SmartPointer<SceneNode> turned = new SceneNode();
  turned->getTransform()->rotate(45, 0, 0, 1);
  turned->getTransform()->scale(3);
  s.host->addChild(turned);
  addQuad(turned.get(), "unbounded", 0, 0, -5, new Mesh());
  traverser.traverse(s.host.get(), camera.get());
  // out is culled again once the flag is back on, and the unbounded quad under the turned parent
  // is kept.
  EXPECT_EQ(names(traverser), (std::vector<std::string>{"in", "unbounded"}));

  // Out-of-range requests are ignored.
  traverser.setEnabled(3, false);
  traverser.setEnabled(-1, false);
  EXPECT_TRUE(traverser.isEnabled(2));
  // Index 2 is past the two result items, and -1 is before them.
  EXPECT_EQ(traverser.getResultItem(2), nullptr);
  EXPECT_EQ(traverser.getResultItem(-1), nullptr);
}

TEST(DefaultTraverser, SortsOpaqueByMeshThenTransparentFarToNear) {
  Scene s;
  SmartPointer<Mesh> meshA = quadMesh(), meshB = quadMesh();
  SmartPointer<Material> opaque = material(false), clear = material(true);
  addQuad(s.host.get(), "T2", 0, 0, -2, nullptr, clear);
  addQuad(s.host.get(), "A1", 0, 0, -3, meshA, opaque);
  addQuad(s.host.get(), "T5", 0, 0, -5, nullptr, clear);
  SmartPointer<GeometryNode> n = addQuad(s.host.get(), "N", 0, 0, -4, nullptr, clear);
  // N is transparent but opts out of depth sorting.
  n->getRenderState()->setDepthSortEnabled(false);
  addQuad(s.host.get(), "B1", 0, 0, -3, meshB, opaque);
  addQuad(s.host.get(), "A2", 0, 0, -3, meshA, opaque);

  DefaultTraverser traverser;
  traverser.traverse(s.host.get(), s.camera.get());
  std::vector<std::string> sorted = names(traverser);
  ASSERT_EQ(sorted.size(), 6u);
  // An item with depth sorting off goes ahead of all sorted ones.
  EXPECT_EQ(sorted[0], "N");
  std::vector<std::string> opaqueOrder(sorted.begin() + 1, sorted.begin() + 4);
  // The opaque order follows the mesh addresses, larger first, so the expectation is chosen at run
  // time; A1 and A2 share meshA and keep walk order.
  bool aFirst = meshA.get() > meshB.get();  // larger mesh key first
  EXPECT_EQ(opaqueOrder, aFirst ? (std::vector<std::string>{"A1", "A2", "B1"})
                                : (std::vector<std::string>{"B1", "A1", "A2"}));
  // Transparent items go far to near: T5 at z = -5 before T2 at z = -2.
  EXPECT_EQ(sorted[4], "T5");
  EXPECT_EQ(sorted[5], "T2");

  const std::vector<std::string> walk{"T2", "A1", "T5", "N", "B1", "A2"};
  traverser.setEnabled(DefaultTraverser::FLAG_SORT, false);
  traverser.traverse(s.host.get(), s.camera.get());
  EXPECT_EQ(names(traverser), walk);
  traverser.setEnabled(DefaultTraverser::FLAG_SORT, true);
  // Without a camera the walk order comes back, even with FLAG_SORT on.
  traverser.traverse(s.host.get(), nullptr);
  EXPECT_EQ(names(traverser), walk);
}

TEST(RenderManager, SkipsUnchangedFramesAfterTwoMore) {
  Scene s;
  addQuad(s.host.get(), "q", 0, 0, -5);
  RenderManager manager;
  Frame f;
  // Frames 1 to 3 render although nothing changes: the first, then two more after it.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(frame(manager, s.root.get(), f)) << "frame " << i;
  EXPECT_FALSE(frame(manager, s.root.get(), f));
  // The skipped fourth frame logs only beginFrame, while the last-frame draw count still shows the
  // one quad.
  EXPECT_EQ(f.backend->calls(), (std::vector<std::string>{"beginFrame 0"}));
  EXPECT_EQ(f.backend->getNumDrawCallsLastFrame(), 1);
  // A setVisible call counts as a change, so the next frame renders and draws the quad.
  s.host->getChild(0)->setVisible(true);
  EXPECT_TRUE(frame(manager, s.root.get(), f)) << "a change renders again";
  EXPECT_EQ(count(*f.backend, "draw 0 none q"), 1);
  // Moving the renderer's camera is a change too: the next frame renders and
  // culls from the new viewpoint.
  while (frame(manager, s.root.get(), f)) {
  }
  s.camera->setPosition(Vector3(5, 0, 0));
  EXPECT_TRUE(frame(manager, s.root.get(), f)) << "a camera move renders again";
  EXPECT_EQ(f.backend->getNumDrawCallsLastFrame(), 0) << "the quad is out of view now";

  // A change made while a frame renders (a texture loaded during the draw)
  // belongs to the next frame.
  struct LoadingBackend : RecordingBackend {
    void draw(RenderTarget* t, const RenderState& st, const Camera& c, const GeometryNode& n,
              const Mesh& m, Material& mat, ShaderProgram* p) override {
      RecordingBackend::draw(t, st, c, n, m, mat, p);
      if (mDraws++ == 0) const_cast<GeometryNode&>(n).notifyChange(TEXTURE_CHANGED);
    }
    int mDraws = 0;
  };
  Scene s2;
  addQuad(s2.host.get(), "q", 0, 0, -5);
  RenderManager manager2;
  Frame f2;
  f2.backend = new LoadingBackend();
  // The change from frame 1's draw belongs to frame 2, which is followed by two more, 3 and 4, so
  // frame 5 is the first one skipped.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(frame(manager2, s2.root.get(), f2)) << "frame " << i;
  EXPECT_FALSE(frame(manager2, s2.root.get(), f2));
}

TEST(RenderManager, RendersItemRangesWithTheRightCamera) {
  Scene s;
  // The host's renderer is removed while the quads are added, then replaced by the lambda
  // renderer.
  s.host->setRenderer(nullptr);
  for (int i = 0; i < 3; ++i) addQuad(s.host.get(), "q", 0, 0, -5);
  SmartPointer<LambdaRenderer> renderer = new LambdaRenderer();
  renderer->mCamera = s.camera;
  int n = -1;
  renderer->mRender = [&](RenderContext& c) {
    n = c.getNumRenderItems();
    // Only render(0, 3) is in range; the other calls start or reach outside the three items, one
    // with a start and count whose sum overflows int, and draw nothing, so three draws in all.
    c.render(0, n);
    c.render(1, n);
    c.render(-1, 1);
    c.render(0x7fffffff, 0x7fffffff);
    // Index n is one past the last item.
    EXPECT_EQ(c.getRenderItem(n), nullptr);
  };
  s.host->setRenderer(renderer);
  RenderManager manager;
  Frame f;
  frame(manager, s.root.get(), f);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(count(*f.backend, "draw"), 3);

  // At the top without a camera nothing is drawn.
  renderer->mCamera = nullptr;
  // setFrameDirty forces this frame to render, although no scene node changed.
  manager.setFrameDirty();
  renderer->mRender = [](RenderContext& c) { c.render(c.getRenderItem(0)); };
  frame(manager, s.root.get(), f);
  EXPECT_EQ(count(*f.backend, "draw"), 0);

  // The next frame uses a renderer set in between; null clears it.
  SmartPointer<LambdaRenderer> next = new LambdaRenderer();
  // A renderer swapped in between frames is used by the next frame, and the old one is not called.
  s.host->setRenderer(next);
  int before = renderer->mRenders;
  frame(manager, s.root.get(), f);
  EXPECT_EQ(next->mRenders, 1);
  EXPECT_EQ(renderer->mRenders, before);
  s.host->setRenderer(nullptr);
  frame(manager, s.root.get(), f);
  EXPECT_EQ(next->mRenders, 1);
  // With no renderer left, the manager keeps no renderer info.
  EXPECT_TRUE(manager.getRendererInfos().empty());
}

TEST(RenderManager, SceneNodeFindsTheNearestRendererCamera) {
  Scene s;
  SmartPointer<RendererNode> inner = new RendererNode();
  inner->setRenderer(new DefaultRenderer());  // no camera of its own
  s.host->addChild(inner);
  SmartPointer<SceneNode> leaf = new SceneNode();
  inner->addChild(leaf);
  // leaf finds the camera of the host's renderer, past inner's camera-less one.
  EXPECT_EQ(leaf->findCamera().get(), s.camera.get());
  SmartPointer<Camera> own = makeCamera();
  inner->getRenderer()->setCamera(own);
  EXPECT_EQ(leaf->findCamera().get(), own.get());
  EXPECT_EQ(inner->findCamera().get(), own.get());
  // The root is above every renderer, so it finds no camera.
  EXPECT_EQ(s.root->findCamera().get(), nullptr);
}

TEST(RenderManager, ClearsAnEmptyTargetWithTheNodeStateOrGLDefaults) {
  Scene s;
  s.host->getRenderState()->setClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  RenderManager manager;
  Frame f;
  frame(manager, s.root.get(), f);
  // The host state's clear color, 0.2 0.4 0.6 1, ends the logged clear call.
  EXPECT_EQ(f.backend->callsStartingWith("clear"),
            (std::vector<std::string>{"clearRenderTarget 0 0x4500 0 1 0.2 0.4 0.6 1"}));

  // Without the node's clear color, the logged color is 0 0 0 0.
  Scene bare(false);
  RenderManager manager2;
  frame(manager2, bare.root.get(), f);
  EXPECT_EQ(f.backend->callsStartingWith("clear"),
            (std::vector<std::string>{"clearRenderTarget 0 0x4500 0 1 0 0 0 0"}));
}

TEST(RenderManager, AnEffectChangesACopyOfTheState) {
  struct BlendEffect : Effect {
    const JAccess* getClassAccess() const override { return nullptr; }
    void onRenderObjects(Camera&, NativeClass&, NativeClass&, NativeClass&,
                         RenderState& state) override {
      // Blending is turned on in the state handed to the effect.
      state.setBlendEnabled(true);
    }
  };
  Scene s;
  SmartPointer<Material> mat = material(false);
  mat->getShader()->setEffect(new BlendEffect());
  SmartPointer<GeometryNode> quad = addQuad(s.host.get(), "q", 0, 0, -5, nullptr, mat);
  // A quad whose mesh is removed is left out of the draws.
  addQuad(s.host.get(), "meshless", 0, 0, -5)->setMesh(nullptr);
  RenderManager manager;
  Frame f;
  frame(manager, s.root.get(), f);
  EXPECT_EQ(f.backend->callsStartingWith("draw"),
            (std::vector<std::string>{"draw 0 none q blend"}));
  // The node's accumulated state keeps blending off, so the effect changed a copy.
  EXPECT_FALSE(quad->getAccumulatedRenderState()->getBlendEnabled());
}

TEST(RenderManager, ARendererNodeFreedBetweenTraverseAndRender) {
  Scene s;
  addQuad(s.host.get(), "q", 0, 0, -5);
  RenderManager manager;
  Frame f;
  // Only traverse runs here; the node is freed before render.
  manager.traverse(s.root.get());
  // Removed and its last references dropped, as the reaper would.
  s.root->removeChild(s.host);
  s.host = nullptr;
  s.renderer = nullptr;
  // Rendering after the node is gone still ends the frame.
  manager.render(f.backend, f.target);
  EXPECT_EQ(count(*f.backend, "endFrame"), 1);
  // The next frame finds no renderer, keeps no info and draws nothing.
  frame(manager, s.root.get(), f);
  EXPECT_TRUE(manager.getRendererInfos().empty());
  EXPECT_EQ(count(*f.backend, "draw"), 0);

  // A root that goes away is held until the next root replaces it.
  SmartPointer<SceneNode> other = new SceneNode();
  manager.traverse(other.get());
  // traverse(nullptr) releases the held root, leaving only the test's own pointer, a strong count
  // of 1.
  manager.traverse(nullptr);
  EXPECT_EQ(manager.getRoot(), nullptr);
  EXPECT_EQ(other->getStrongCount(), 1);
}

TEST(RenderManager, AnInactiveContextDoesNothing) {
  Scene s;
  addQuad(s.host.get(), "q", 0, 0, -5);
  // A context created outside any render call is inactive: each call below is ignored and the
  // getters return null or zero.
  RenderManager::RenderContextImpl context;
  Frame f;
  context.render(0, 1);
  context.clearTarget(f.target.get(), 0x4500);
  context.renderDependencies(nullptr, nullptr);
  EXPECT_EQ(context.getRenderItem(0), nullptr);
  EXPECT_EQ(context.getNumRenderItems(), 0);
  EXPECT_EQ(context.getCamera(), nullptr);

  // A context a renderer kept beyond its call is released.
  RenderContext* kept = nullptr;
  SmartPointer<LambdaRenderer> renderer = new LambdaRenderer();
  renderer->mCamera = s.camera;
  renderer->mRender = [&](RenderContext& c) {
    kept = &c;
    // addRef keeps the context alive past the render call, so its use afterwards can be checked.
    c.addRef();
  };
  s.host->setRenderer(renderer);
  RenderManager manager;
  frame(manager, s.root.get(), f);
  ASSERT_NE(kept, nullptr);
  f.backend->clearCalls();
  kept->render(0, 1);
  // Once its call has returned, the context has no backend and logs nothing.
  EXPECT_EQ(kept->getBackend(), nullptr);
  EXPECT_TRUE(f.backend->calls().empty());
  // Drops the reference added inside the lambda.
  _mem_::releaseObject(kept);
}
