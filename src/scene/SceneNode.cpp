/*
 * Scene graph node that owns its children through strong pointers and keeps a plain pointer to its
 * parent. Derived values (world transform, accumulated render state, bounds, accumulated lights)
 * are cached behind mDirty bits: setters mark them eagerly down the subtree and getters recompute
 * and clear them lazily. Changes flow upward: each node monitors its children, transform and
 * render state, and onNotifySourceChange passes them on to the parent as subtree changes while
 * handle marks its own caches. Light entries are weak and dead ones are erased by whichever lookup
 * sweeps past them; as a LightSourceMonitor the node bumps light generations in its subtree when a
 * light source it uses changes.
 */
#include "scene/SceneNode.h"

#include <algorithm>
#include <utility>

#include "render/Camera.h"
#include "scene/LightSource.h"

// All four objects are allocated here and never replaced, so the code below dereferences them
// without checks.
SceneNode::SceneNode()
    : mTransform(new Transform()),
      mWorldTransform(new Transform()),
      mRenderState(new RenderState()),
      mAccumulatedRenderState(new RenderState()) {
  // Changes made directly to the transform or render state object reach onNotifySourceChange
  // through this monitoring.
  addMonitoredSource(mTransform.get());
  addMonitoredSource(mRenderState.get());
}

SceneNode::~SceneNode() {
  // No light source may call back into a node that is being taken apart.
  stopMonitoringLightSources();
  // Children that outlive this node become roots, detached as by removeChild;
  // then our references go (a child may die here).
  std::vector<SmartPointer<SceneNode>> children;
  // Swapped out first, so mChildren is already empty while children are detached or destroyed.
  children.swap(mChildren);
  for (const SmartPointer<SceneNode>& child : children) detachChild(child.get());
  children.clear();
}

// ---- Tree ----

void SceneNode::addChild(const SmartPointer<SceneNode>& child) {
  addChild(getChildCount(), child);
}

void SceneNode::addChild(int index, const SmartPointer<SceneNode>& child) {
  // Rejects null, a child that still has a parent (remove it first) and an index outside 0 to
  // count; an index equal to the count appends.
  if (!child || child->mParent != nullptr || index < 0 || index > getChildCount()) return;
  // Adding this node or one of its ancestors would close a cycle.
  if (child->isAncestor(this)) return;
  // Monitoring the child is what carries its changes up to this node.
  addMonitoredSource(child.get());
  child->mParent = this;
  mChildren.insert(mChildren.begin() + index, child);
  // The child's cached world transform, lights and render state were worked out without this
  // parent, so all three are marked down its subtree.
  child->setWorldDirty();
  child->setLightSourcesDirty();
  child->setRenderStateDirty();
  handle(EVENT_CHILD_ADDED);
}

// Undoes addChild's wiring but leaves mChildren to the caller; removeChild erases one entry, the
// destructor drops the whole list.
void SceneNode::detachChild(SceneNode* child) {
  removeMonitoredSource(child);
  child->setWorldDirty();
  child->setLightSourcesDirty();
  child->setRenderStateDirty();
  child->mParent = nullptr;
}

void SceneNode::removeChild(int index) {
  if (index < 0 || index >= getChildCount()) return;
  // Held until the end: the child may die with its last reference, and what
  // its death sets off must find this node's child list whole.
  SmartPointer<SceneNode> child = mChildren[index];
  detachChild(child.get());
  mChildren.erase(mChildren.begin() + index);
  handle(EVENT_CHILD_REMOVED);
}

// Matches by pointer identity and removes only the first match.
void SceneNode::removeChild(const SmartPointer<SceneNode>& child) {
  for (size_t i = 0; i < mChildren.size(); ++i) {
    if (mChildren[i] == child) {
      removeChild(static_cast<int>(i));
      return;
    }
  }
}

// The index is unsigned, so a negative value from a caller wraps to a large one and yields null.
SceneNode* SceneNode::getChild(unsigned int index) const {
  return index < mChildren.size() ? mChildren[index].get() : nullptr;
}

// Direct children are searched by name before any grandchild, so a child named "x" wins over a
// grandchild "x" under an earlier sibling; after that each subtree is searched in order.
SceneNode* SceneNode::findChild(const std::string& name) const {
  for (const SmartPointer<SceneNode>& child : mChildren) {
    if (child->mName == name) return child.get();
  }
  for (const SmartPointer<SceneNode>& child : mChildren) {
    if (SceneNode* found = child->findChild(name)) return found;
  }
  return nullptr;
}

