/*
 * Tests SceneNode trees by building small hierarchies, changing transforms, volumes, render states
 * or structure, and checking what queries report afterwards. The helpers make named nodes and box
 * volumes, check a volume against expected corners, and read a node's world position from its
 * world matrix. The tests show that world transforms, bounds and accumulated render states are
 * recomputed when read after a change. Dirty bits and change masks travel up to ancestors, and
 * render-state marks travel down to descendants. Other tests cover tree edits that are refused,
 * name search, parent death, controller order and the text form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math/AABB.h"
#include "render/RenderState.h"
#include "scene/LightSource.h"
#include "scene/SceneNode.h"

namespace {

using Node = SmartPointer<SceneNode>;

Node makeNode(const char* name = "") {
  Node node(new SceneNode());
  node->setName(name);
  return node;
}

// Wraps an AABB in the BoundingVolume pointer type that setBoundingVolume takes.
SmartPointer<BoundingVolume> box(const Vector3& min, const Vector3& max) {
  return SmartPointer<BoundingVolume>(new AABB(min, max));
}

// The two ASSERTs return from the helper on failure, so the static_cast is reached only for a
// non-null AABB; failures print the volume's toString.
void expectBox(const SmartPointer<BoundingVolume>& volume, const Vector3& min, const Vector3& max) {
  ASSERT_TRUE(volume);
  ASSERT_EQ(volume->getType(), BoundingVolume::TYPE_AABB);
  const AABB& b = static_cast<const AABB&>(*volume);
  EXPECT_EQ(b.getMin(), min) << volume->toString();
  EXPECT_EQ(b.getMax(), max) << volume->toString();
}

// Nodes here are placed by translation and scale only, so the matrix's translation is where the
// node's origin lands in the world.
Vector3 worldOrigin(const Node& node) {
  return node->getWorldTransform()->getMatrix().getTranslation();
}

TEST(SceneNode, WorldTransformFollowsParentsUnlessAbsolute) {
  Node root = makeNode(), child = makeNode(), grandchild = makeNode();
  root->getTransform()->translate(1, 0, 0);
  EXPECT_EQ(worldOrigin(root), Vector3(1, 0, 0)) << "a root's world transform is its local one";

  root->addChild(child);
  child->addChild(grandchild);
  child->getTransform()->scale(2);
  grandchild->getTransform()->translate(0, 1, 0);
  // Traced: (1,0,0) from the root, plus the child's scale 2 times the grandchild's (0,1,0), gives
  // (1,2,0).
  EXPECT_EQ(worldOrigin(grandchild), Vector3(1, 2, 0)) << "root * child * grandchild";

  // Read first, then move the root: the cached values must not survive.
  root->getTransform()->translate(0, 0, 5);
  // The grandchild's world origin was already read once, so this shows it is recomputed after the
  // root moves.
  EXPECT_EQ(worldOrigin(grandchild), Vector3(1, 2, 5));

  // An absolute node ignores everything above it, and so do its children.
  child->setReferenceFrame(1);
  EXPECT_EQ(worldOrigin(child), Vector3(0, 0, 0));
  // Only the child's scale 2 applied to (0,1,0) remains.
  EXPECT_EQ(worldOrigin(grandchild), Vector3(0, 2, 0));
  root->getTransform()->translate(7, 0, 0);
  // The root is now at (8,0,5), but the absolute child cuts it off.
  EXPECT_EQ(worldOrigin(grandchild), Vector3(0, 2, 0));
  child->setReferenceFrame(0);
  // Relative again: (8,0,5) plus 2 times (0,1,0).
  EXPECT_EQ(worldOrigin(grandchild), Vector3(8, 2, 5));

  // setTransform copies the value; the node keeps its own transform object.
  SmartPointer<Transform> t(new Transform());
  t->translate(0, 3, 0);
  const Transform* own = child->getTransform().get();
  child->setTransform(t);
  EXPECT_EQ(child->getTransform().get(), own);
  // The child's local transform is now the translation (0,3,0) and no longer scales, so the result
  // is (8,0,5) + (0,3,0) + (0,1,0).
  EXPECT_EQ(worldOrigin(grandchild), Vector3(8, 4, 5));
  t->translate(0, 100, 0);
  EXPECT_EQ(worldOrigin(grandchild), Vector3(8, 4, 5)) << "the argument is not kept";
}

TEST(SceneNode, MovingADeepNodeGrowsTheRootsBounds) {
  Node root = makeNode(), a = makeNode(), b = makeNode(), leaf = makeNode(), anchor = makeNode();
  root->addChild(anchor);
  root->addChild(a);
  a->addChild(b);
  b->addChild(leaf);
  anchor->setBoundingVolume(box(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
  leaf->setBoundingVolume(box(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
  root->getTransform()->translate(10, 0, 0);
  // The two unit boxes overlap at the origin, and the root's translation of 10 shifts x to the
  // range 9..11.
  expectBox(root->getWorldBoundingVolume(), Vector3(9, -1, -1), Vector3(11, 1, 1));
  // Reading the world bounds clears both bounds bits on the root.
  EXPECT_EQ(root->getDirty() & (SceneNode::BOUNDS_DIRTY | SceneNode::WORLD_BOUNDS_DIRTY), 0u);

  // The leaf's own transform reports 0x1; its ancestors hear 0x10000.
  leaf->getTransform()->translate(0, 5, 0);
  EXPECT_TRUE(root->getDirty() & SceneNode::BOUNDS_DIRTY);
  EXPECT_TRUE(root->getChanges() & SUBTREE_TRANSFORM_CHANGED);
  // The root's own transform did not change, so only the subtree bit is set.
  EXPECT_FALSE(root->getChanges() & TRANSFORM_CHANGED);
  // The leaf box now spans y 4..6, and its union with the anchor's -1..1 gives -1..6.
  expectBox(root->getWorldBoundingVolume(), Vector3(9, -1, -1), Vector3(11, 6, 1));
  // The root's local bounds leave out the root's own translation.
  expectBox(root->getBoundingVolume(), Vector3(-1, -1, -1), Vector3(1, 6, 1));
  expectBox(leaf->getWorldBoundingVolume(), Vector3(9, 4, -1), Vector3(11, 6, 1));

  // A new volume deep down reaches the root too.
  leaf->setBoundingVolume(box(Vector3(0, 0, 0), Vector3(3, 3, 3)));
  // The box 0..3 moved by y 5 spans y 5..8; joined with the anchor and shifted by x 10, this gives
  // (9,-1,-1)-(13,8,3).
  expectBox(root->getWorldBoundingVolume(), Vector3(9, -1, -1), Vector3(13, 8, 3));
  // And so does a removal.
  b->removeChild(leaf);
  expectBox(root->getWorldBoundingVolume(), Vector3(9, -1, -1), Vector3(11, 1, 1));
  root->removeChild(anchor);
  ASSERT_TRUE(root->getBoundingVolume()) << "automatic bounds are never null";
  // With no children and no own volume, the automatic volume is an empty AABB rather than null.
  EXPECT_TRUE(static_cast<AABB&>(*root->getBoundingVolume()).isEmpty());
}

TEST(SceneNode, AutomaticBoundsOfLeavesAndOfChildrenWithoutVolumes) {
  Node leaf = makeNode();
  SmartPointer<BoundingVolume> own = leaf->getBoundingVolume();
  ASSERT_TRUE(own);
  EXPECT_TRUE(static_cast<AABB&>(*own).isEmpty()) << "no children, no volume: empty";
  leaf->setBoundingVolume(box(Vector3(1, 2, 3), Vector3(4, 5, 6)));
  expectBox(leaf->getBoundingVolume(), Vector3(1, 2, 3), Vector3(4, 5, 6));

  // parent <- middle (automatic bounds off, no volume) <- bottom (volume).
  Node parent = makeNode(), middle = makeNode(), bottom = makeNode();
  parent->addChild(middle);
  middle->addChild(bottom);
  middle->setAutoBoundingVolume(false);
  // With automatic bounds off and no volume set, the node reports null.
  EXPECT_FALSE(middle->getBoundingVolume());
  bottom->setBoundingVolume(box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  bottom->getTransform()->translate(1, 0, 0);
  middle->getTransform()->scale(2);
  // Bottom's box moved to x 1..2, then doubled by middle, gives (2,0,0)-(4,2,2). The parent still
  // reaches bottom through middle's null volume.
  expectBox(parent->getBoundingVolume(), Vector3(2, 0, 0), Vector3(4, 2, 2));

  // The node's own volume joins its children's bounds.
  parent->setBoundingVolume(box(Vector3(-1, -1, -1), Vector3(0, 0, 0)));
  // Union of own (-1..0) and children (2..4, 0..2).
  expectBox(parent->getBoundingVolume(), Vector3(-1, -1, -1), Vector3(4, 2, 2));
  // Switching automatic bounds off leaves the node's own volume only.
  parent->setAutoBoundingVolume(false);
  expectBox(parent->getBoundingVolume(), Vector3(-1, -1, -1), Vector3(0, 0, 0));
  parent->setAutoBoundingVolume(true);
  expectBox(parent->getBoundingVolume(), Vector3(-1, -1, -1), Vector3(4, 2, 2));
}

TEST(SceneNode, WithoutAutomaticBoundsOrVolumeTheWorldBoundsKeepTheirValue) {
  Node node = makeNode();
  node->setAutoBoundingVolume(false);
  // Null, not an empty box, when nothing ever gave the node bounds.
  EXPECT_FALSE(node->getWorldBoundingVolume()) << "never had bounds";
  node->setBoundingVolume(box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  node->getTransform()->translate(5, 0, 0);
  expectBox(node->getWorldBoundingVolume(), Vector3(5, 0, 0), Vector3(6, 1, 1));

  node->setBoundingVolume(nullptr);
  node->getTransform()->translate(5, 0, 0);
  // After the volume is cleared, the second move to x 10 does not show: the last computed bounds
  // (5..6) stay.
  expectBox(node->getWorldBoundingVolume(), Vector3(5, 0, 0), Vector3(6, 1, 1));
  // No recompute is pending either.
  EXPECT_EQ(node->getDirty() & SceneNode::WORLD_BOUNDS_DIRTY, 0u);

  // Switched off without a volume of its own, the node forgets its world bounds.
  Node other = makeNode();
  other->getWorldBoundingVolume();
  other->setAutoBoundingVolume(false);
  // Unlike above, having no own volume when switched off drops the world bounds to null.
  EXPECT_FALSE(other->getWorldBoundingVolume());
}

TEST(SceneNode, TreeOperationsIgnoreWhatWouldBreakTheTree) {
  Node root = makeNode("root"), a = makeNode("a"), b = makeNode("b"), c = makeNode("c");
  root->addChild(a);
  // Inserting at index 0 shifts a to index 1.
  root->addChild(0, b);  // b, a
  root->addChild(5, c);  // out of range
  // Index 5 with two children and index -1 are both refused without effect.
  root->addChild(-1, c);
  EXPECT_EQ(root->getChildCount(), 2);
  EXPECT_EQ(root->getChild(0), b.get());
  EXPECT_EQ(root->getChild(1), a.get());
  EXPECT_EQ(root->getChild(2), nullptr);

  a->addChild(c);
  // A node that already has a parent is not moved by addChild.
  b->addChild(c);  // already has a parent
  EXPECT_EQ(c->getParent(), a.get());
  EXPECT_EQ(b->getChildCount(), 0);

  // Cycles: a node into itself, a root into its own descendant.
  c->addChild(c);
  c->addChild(root);
  EXPECT_EQ(c->getChildCount(), 0);
  EXPECT_EQ(root->getParent(), nullptr);

  EXPECT_TRUE(root->isAncestor(c));
  // isAncestor counts a node as its own ancestor.
  EXPECT_TRUE(c->isAncestor(c));
  EXPECT_FALSE(c->isAncestor(root));
  EXPECT_FALSE(b->isAncestor(c));
  EXPECT_FALSE(root->isAncestor(nullptr));

  root->removeChild(2);
  root->removeChild(-1);
  // removeChild by node acts only on direct children; c is a grandchild.
  root->removeChild(c);  // not a direct child
  EXPECT_EQ(root->getChildCount(), 2);
  EXPECT_EQ(c->getParent(), a.get());

  root->removeChild(0);
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_EQ(root->getChildCount(), 1);
  // Removing index 0 detaches b and shifts a down to index 0.
  EXPECT_EQ(root->getChild(0), a.get());
}

TEST(SceneNode, FindChildSearchesDirectChildrenFirst) {
  Node root = makeNode("root"), a = makeNode("a"), deep = makeNode("x"), x = makeNode("x");
  root->addChild(a);
  a->addChild(deep);
  root->addChild(x);
  // Root's direct children a and x are checked before a's child deep, even though a comes first.
  EXPECT_EQ(root->findChild("x"), x.get()) << "a direct child wins over an earlier deep one";
  EXPECT_EQ(a->findChild("x"), deep.get());
  EXPECT_EQ(root->findChild("root"), nullptr) << "the node itself is not searched";
  EXPECT_EQ(root->findChild("nothing"), nullptr);
  std::string withNul("x\0y", 3);
  Node exact = makeNode();
  exact->setName(withNul);
  deep->addChild(exact);
  // deep's name "x" is a prefix of the three-byte name, so a match that stopped at the NUL would
  // return deep instead.
  EXPECT_EQ(root->findChild(withNul), exact.get()) << "names compare by length and bytes";
}

TEST(SceneNode, ChildrenOutlivingTheirParentBecomeRoots) {
  Node child = makeNode();
  child->getTransform()->translate(1, 0, 0);
  {
    Node parent = makeNode();
    parent->getTransform()->translate(0, 1, 0);
    parent->addChild(child);
    // Parent's (0,1,0) plus the child's own (1,0,0).
    EXPECT_EQ(worldOrigin(child), Vector3(1, 1, 0));
  }
  // The parent's destruction at the end of the block detaches the child.
  EXPECT_EQ(child->getParent(), nullptr);
  // A root now, with no trace of the dead parent.
  EXPECT_EQ(worldOrigin(child), Vector3(1, 0, 0));
  Node adopter = makeNode();
  adopter->addChild(child);
  // The child accepts a new parent, so it holds no link to the dead one.
  EXPECT_EQ(child->getParent(), adopter.get());
}

TEST(SceneNode, ChangesTravelUpAsTranslatedMasks) {
  Node root = makeNode(), child = makeNode();
  root->addChild(child);
  root->resetChanges();
  // Both masks are reset so only the change under test shows.
  child->resetChanges();
  const uint32_t before = root->getGeneration();
  child->setVisible(false);
  // Unlike a transform change, the child's visibility change reaches the root under its own bit.
  EXPECT_EQ(root->getChanges(), static_cast<unsigned int>(VISIBILITY_CHANGED));
  EXPECT_GT(root->getGeneration(), before);
  root->resetChanges();
  Node grandchild = makeNode();
  child->addChild(grandchild);
  EXPECT_TRUE(root->getChanges() & CHILDREN_CHANGED);
  // A structure change deep down also marks the root's bounds for recompute.
  EXPECT_TRUE(root->getDirty() & SceneNode::BOUNDS_DIRTY);
}

// Re-declares clearDirty as public so tests can clear bits that the public API only sets.
class ProbeNode : public SceneNode {
 public:
  using SceneNode::clearDirty;
};

TEST(SceneNode, RenderStateDirtyMarksStopWhereTheBitIsSet) {
  SmartPointer<ProbeNode> parent(new ProbeNode());
  Node child = makeNode(), grandchild = makeNode();
  parent->addChild(child);
  child->addChild(grandchild);
  // New nodes start with the render-state bit set.
  EXPECT_TRUE(grandchild->getDirty() & SceneNode::RENDER_STATE_DIRTY);

  // A clean subtree is marked down to the leaves.
  parent->clearDirty(SceneNode::RENDER_STATE_DIRTY);
  static_cast<ProbeNode&>(*child).clearDirty(SceneNode::RENDER_STATE_DIRTY);
  static_cast<ProbeNode&>(*grandchild).clearDirty(SceneNode::RENDER_STATE_DIRTY);
  parent->setRenderStateDirty();
  EXPECT_TRUE(grandchild->getDirty() & SceneNode::RENDER_STATE_DIRTY);

  // A node already marked is taken to have a marked subtree.
  static_cast<ProbeNode&>(*child).clearDirty(SceneNode::RENDER_STATE_DIRTY);
  parent->setRenderStateDirty();
  // The parent still has the bit from the call above, so marking stops there and the cleared child
  // stays clean.
  EXPECT_FALSE(child->getDirty() & SceneNode::RENDER_STATE_DIRTY);
}

TEST(SceneNode, AccumulatedRenderStatesCombineParentBeforeChild) {
  Node root = makeNode(), child = makeNode(), leaf = makeNode();
  root->addChild(child);
  child->addChild(leaf);
  root->getRenderState()->setCullFace(0x404);  // GL_FRONT
  root->getRenderState()->setDepthTestEnabled(true);
  child->getRenderState()->setCullFace(0x405);  // GL_BACK
  const RenderState& leafState = *leaf->getAccumulatedRenderState();
  // The child's 0x405 overrides the root's 0x404 on the way down.
  EXPECT_EQ(leafState.getValues().cullFace, 0x405u) << "the lower node wins";
  EXPECT_TRUE(leafState.has(RenderState::DEPTH_TEST_ENABLED)) << "what only the root sets stays";
  EXPECT_TRUE(leafState.getDepthTestEnabled());
  // A node's accumulated state holds nothing from below it.
  EXPECT_EQ(root->getAccumulatedRenderState()->getValues().cullFace, 0x404u);

  // Changes above reach the nodes below on the next query, and only then.
  root->getRenderState()->setDepthTestEnabled(false);
  EXPECT_TRUE(leaf->getDirty() & SceneNode::RENDER_STATE_DIRTY);
  EXPECT_FALSE(leaf->getAccumulatedRenderState()->getDepthTestEnabled());
  // The query recomputes the leaf's state and clears its bit.
  EXPECT_EQ(leaf->getDirty() & SceneNode::RENDER_STATE_DIRTY, 0u);

  // A subtree taken out no longer inherits.
  root->removeChild(child);
  EXPECT_FALSE(leaf->getAccumulatedRenderState()->has(RenderState::DEPTH_TEST_ENABLED));
  // After removal only the child's own cull face setting is left.
  EXPECT_EQ(leaf->getAccumulatedRenderState()->getValues().cullFace, 0x405u);
}

// ---- Controllers ----

struct Log {
  // One entry per update call, in the form controller@node:time/delta.
  std::vector<std::string> calls;
};

class Recorder : public NodeController {
 public:
  // A negative lives count means the controller never asks to leave.
  Recorder(Log& log, std::string name, int lives = -1)
      : mLog(log), mName(std::move(name)), mLives(lives) {}
  bool update(SceneNode* node, long time, float delta) override {
    mLog.calls.push_back(mName + "@" + node->getName() + ":" + std::to_string(time) + "/" +
                         std::to_string(static_cast<int>(delta)));
    // With lives 1, the pre-decrement reaches 0 and the first call returns false; with 2, the
    // second call does.
    return mLives < 0 || --mLives > 0;
  }

 private:
  Log& mLog;
  std::string mName;
  int mLives;
};

TEST(SceneNode, ControllersRunChildrenFirstAndLeaveWhenTheyAnswerFalse) {
  Log log;
  // The recorders live on the stack for the whole test and are handed to nodes as raw pointers.
  Recorder once(log, "once", 1), always(log, "always"), inner(log, "inner"), hidden(log, "hidden");
  Node root = makeNode("root"), child = makeNode("child"), invisible = makeNode("invisible"),
       below = makeNode("below");
  root->addChild(child);
  root->addChild(invisible);
  invisible->addChild(below);
  root->addController(&once);
  root->addController(&always);
  child->addController(&inner);
  invisible->addController(&hidden);
  // One controller is shared by two nodes and logs once per node.
  below->addController(&hidden);
  invisible->setVisible(false);

  root->updateScene(7, 2.0f);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"inner@child:7/2", "once@root:7/2", "always@root:7/2"}))
      << "the one that leaves is followed by the next in the same update";
  // Only "always" is left on the root.
  EXPECT_EQ(root->getControllerCount(), 1);

  log.calls.clear();
  invisible->setVisible(true);
  root->updateScene(8, 1.0f);
  // The order is depth first with children before their parent: child, then below before
  // invisible, then the root.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"inner@child:8/1", "hidden@below:8/1",
                                                 "hidden@invisible:8/1", "always@root:8/1"}));

  log.calls.clear();
  root->setVisible(false);
  root->updateScene(9, 1.0f);
  // An invisible root suppresses every update in its tree.
  EXPECT_TRUE(log.calls.empty());

  root->removeController(&always);
  // Removing a controller that is already gone changes nothing.
  root->removeController(&always);
  child->removeAllControllers();
  root->setVisible(true);
  log.calls.clear();
  root->updateScene(10, 1.0f);
  EXPECT_EQ(log.calls.size(), 2u) << "only the two hidden ones are left";
}

TEST(SceneNode, ToStringNamesEveryPart) {
  Node node = makeNode("lamp");
  // With automatic bounds off and no volume, both volume fields print as empty.
  node->setAutoBoundingVolume(false);
  std::string text = node->toString();
  // rfind with position 0 checks that the text starts with this prefix.
  EXPECT_EQ(text.rfind("lamp \nVisible: True\n Local: ", 0), 0u) << text;
  EXPECT_NE(text.find(" \n World: "), std::string::npos);
  const std::string tail = " \n AABB:  \n WorldAABB: ";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "no volume, nothing after the labels";
  node->setBoundingVolume(box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
  text = node->toString();
  // Each label is followed by the box's own toString, which starts with "AABB:(".
  EXPECT_NE(text.find("AABB: AABB:("), std::string::npos) << text;
  EXPECT_NE(text.find("WorldAABB: AABB:("), std::string::npos) << text;
}

}  // namespace
