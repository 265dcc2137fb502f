#pragma once

class SceneNode;

// Per-frame behaviour attached to a scene node (SceneNode::addController).
// The node does not own its controllers; whoever adds one keeps it alive
// while it is attached.
class NodeController {
 public:
  virtual ~NodeController() = default;
  // Called once per SceneNode::updateScene of a visible node, after its
  // children. Answer false to be removed from the node.
  virtual bool update(SceneNode* node, long time, float delta) = 0;
};