// True when this node is other or lies on other's parent chain; addChild asks it of the child to
// refuse a cycle.
bool SceneNode::isAncestor(const SceneNode* other) const {
  for (const SceneNode* node = other; node != nullptr; node = node->mParent) {
    if (node == this) return true;
  }
  return false;
}

// Walks from this node up through its parents; only renderer nodes are asked, and the first camera
// found wins.
SmartPointer<Camera> SceneNode::findCamera() const {
  for (const SceneNode* node = this; node != nullptr; node = node->mParent) {
    if (node->getNodeType() != NODE_RENDERER) continue;
    if (SmartPointer<Camera> camera = node->getHostedCamera()) return camera;
  }
  return nullptr;
}

SmartPointer<Camera> SceneNode::getHostedCamera() const {
  return nullptr;
}

// ---- Transform and bounds ----

void SceneNode::setTransform(const SmartPointer<Transform>& t) {
  // A null transform is ignored; its values are copied into the node's own transform object.
  if (!t) return;
  mTransform->set(*t);
  setWorldDirty();
  notifyChange(TRANSFORM_CHANGED);
}

const SmartPointer<Transform>& SceneNode::getWorldTransform() const {
  if ((mDirty & WORLD_DIRTY) == 0) return mWorldTransform;
  // Cleared before asking the parent, so the recursion up the chain recomputes each ancestor at
  // most once.
  mDirty &= ~WORLD_DIRTY;
  // A reference frame other than 0 ignores the parent, so the local transform becomes the world
  // transform.
  const Transform* parent =
      mParent != nullptr && mReferenceFrame == 0 ? mParent->getWorldTransform().get() : nullptr;
  // parent * local, reported once (Transform::combine would report each step).
  if (parent == nullptr || parent->isIdentity()) {
    mWorldTransform->set(*mTransform);
  } else if (mTransform->isIdentity()) {
    mWorldTransform->set(*parent);
  } else {
    Matrix4 product;
    // parent times local: a point goes through the local transform first, then through the
    // parent's world transform.
    product.multiply(parent->getMatrix(), mTransform->getMatrix());
    mWorldTransform->set(product);
  }
  // The world bounds are built from this transform, so they go stale with it.
  mDirty |= WORLD_BOUNDS_DIRTY;
  return mWorldTransform;
}

void SceneNode::setReferenceFrame(int frame) {
  if (frame == mReferenceFrame) return;
  mReferenceFrame = frame;
  setWorldDirty();
}

void SceneNode::setWorldDirty() {
  // Stops at a node already marked: its children were marked with it, and each can be recomputed
  // only after it, which clears its bit first.
  if (mDirty & WORLD_DIRTY) return;
  mDirty |= WORLD_DIRTY;
  for (const SmartPointer<SceneNode>& child : mChildren) child->setWorldDirty();
}

const SmartPointer<RenderState>& SceneNode::getAccumulatedRenderState() const {
  if ((mDirty & RENDER_STATE_DIRTY) == 0) return mAccumulatedRenderState;
  mDirty &= ~RENDER_STATE_DIRTY;
  if (mParent != nullptr) {
    // The parent's accumulated state is combined with this node's own; a root takes its own state
    // as it is.
    mAccumulatedRenderState->combine(*mParent->getAccumulatedRenderState(), *mRenderState);
  } else {
    mAccumulatedRenderState->set(*mRenderState);
  }
  return mAccumulatedRenderState;
}

void SceneNode::setRenderStateDirty() {
  // Stops at a node already marked, by the same rule as setWorldDirty.
  if (mDirty & RENDER_STATE_DIRTY) return;
  mDirty |= RENDER_STATE_DIRTY;
  for (const SmartPointer<SceneNode>& child : mChildren) child->setRenderStateDirty();
}

void SceneNode::setBoundingVolume(const SmartPointer<BoundingVolume>& bv) {
  if (!bv) {
    // Null on a node without a volume changes nothing and reports nothing.
    if (!mBoundingVolume) return;
    mBoundingVolume = nullptr;
  } else {
    // The node keeps what bv->copy() returns, not bv itself, so the caller's volume is not held.
    mBoundingVolume = bv->copy();
  }
  mDirty |= WORLD_BOUNDS_DIRTY | BOUNDS_DIRTY;
  notifyChange(BOUNDING_VOLUME_CHANGED);
}

SmartPointer<BoundingVolume> SceneNode::getBoundingVolume() const {
  // Without auto bounds the node's own volume is returned, which may be null.
  if (!mAutoBoundingVolume) return mBoundingVolume;
  // Also built on first use, when no auto box exists yet.
  if ((mDirty & BOUNDS_DIRTY) || !mAutoBounds) calcAutoAABB();
  return mAutoBounds;
}

