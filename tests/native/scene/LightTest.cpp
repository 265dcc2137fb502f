/*
 * Tests lights in the scene graph. A LightSource is a scene node carrying a Light, and its world
 * position and direction come from the light's vectors through node transforms, chosen by light
 * type and position type. Scene nodes switch light sources on or off with setLight, build
 * accumulated lists from their ancestors' entries and their own, and bump a light generation
 * whenever those lists must be reloaded. Nodes register as monitors on the sources they use, and
 * CountingMonitor counts notices. The tests destroy nodes, sources and monitors in every order to
 * show that each side unregisters from the others.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MaskLog.h"
#include "MathTestUtil.h"
#include "scene/Light.h"
#include "scene/LightSource.h"
#include "scene/SceneNode.h"

namespace {

using Node = SmartPointer<SceneNode>;
using Source = SmartPointer<LightSource>;

Node makeNode() {
  return Node(new SceneNode());
}

// The default type is 0, the kind the tests below treat as directional.
Source makeSource(int type = 0) {
  Source source(new LightSource());
  SmartPointer<Light> light(new Light());
  light->setType(type);
  source->setLight(light);
  return source;
}

// Locks each weak entry, so a dead source shows up as null.
std::vector<const LightSource*> accumulated(const Node& node) {
  std::vector<const LightSource*> out;
  for (const WeakPointer<LightSource>& entry : node->getAccumulatedLightSources()) {
    out.push_back(entry.lock().get());
  }
  return out;
}

using mathtest::expectNear;

class CountingMonitor : public LightSourceMonitor {
 public:
  ~CountingMonitor() override = default;
  int mCalls = 0;

 protected:
  void onLightSourceChanged(LightSource*) override { ++mCalls; }
};

using tavrintest::MaskLog;

TEST(Light, DefaultsAndALightSourceWithoutLight) {
  Light light;
  EXPECT_EQ(light.getSpotCutoffAngle(), 180.0f);
  EXPECT_EQ(light.getDiffuse(), Vector4());
  EXPECT_EQ(light.getType(), 0);
  light.setDiffuse(Vector4(1, 1, 1, 1));
  // Setting a colour marks the light with LIGHT_CHANGED.
  EXPECT_EQ(light.getChanges(), static_cast<unsigned int>(LIGHT_CHANGED));

  LightSource empty;
  EXPECT_EQ(empty.getNodeType(), SceneNode::NODE_LIGHT_SOURCE);
  EXPECT_EQ(empty.getAmbient(), Vector4());
  // A source without a light reports 0 and does not use the Light default of 180.
  EXPECT_EQ(empty.getSpotCutoffAngle(), 0.0f);
  empty.getTransform()->translate(1, 2, 3);
  // Without a light there is nothing to place, so the translation has no effect.
  EXPECT_EQ(empty.getWorldPosition(), Vector3());
  EXPECT_EQ(empty.getWorldDirection(), Vector3());
}

TEST(Light, PositionedLightsMoveAndOthersOnlyTurn) {
  Node parent = makeNode();
  Source positioned = makeSource(2), directional = makeSource(0);
  parent->addChild(positioned);
  parent->addChild(directional);
  positioned->getLight()->setPosition(Vector3(1, 0, 0));
  positioned->getLight()->setDirection(Vector3(0, 0, 1));  // not used for type 2
  directional->getLight()->setDirection(Vector3(1, 0, 0));
  directional->getLight()->setPosition(Vector3(5, 5, 5));  // not used for type 0

  parent->getTransform()->translate(0, 10, 0);
  parent->getTransform()->rotate(90, 0, 0, 1);  // x turns to y
  // Rotating (1,0,0) by 90 degrees about z gives (0,1,0), and the parent's translation by (0,10,0)
  // makes (0,11,0).
  expectNear(positioned->getWorldPosition(), Vector3(0, 11, 0));
  // For type 0, the world position comes from the direction (1,0,0), not from the (5,5,5)
  // position.
  expectNear(directional->getWorldPosition(), Vector3(0, 1, 0));  // w = 0: no translation
  expectNear(directional->getWorldDirection(), Vector3(0, 1, 0));

  // Directions go through the inverse transpose: a scale along x shrinks x.
  directional->getTransform()->scale(2, 1, 1);
  // The direction (1,0,0) becomes (0.5,0,0) under the own x scale, and the parent's rotation then
  // turns it into (0,0.5,0).
  expectNear(directional->getWorldDirection(), Vector3(0, 0.5f, 0));

  // Any other position type uses the node's own transform only.
  positioned->setPositionType(1);
  positioned->getTransform()->translate(0, 0, 3);
  // The position (1,0,0) is moved only by the own (0,0,3); the parent's rotation and translation
  // are ignored.
  expectNear(positioned->getWorldPosition(), Vector3(1, 0, 3));
  directional->setPositionType(1);
  // The direction (1,0,0) comes out as (2,0,0): the own scale is applied directly, with no inverse
  // transpose and no parent rotation.
  expectNear(directional->getWorldDirection(), Vector3(2, 0, 0));
}

TEST(Light, MovingAnAncestorTellsTheMonitorsOfWorldPlacedLightsOnly) {
  Node grandparent = makeNode(), parent = makeNode();
  Source world = makeSource(2), local = makeSource(2);
  grandparent->addChild(parent);
  parent->addChild(world);
  parent->addChild(local);
  // Position type 1 uses only the node's own transform, so ancestors' moves do not concern this
  // source.
  local->setPositionType(1);
  CountingMonitor worldMonitor, localMonitor;
  world->addLightSourceMonitor(&worldMonitor);
  local->addLightSourceMonitor(&localMonitor);

  // New nodes start world-dirty, and the notice stops at a dirty node: read first.
  world->getWorldPosition();
  local->getWorldPosition();
  grandparent->getWorldTransform();
  grandparent->getTransform()->translate(1, 0, 0);
  // Checked with at least one, since a move may send more than one notice.
  EXPECT_GE(worldMonitor.mCalls, 1);
  EXPECT_EQ(localMonitor.mCalls, 0);

  // A light source's own transform concerns both kinds.
  worldMonitor.mCalls = localMonitor.mCalls = 0;
  world->getTransform()->translate(0, 1, 0);
  local->getTransform()->translate(0, 1, 0);
  EXPECT_GE(worldMonitor.mCalls, 1);
  EXPECT_GE(localMonitor.mCalls, 1);
}

TEST(Light, ALightChangeReachesTheMonitorsButNotTheParent) {
  Node parent = makeNode(), lit = makeNode(), below = makeNode();
  Source source = makeSource(2);
  parent->addChild(source);
  lit->addChild(below);
  // lit uses a source that sits under a different parent.
  lit->setLight(source, true);
  MaskLog parentSink(parent.get());
  // Clears what setup left pending, so only the light change can show up below.
  parent->resetChanges();
  parentSink.masks.clear();
  const uint32_t litGeneration = lit->getLightGeneration();
  const uint32_t belowGeneration = below->getLightGeneration();

  source->getLight()->setDiffuse(Vector4(1, 0, 0, 1));
  EXPECT_GT(lit->getLightGeneration(), litGeneration);
  EXPECT_GT(below->getLightGeneration(), belowGeneration) << "the whole subtree reloads";
  // The light change goes to the monitors, not up the tree to the source's parent.
  EXPECT_EQ(parent->getChanges() & LIGHT_CHANGED, 0u);
  EXPECT_TRUE(parentSink.masks.empty());
  EXPECT_EQ(source->getLight()->getChanges(), 0u) << "the light source resets the light's mask";

  // A light with changes pending tells at once when it is set.
  SmartPointer<Light> other(new Light());
  other->setType(2);
  const uint32_t before = lit->getLightGeneration();
  // setType left changes pending on the new light, so setting it bumps the generation and clears
  // the mask.
  source->setLight(other);
  EXPECT_GT(lit->getLightGeneration(), before);
  EXPECT_EQ(other->getChanges(), 0u);
  source->setLight(nullptr);
  // With the light removed, the source again reports a zero position.
  EXPECT_EQ(source->getWorldPosition(), Vector3());
}

TEST(Light, RegistrationsAreUndoneFromEitherSide) {
  Source source = makeSource();
  auto monitor = std::make_unique<CountingMonitor>();
  source->addLightSourceMonitor(monitor.get());
  // Unlike a ChangeSource, the same monitor added twice is registered twice.
  source->addLightSourceMonitor(monitor.get());
  EXPECT_EQ(source->getMonitors().size(), 2u);
  source->removeLightSourceMonitor(monitor.get());
  EXPECT_EQ(source->getMonitors().size(), 1u);
  EXPECT_EQ(monitor->getMonitoredLightSources().size(), 1u);
  // Destroying the monitor removes its remaining registration from the source.
  monitor.reset();
  EXPECT_TRUE(source->getMonitors().empty());
  source->getLight()->setType(2);  // would call a dead monitor (ASan)

  CountingMonitor survivor;
  {
    // Here the source dies first: the monitor gets one notice, and its list is emptied.
    Source dying = makeSource();
    dying->addLightSourceMonitor(&survivor);
  }
  EXPECT_TRUE(survivor.getMonitoredLightSources().empty());
  EXPECT_EQ(survivor.mCalls, 1) << "told that its light is gone";
}

TEST(SceneNodeLights, SameLightTwiceGivesTwoEntriesAndRemoveTakesOne) {
  Node node = makeNode();
  Source source = makeSource();
  node->setLight(source, true);
  // A second setLight adds a second entry and a second monitor registration.
  node->setLight(source, true);
  EXPECT_EQ(accumulated(node), (std::vector<const LightSource*>{source.get(), source.get()}));
  EXPECT_EQ(source->getMonitors().size(), 2u);

  const uint32_t generation = node->getLightGeneration();
  node->removeLight(source);
  // Each remove takes one entry, so the source is still present once.
  EXPECT_TRUE(node->hasLight(source));
  EXPECT_EQ(source->getMonitors().size(), 1u);
  EXPECT_GE(node->getLightGeneration(), generation + 2) << "one for the erase, one for the change";
  EXPECT_EQ(accumulated(node), (std::vector<const LightSource*>{source.get()}));
  node->removeLight(source);
  EXPECT_FALSE(node->hasLight(source));
  EXPECT_TRUE(accumulated(node).empty());
  EXPECT_TRUE(source->getMonitors().empty());
}

TEST(SceneNodeLights, AccumulatedListsPutTheParentsFirstAndFollowLaterChanges) {
  Node root = makeNode(), middle = makeNode(), leaf = makeNode();
  Source a = makeSource(), b = makeSource(), off = makeSource();
  root->addChild(middle);
  middle->addChild(leaf);
  leaf->setLight(b, true);
  // An off entry stays among the node's own entries but is left out of the accumulated list.
  leaf->setLight(off, false);
  EXPECT_TRUE(leaf->hasLight(off));
  EXPECT_FALSE(leaf->isLightOn(off));
  EXPECT_TRUE(leaf->isLightOn(b));
  EXPECT_EQ(accumulated(leaf), (std::vector<const LightSource*>{b.get()}));
  // middle has no lights of its own and no lit ancestors yet.
  EXPECT_TRUE(accumulated(middle).empty());

  // Switched on above after the leaf built its list: the leaf sees it, and
  // so does the light-less middle node, which shares its parent's list.
  root->setLight(a, true);
  EXPECT_EQ(accumulated(leaf), (std::vector<const LightSource*>{a.get(), b.get()}));
  EXPECT_EQ(accumulated(middle), (std::vector<const LightSource*>{a.get()}));

  // Moved under another root, the subtree drops the old lights.
  Node other = makeNode();
  Source c = makeSource();
  other->setLight(c, true);
  root->removeChild(middle);
  other->addChild(middle);
  // After reparenting, the list is rebuilt from the new root's entries and then the leaf's own,
  // and a from the old root is gone.
  EXPECT_EQ(accumulated(leaf), (std::vector<const LightSource*>{c.get(), b.get()}));
  // And a light switched on above the light-less middle node still gets through.
  other->setLight(a, true);
  // Entries of the new root come first in the order they were set, then the leaf's own.
  EXPECT_EQ(accumulated(leaf), (std::vector<const LightSource*>{c.get(), a.get(), b.get()}));

  // Iteration over the node's own entries, the off one included.
  SmartPointer<LightSource> light;
  // Starting from null, each call moves to the next own entry and gives null after the last one.
  leaf->getNextLight(light);
  EXPECT_EQ(light.get(), b.get());
  leaf->getNextLight(light);
  EXPECT_EQ(light.get(), off.get());
  leaf->getNextLight(light);
  EXPECT_FALSE(light);
}

TEST(SceneNodeLights, DeadLightSourcesLeaveTheEntriesAndBumpTheGeneration) {
  Node node = makeNode();
  Source keep = makeSource();
  node->setLight(keep, true);
  uint32_t generation;
  {
    Source dying = makeSource();
    node->setLight(dying, true);
    // This adds a second, off, entry for keep after its on entry and the dying one.
    node->setLight(keep, false);
    generation = node->getLightGeneration();
  }
  // The source's death alone bumped the generation.
  EXPECT_GT(node->getLightGeneration(), generation);
  SmartPointer<LightSource> light;
  node->getNextLight(light);
  EXPECT_EQ(light.get(), keep.get());
  node->getNextLight(light);
  // The call after keep's first entry skips the dead one and lands on keep's off entry.
  EXPECT_EQ(light.get(), keep.get()) << "the dead entry is skipped";
  std::vector<SmartPointer<LightSource>> lights;
  node->getLights(lights);
  ASSERT_EQ(lights.size(), 2u) << "both entries of the light, and an end";
  EXPECT_EQ(lights[1].get(), keep.get());
  // keep has an on entry and an off entry; the first one set, on, decides.
  EXPECT_TRUE(node->isLightOn(keep)) << "the first entry decides";
}

TEST(SceneNodeLights, NodesAndLightSourcesMayDieInAnyOrder) {
  // A node lit by a light source inside its own subtree, torn down from the root.
  Node root = makeNode();
  Source inner = makeSource();
  root->addChild(inner);
  root->setLight(inner, true);
  // The source is now monitored twice: by root and by itself.
  inner->setLight(inner, true);  // a light source may light itself
  LightSource* raw = inner.get();
  inner = nullptr;
  // root still holds the source as its child, so it stays alive with both registrations.
  EXPECT_EQ(raw->getMonitors().size(), 2u);
  root = nullptr;  // ASan would see any call into a half-destroyed node
  Node lone = makeNode();
  {
    Source temporary = makeSource();
    lone->setLight(temporary, true);
  }
  // A dead source's entry matches neither nullptr nor anything in the accumulated list.
  EXPECT_FALSE(lone->hasLight(nullptr));
  EXPECT_TRUE(accumulated(lone).empty());
}

}  // namespace
