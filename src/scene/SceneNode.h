#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/AABB.h"
#include "math/BoundingVolume.h"
#include "math/Transform.h"
#include "render/RenderState.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"
#include "runtime/WeakPointer.h"
#include "scene/LightSourceMonitor.h"
#include "scene/NodeController.h"

class Camera;
class LightSource;

// A node of the scene graph. It owns its children and has a local transform,
// an optional bounding volume, a render state and a list of lights; from them
// it derives, lazily, a world transform, a world bounding volume, an
// accumulated render state and an accumulated list of light sources.
//
// Nothing is propagated eagerly: changes arrive as masks through the change
// notification (the node is a sink of its transform, its render state and each
// of its children, and a source for its parent) and only mark dirty bits; each
// derived value is recomputed by its getter the first time it is read after a
// change. The world, render state and light marks go down the tree and stop
// where they are already set, which relies on this invariant: when a node's
// bit is set, the bits of all its descendants are set too (every getter
// brings the ancestors up to date first). Bounds marks travel up as masks.
//
// Not thread-safe: a scene is changed and read on one thread. The getters are
// const but update the caches.
class SceneNode : public NativeClass,
                  public ChangeSource,
                  protected ChangeSink,
                  protected LightSourceMonitor {
  TAVRIN_NATIVE_CLASS(SceneNode)

  // Codes of getNodeType().
  enum NodeType { NODE_SCENE = 1, NODE_RENDERER = 2, NODE_GEOMETRY = 3, NODE_LIGHT_SOURCE = 4 };

  // Bits of mDirty.
  enum DirtyBits : unsigned int {
    LIGHTS_DIRTY = 0x1,        // mAccumulatedLights must be rebuilt
    WORLD_DIRTY = 0x2,         // mWorldTransform must be recomputed
    RENDER_STATE_DIRTY = 0x4,  // mAccumulatedRenderState must be recomputed
    WORLD_BOUNDS_DIRTY = 0x8,  // mWorldBounds must be recomputed
    BOUNDS_DIRTY = 0x10,       // mAutoBounds must be recomputed
  };

  using LightList = std::vector<WeakPointer<LightSource>>;

  SceneNode();
  ~SceneNode() override;

  virtual int getNodeType() const { return NODE_SCENE; }

  // Tree. A child that already has a parent, or that is this node or one of
  // its ancestors (which would close a cycle), is ignored, as is an index
  // outside 0..getChildCount().
  void addChild(int index, const SmartPointer<SceneNode>& child);
  void addChild(const SmartPointer<SceneNode>& child);
  // An index outside 0..getChildCount()-1, or a node that is not a child, is ignored.
  void removeChild(int index);
  void removeChild(const SmartPointer<SceneNode>& child);
  int getChildCount() const { return static_cast<int>(mChildren.size()); }
  // Null when out of range.
  SceneNode* getChild(unsigned int index) const;
  SceneNode* getParent() const { return mParent; }
  // The first direct child of that name, else the first match found searching
  // each child's subtree in child order; null if none.
  SceneNode* findChild(const std::string& name) const;
  // True when other is this node or one of its descendants; false for null.
  bool isAncestor(const SmartPointer<SceneNode>& other) const { return isAncestor(other.get()); }
  bool isAncestor(const SceneNode* other) const;
  // The camera of the nearest renderer node on the way up (this node
  // included) whose renderer has one; null if there is none.
  SmartPointer<Camera> findCamera() const;

  // Transform and bounds.
  // Copies t's value into this node's own transform; null is ignored.
  void setTransform(const SmartPointer<Transform>& t);
  // The node's own transform (always the same object); changing it moves the node.
  const SmartPointer<Transform>& getTransform() const { return mTransform; }
  // Parent's world transform times the local one (the local one alone for a
  // root or a node with a non-zero reference frame).
  const SmartPointer<Transform>& getWorldTransform() const;
  // 0: relative to the parent; anything else: absolute.
  void setReferenceFrame(int frame);
  int getReferenceFrame() const { return mReferenceFrame; }
  // Keeps a private copy of bv; null removes the volume.
  void setBoundingVolume(const SmartPointer<BoundingVolume>& bv);
  // With automatic bounds: the box around the node's own volume and its
  // children's bounds, in the node's local space (never null). Without: the
  // volume that was set, or null.
  SmartPointer<BoundingVolume> getBoundingVolume() const;
  // getBoundingVolume() in world space. Without any volume it keeps the value
  // it had (null if it never had one).
  const SmartPointer<AABB>& getWorldBoundingVolume() const;
  void setAutoBoundingVolume(bool on);
  bool isAutoBoundingVolume() const { return mAutoBoundingVolume; }

  // Visibility and name.
  void setVisible(bool visible);
  bool isVisible() const { return mVisible; }
  void setName(const std::string& name) { mName = name; }
  const std::string& getName() const { return mName; }

  // Lights. setLight appends an entry (the same light may be set twice) and
  // registers this node with the light source so that it hears when the
  // light moves or changes; removeLight removes one entry and one registration.
  void setLight(const SmartPointer<LightSource>& light, bool on);
  void removeLight(const SmartPointer<LightSource>& light);
  bool hasLight(const SmartPointer<LightSource>& light) const;
  bool isLightOn(const SmartPointer<LightSource>& light) const;
  // Iterates the live lights: from null, the first; otherwise the one after
  // light's first entry; null at the end. A light set twice makes this cycle
  // (its second entry leads back to the first): getLights has no such trap.
  void getNextLight(SmartPointer<LightSource>& light) const;
  // Appends every live light of the node's entries to out, in entry order.
  void getLights(std::vector<SmartPointer<LightSource>>& out) const;
  // The lights switched on here and above, parent's first. Entries may have
  // expired; the same light may appear more than once. Valid until the next
  // change of the tree or its lights.
  const LightList& getAccumulatedLightSources() const;
  void setLightSourcesDirty();
  void recursiveAddLightSourceGeneration();
  uint32_t getLightGeneration() const { return mLightGeneration; }

  // Controllers (not owned).
  void addController(NodeController* controller);
  // Removes the first occurrence.
  void removeController(NodeController* controller);
  void removeAllControllers() { mControllers.clear(); }
  int getControllerCount() const { return static_cast<int>(mControllers.size()); }
  // Runs the controllers of this visible subtree, children before parents.
  void updateScene(long time, float delta);

  // Marks this node's subtree world-dirty; stops at a node already marked.
  virtual void setWorldDirty();
  // Render state. The node's own state (always the same object) and the
  // combination of the states from the root down to this node, the later one
  // winning field by field.
  const SmartPointer<RenderState>& getRenderState() const { return mRenderState; }
  const SmartPointer<RenderState>& getAccumulatedRenderState() const;
  // Marks this node's subtree for a new accumulated render state; stops at a
  // node already marked.
  void setRenderStateDirty();

  unsigned int getDirty() const { return mDirty; }

  // Name, visibility, local and world matrix, local and world bounds.
  std::string toString() const;

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;
  void onLightSourceChanged(LightSource* source) override;
  // For subclasses that bring a derived value up to date themselves.
  void clearDirty(unsigned int bits) const { mDirty &= ~bits; }

  // The camera of the renderer this node hosts; only renderer nodes have one.
  virtual SmartPointer<Camera> getHostedCamera() const;

 private:
  struct LightEntry {
    WeakPointer<LightSource> mLight;
    bool mOn;
  };

  enum Event {
    EVENT_CHILD_ADDED = 0,
    EVENT_CHILD_REMOVED = 1,
    EVENT_CHILDREN_CHANGED = 2,
    EVENT_SUBTREE_TRANSFORM_CHANGED = 3,
    EVENT_TRANSFORM_CHANGED = 4,
    EVENT_SUBTREE_VOLUME_CHANGED = 5,
    EVENT_VOLUME_CHANGED = 6,
    EVENT_RENDER_STATE_CHANGED = 7,
  };
  void handle(int event);

  void calcAutoAABB() const;
  // Grows box by the bounds of node's children in node's local space; found
  // tells whether any child had bounds.
  static void calcAutoAABBChildren(const SceneNode* node, AABB& box, bool& found);
  // The entry index of light's first live entry, or -1; erases expired
  // entries met on the way.
  int findLight(const LightSource* light) const;
  // Detaches a child that is leaving this node (not yet erased).
  void detachChild(SceneNode* child);

  std::vector<NodeController*> mControllers;
  std::vector<SmartPointer<SceneNode>> mChildren;
  mutable SmartPointer<AABB> mAutoBounds;
  SmartPointer<BoundingVolume> mBoundingVolume;
  mutable SmartPointer<AABB> mWorldBounds;
  std::string mName;
  SmartPointer<Transform> mTransform;
  mutable SmartPointer<Transform> mWorldTransform;
  bool mAutoBoundingVolume = true;
  bool mVisible = true;
  mutable std::unique_ptr<LightList> mAccumulatedLights;
  mutable std::vector<LightEntry> mLights;  // scans erase expired entries
  SceneNode* mParent = nullptr;
  SmartPointer<RenderState> mRenderState;
  SmartPointer<RenderState> mAccumulatedRenderState;
  int mReferenceFrame = 0;
  mutable unsigned int mDirty = WORLD_DIRTY | BOUNDS_DIRTY;
  uint32_t mLightGeneration = 0;
};