// Collects the children's bounds in this node's space; found reports whether any child or
// descendant had bounds at all.
void SceneNode::calcAutoAABBChildren(const SceneNode* node, AABB& box, bool& found) {
  AABB part;
  for (const SmartPointer<SceneNode>& child : node->mChildren) {
    SmartPointer<BoundingVolume> bv = child->getBoundingVolume();
    part.clear();
    if (bv) {
      part.set(*bv);
    } else {
      // A child without bounds of its own stands for its descendants.
      bool below = false;
      calcAutoAABBChildren(child.get(), part, below);
      // A subtree with no bounds anywhere adds nothing, rather than an empty box at the origin.
      if (!below) continue;
    }
    // Only the child's local transform is applied, which brings its box into the parent's space.
    part.transform(*child->mTransform);
    box.expand(part);
    found = true;
  }
}

void SceneNode::calcAutoAABB() const {
  if (!mAutoBounds) mAutoBounds = new AABB();
  mAutoBounds->clear();
  bool found = false;
  calcAutoAABBChildren(this, *mAutoBounds, found);
  if (mBoundingVolume) {
    // With no child bounds the node's own volume is copied as it is instead of being added to the
    // cleared box.
    if (found) {
      mAutoBounds->addVolume(*mBoundingVolume);
    } else {
      mAutoBounds->set(*mBoundingVolume);
    }
  }
  // The world box is built from this one, so it goes stale.
  mDirty = (mDirty & ~BOUNDS_DIRTY) | WORLD_BOUNDS_DIRTY;
}

const SmartPointer<AABB>& SceneNode::getWorldBoundingVolume() const {
  // The cache holds when the world transform and world box are clean and, in auto mode, the auto
  // box is clean too.
  if ((mDirty & (WORLD_DIRTY | WORLD_BOUNDS_DIRTY)) == 0 &&
      !(mAutoBoundingVolume && (mDirty & BOUNDS_DIRTY))) {
    return mWorldBounds;
  }
  SmartPointer<BoundingVolume> bv = getBoundingVolume();
  if (!bv) {
    mDirty &= ~WORLD_BOUNDS_DIRTY;
    return mWorldBounds;
  }
  if (!mWorldBounds) mWorldBounds = new AABB();
  mWorldBounds->set(*bv);
  // getWorldTransform marks WORLD_BOUNDS_DIRTY when it recomputes, so that bit is cleared only
  // after this call.
  mWorldBounds->transform(*getWorldTransform());
  mDirty &= ~WORLD_BOUNDS_DIRTY;
  return mWorldBounds;
}

void SceneNode::setAutoBoundingVolume(bool on) {
  if (on == mAutoBoundingVolume) return;
  mAutoBoundingVolume = on;
  // Turning auto bounds on only marks them; they are built on the next read.
  if (on) {
    mDirty |= BOUNDS_DIRTY;
    return;
  }
  mAutoBounds = nullptr;
  if (!mBoundingVolume) mWorldBounds = nullptr;
  mDirty = (mDirty | WORLD_BOUNDS_DIRTY) & ~BOUNDS_DIRTY;
}

// ---- Visibility ----

void SceneNode::setVisible(bool visible) {
  // Reports even when the value did not change.
  mVisible = visible;
  notifyChange(VISIBILITY_CHANGED);
}

// ---- Lights ----

