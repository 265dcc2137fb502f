package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.SceneNode;

/**
 * The standard traverser: collects the visible geometry nodes below a root, culls them
 * against the camera's frustum where their accumulated render state has frustum culling
 * on, and sorts them: nodes without depth sorting first in walk order, then opaque nodes
 * grouped by mesh, then transparent nodes far to near. A subtree of a renderer that owns
 * its subtree is skipped. On a closed traverser every method does nothing and answers 0 or
 * null.
 */
public class DefaultTraverser extends Traverser {
  /** Flag index of {@link #setEnabled}: sorting. */
  public static final int SORT = 1;
  /** Flag index of {@link #setEnabled}: frustum culling. */
  public static final int FRUSTUM_CULL = 2;

  /** A new traverser with every flag on. */
  public DefaultTraverser() {
    super(alloc());
    init();
  }

  /** Wraps a native traverser; called from runtime/NativeClass.cpp. */
  protected DefaultTraverser(long address) {
    super(address);
  }

  private static native long alloc();

  @Override
  public native void traverse(SceneNode root, Camera camera);

  @Override
  public native GeometryNode getResultItem(int index);

  @Override
  public native int getNumResultItems();

  /**
   * Switches a flag: {@link #SORT} (1) or {@link #FRUSTUM_CULL} (2); index 0 is kept but
   * unused, other indices are ignored.
   */
  public native void setEnabled(int index, boolean on);
}
