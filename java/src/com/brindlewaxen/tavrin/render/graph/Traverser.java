package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.util.NativeClass;

/** Collects the geometry a renderer draws from the subtree below a root. */
public abstract class Traverser extends NativeClass {
  /** Wraps a native traverser. */
  protected Traverser(long address) {
    super(address);
  }

  /** The number of nodes the last traversal collected. */
  public abstract int getNumResultItems();

  /** Item {@code index}, or null outside the results. */
  public abstract GeometryNode getResultItem(int index);

  /** Collects the subtree below {@code root} (not root itself); a null camera culls and sorts nothing. */
  public abstract void traverse(SceneNode root, Camera camera);
}