int SceneNode::findLight(const LightSource* light) const {
  // Sweeps dead weak entries as it goes, so const lookups shrink mLights; returns the index of the
  // first live entry for light, or -1.
  for (size_t i = 0; i < mLights.size();) {
    SmartPointer<LightSource> live = mLights[i].mLight.lock();
    if (!live) {
      mLights.erase(mLights.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (live.get() == light) return static_cast<int>(i);
    ++i;
  }
  return -1;
}

void SceneNode::setLight(const SmartPointer<LightSource>& light, bool on) {
  if (!light) return;
  // No duplicate check: two calls add two entries and two monitor registrations, and removeLight
  // takes away one of each.
  mLights.push_back(LightEntry{WeakPointer<LightSource>(light.get()), on});
  notifyChange(LIGHTS_CHANGED);
  // Registered as monitor, this node hears when the light source moves or its light changes.
  light->addLightSourceMonitor(this);
  ++mLightGeneration;
  // The accumulated lists of this subtree must see the new entry.
  setLightSourcesDirty();
}

void SceneNode::removeLight(const SmartPointer<LightSource>& light) {
  if (!light) return;
  // Unregisters before the lookup; mLightGeneration rises whether or not an entry was found.
  light->removeLightSourceMonitor(this);
  int index = findLight(light.get());
  if (index >= 0) {
    mLights.erase(mLights.begin() + index);
    ++mLightGeneration;
  }
  notifyChange(LIGHTS_CHANGED);
  ++mLightGeneration;
  setLightSourcesDirty();
}

bool SceneNode::hasLight(const SmartPointer<LightSource>& light) const {
  return light && findLight(light.get()) >= 0;
}

bool SceneNode::isLightOn(const SmartPointer<LightSource>& light) const {
  if (!light) return false;
  int index = findLight(light.get());
  // An entry added with on false is kept and monitored but left out of the accumulated lists.
  return index >= 0 && mLights[index].mOn;
}

// Iterator step: a null light yields the first live entry; a light no longer present yields null.
// Example: with entries A, a dead one, then B, passing A starts at index 1, erases the dead entry
// and returns B.
void SceneNode::getNextLight(SmartPointer<LightSource>& light) const {
  size_t start = 0;
  if (light) {
    int index = findLight(light.get());
    if (index < 0) {
      light = nullptr;
      return;
    }
    start = static_cast<size_t>(index) + 1;
  }
  // An erased entry moves the next one into index i, so i is not advanced there.
  for (size_t i = start; i < mLights.size();) {
    SmartPointer<LightSource> live = mLights[i].mLight.lock();
    if (live) {
      light = live;
      return;
    }
    mLights.erase(mLights.begin() + static_cast<std::ptrdiff_t>(i));
  }
  light = nullptr;
}

// Appends to out without clearing it first.
void SceneNode::getLights(std::vector<SmartPointer<LightSource>>& out) const {
  for (size_t i = 0; i < mLights.size();) {
    SmartPointer<LightSource> live = mLights[i].mLight.lock();
    if (!live) {
      mLights.erase(mLights.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    out.push_back(live);
    ++i;
  }
}

const SceneNode::LightList& SceneNode::getAccumulatedLightSources() const {
  // A node without entries of its own hands back the parent's list by reference and builds none of
  // its own; a root always builds one, empty if need be.
  if (mLights.empty() && mParent != nullptr) {
    // Nothing of its own: the parent's list serves. The bit is cleared all
    // the same, so that a later mark from above reaches the nodes below.
    const LightList& inherited = mParent->getAccumulatedLightSources();
    mDirty &= ~LIGHTS_DIRTY;
    return inherited;
  }
  if (!mAccumulatedLights) mAccumulatedLights.reset(new LightList());
  if ((mDirty & LIGHTS_DIRTY) == 0) return *mAccumulatedLights;
  LightList& list = *mAccumulatedLights;
  list.clear();
  // Inherited lights come first, then this node's switched-on ones; a light switched on at two
  // levels appears twice.
  if (mParent != nullptr) {
    const LightList& inherited = mParent->getAccumulatedLightSources();
    list.insert(list.end(), inherited.begin(), inherited.end());
  }
  for (size_t i = 0; i < mLights.size();) {
    SmartPointer<LightSource> live = mLights[i].mLight.lock();
    if (!live) {
      mLights.erase(mLights.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (mLights[i].mOn) list.push_back(WeakPointer<LightSource>(live.get()));
    ++i;
  }
  mDirty &= ~LIGHTS_DIRTY;
  return list;
}

void SceneNode::setLightSourcesDirty() {
  if (mDirty & LIGHTS_DIRTY) return;
  mDirty |= LIGHTS_DIRTY;
  // Rises only on the first mark; a node already marked neither counts again nor passes the mark
  // down.
  ++mLightGeneration;
  for (const SmartPointer<SceneNode>& child : mChildren) child->setLightSourcesDirty();
}

// Unlike the dirty marks, this always walks the whole subtree.
void SceneNode::recursiveAddLightSourceGeneration() {
  ++mLightGeneration;
  for (const SmartPointer<SceneNode>& child : mChildren) child->recursiveAddLightSourceGeneration();
}

// A light source moved or its light changed: the lists stay the same, but every node below must
// see a new generation.
void SceneNode::onLightSourceChanged(LightSource*) {
  recursiveAddLightSourceGeneration();
}

// ---- Controllers ----

void SceneNode::addController(NodeController* controller) {
  // Null is ignored; the same controller may be added more than once.
  if (controller != nullptr) mControllers.push_back(controller);
}

void SceneNode::removeController(NodeController* controller) {
  auto found = std::find(mControllers.begin(), mControllers.end(), controller);
  if (found != mControllers.end()) mControllers.erase(found);
}

void SceneNode::updateScene(long time, float delta) {
  // An invisible node skips its whole subtree and its own controllers.
  if (!mVisible) return;
  // By index, each child held while it runs: a controller may change the tree.
  for (size_t i = 0; i < mChildren.size(); ++i) {
    // The strong reference keeps the child alive if a controller removes it while it runs.
    SmartPointer<SceneNode> child = mChildren[i];
    child->updateScene(time, delta);
  }
  // A controller that answers false leaves, and the next one takes its place.
  for (size_t i = 0; i < mControllers.size();) {
    NodeController* controller = mControllers[i];
    bool keep = controller->update(this, time, delta);
    // update may have edited the list, so the slot is checked again. Example: controllers A and B
    // with A answering false and still at index 0: A is erased, i stays 0 and B runs next. A kept
    // controller that moved does not advance i.
    bool inPlace = i < mControllers.size() && mControllers[i] == controller;
    if (!keep) {
      if (inPlace) {
        mControllers.erase(mControllers.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        removeController(controller);
      }
    } else if (inPlace) {
      ++i;
    }
  }
}

// ---- Change handling ----

void SceneNode::onNotifySourceChange(ChangeSource* source, unsigned int mask) {
  // This node's own transform, light source and render state changes go up in their subtree forms;
  // a TRANSFORM_CHANGED from a source reaches the parent as SUBTREE_TRANSFORM_CHANGED, where
  // handle marks the bounds.
  unsigned int out = mask & ~(TRANSFORM_CHANGED | LIGHT_SOURCE_CHANGED | RENDER_STATE_CHANGED);
  if (mask & TRANSFORM_CHANGED) out |= SUBTREE_TRANSFORM_CHANGED;
  if (mask & VOLUME_CHANGED) out |= BOUNDING_VOLUME_CHANGED;
  if (mask & RENDER_STATE_CHANGED) out |= SUBTREE_RENDER_STATE_CHANGED;
  // The parent hears of it before this node updates itself.
  notifyChange(out);

  if (mask & SUBTREE_TRANSFORM_CHANGED) handle(EVENT_SUBTREE_TRANSFORM_CHANGED);
  if (mask & BOUNDING_VOLUME_CHANGED) handle(EVENT_SUBTREE_VOLUME_CHANGED);
  if (mask & CHILDREN_CHANGED) handle(EVENT_CHILDREN_CHANGED);
  if (mask & VOLUME_CHANGED) {
    handle(EVENT_VOLUME_CHANGED);
    source->resetChanges();
  }
  if (mask & TRANSFORM_CHANGED) {
    handle(EVENT_TRANSFORM_CHANGED);
    source->resetChanges();
  }
  if (mask & RENDER_STATE_CHANGED) {
    handle(EVENT_RENDER_STATE_CHANGED);
    source->resetChanges();
  }
  nextGeneration();
}

// Adding or removing a child also reports CHILDREN_CHANGED up the tree; subtree and volume events
// only mark the bounds; transform and render state events mark the subtree below.
void SceneNode::handle(int event) {
  switch (event) {
    case EVENT_CHILD_ADDED:
    case EVENT_CHILD_REMOVED:
      mDirty |= BOUNDS_DIRTY;
      notifyChange(CHILDREN_CHANGED);
      break;
    case EVENT_CHILDREN_CHANGED:
    case EVENT_SUBTREE_TRANSFORM_CHANGED:
    case EVENT_SUBTREE_VOLUME_CHANGED:
    case EVENT_VOLUME_CHANGED:
      mDirty |= BOUNDS_DIRTY;
      break;
    case EVENT_TRANSFORM_CHANGED:
      setWorldDirty();
      break;
    case EVENT_RENDER_STATE_CHANGED:
      setRenderStateDirty();
      break;
    default:
      break;
  }
  nextGeneration();
}

// ---- Text ----

std::string SceneNode::toString() const {
  std::string text = mName;
  text += " \nVisible: ";
  text += mVisible ? "True" : "False";
  text += "\n Local: ";
  text += mTransform->getMatrix().toString();
  text += " \n World: ";
  // Reading the world transform and bounds may recompute them and clear their dirty bits.
  text += getWorldTransform()->getMatrix().toString();
  text += " \n AABB: ";
  if (SmartPointer<BoundingVolume> bv = getBoundingVolume()) text += bv->toString();
  text += " \n WorldAABB: ";
  if (SmartPointer<AABB> world = getWorldBoundingVolume()) text += world->toString();
  return text;
}
