package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.math.BoundingVolume;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.util.NativeClass;
import java.util.List;

/**
 * A node of the scene graph: it owns its children and has a local transform, an
 * optional bounding volume, a render state and a list of lights.
 *
 * <p>World transform, world bounds, accumulated render state and accumulated lights are
 * derived lazily: a change only marks them, and they are recomputed when next read. A node
 * belongs to at most one parent; the tree holds its children natively, so a child stays in
 * the scene after its Java peer is closed or collected.
 *
 * <p>A scene is built, changed and read on one thread (the application thread).
 */
public class SceneNode extends NativeClass {
  /** A new root node with an identity transform, visible, with automatic bounds. */
  public SceneNode() {
    super(alloc());
    init();
  }

  /** Wraps a native node; called from runtime/NativeClass.cpp. */
  protected SceneNode(long address) {
    super(address);
  }

  private static native long alloc();

  /** The parent, or null for a root. */
  public native SceneNode getParent();

  /**
   * The first direct child named {@code name}, else the first match in each child's subtree,
   * in child order; null if there is none.
   */
  public native SceneNode findChild(String name);

  /**
   * Appends a child. A node that already has a parent, or that is this node or one of its
   * ancestors, is ignored. Returns this node.
   */
  public SceneNode addChild(SceneNode child) {
    _addChild(child);
    return this;
  }

  /** Inserts a child at index (0 to {@link #getChildCount()}); otherwise as {@link #addChild}. */
  public SceneNode addChild(int index, SceneNode child) {
    _addChild(index, child);
    return this;
  }

  /** Removes a child; a node that is not a child is ignored. Returns this node. */
  public SceneNode removeChild(SceneNode child) {
    _removeChild(child);
    return this;
  }

  /** Removes the child at index; an index out of range is ignored. Returns this node. */
  public SceneNode removeChild(int index) {
    _removeChild(index);
    return this;
  }

  private native void _addChild(SceneNode child);

  private native void _addChild(int index, SceneNode child);

  private native void _removeChild(SceneNode child);

  private native void _removeChild(int index);

  /** The number of children. */
  public native int getChildCount();

  /** The child at index, or null when out of range. */
  public native SceneNode getChild(int index);

  /** Sets the node's own bounding volume (a copy is kept); null removes it. */
  public native void setBoundingVolume(BoundingVolume volume);

  /**
   * With automatic bounds (the default): the box, in local space, around the node's own volume
   * and its children's bounds. Without: the volume that was set, or null. The result is the
   * node's own object: read it, do not change it.
   */
  public native BoundingVolume getBoundingVolume();

  /** {@link #getBoundingVolume()} in world space, or null when the node never had bounds. */
  public native BoundingVolume getWorldBoundingVolume();

  /** Turns automatic bounds on or off. */
  public native void setAutoBoundingVolume(boolean on);

  /** The node's name; "" when none was set. */
  public native String getName();

  /** Sets the name; null sets "". */
  public native void setName(String name);

  /** Copies t's value into the node's transform; null is ignored. */
  public native void setTransform(Transform t);

  /** The node's own transform (always the same object); changing it moves the node. */
  public native Transform getTransform();

  /** The transform from the node's space to world space; read it, do not change it. */
  public native Transform getWorldTransform();

  /** 0 (the default): the transform is relative to the parent; anything else: absolute. */
  public native void setReferenceFrame(int frame);

  /** See {@link #setReferenceFrame}. */
  public native int getReferenceFrame();

  /** The node's own render state (always the same object); change it to restyle the subtree. */
  public native RenderState getRenderState();

  /**
   * The render states from the root down to this node combined, a lower node's fields winning
   * over those above. Read it, do not change it.
   */
  public native RenderState getAccumulatedRenderState();

  /** Makes the subtree recompute its accumulated render states when next asked. */
  public native void setRenderStateDirty();

  /** True when other is this node or one of its descendants; false for null. */
  public native boolean isAncestor(SceneNode other);

  /** An invisible node's subtree is neither drawn nor updated. */
  public native void setVisible(boolean visible);

  /** See {@link #setVisible}. */
  public native boolean isVisible();

  /**
   * Adds an entry for the light source, switched on or off, for this subtree. The same light
   * may be set more than once; each call adds an entry. Null is ignored.
   */
  public native void setLight(LightSource light, boolean on);

  /** Removes one entry of the light source. */
  public native void removeLight(LightSource light);

  /** True when this node has an entry for the light source. */
  public native boolean hasLight(LightSource light);

  /** True when this node's first entry for the light source is switched on. */
  public native boolean isLightOn(LightSource light);

  /** Adds this node's light sources, in order, to out; null is ignored. */
  public native void getLights(List<? super LightSource> out);

  /**
   * Adds the light sources that light this node (switched on here or above, parent's first) to
   * out; null is ignored.
   */
  public native void getAccumulatedLightSources(List<? super LightSource> out);

  /**
   * Runs the node controllers of this visible subtree, children first.
   *
   * @param time a time stamp handed to the controllers (its low 32 bits)
   * @param delta the time since the last update, in the caller's unit
   */
  public void updateScene(long time, float delta) {
    nativeUpdateScene(time, delta);
  }

  private native void nativeUpdateScene(long time, float delta);

  /** Name, visibility, local and world matrices, local and world bounds. */
  @Override
  public native String toString();
}
