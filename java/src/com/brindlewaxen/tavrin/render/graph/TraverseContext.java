package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.SceneNode;

/**
 * What a {@link GraphRenderer} sees of the render manager while it collects its
 * geometry, during {@link GraphRenderer#traverse}. Valid only for that call: afterwards
 * every method does nothing and answers null.
 */
public interface TraverseContext {
  /** The camera of the enclosing renderer, or null at the top of the renderer tree. */
  Camera getParentCamera();

  /** The renderer node whose subtree is traversed. */
  SceneNode getRoot();

  /** The renderer's camera, else the parent camera; may be null. */
  Camera getCamera();

  /** Lets the renderer's own traverser collect the subtree, seen by {@link #getCamera()}. */
  void traverse();

  /** The same with another camera (null: no culling and no sorting). */
  void traverse(Camera camera);

  /** Lets {@code traverser} collect the subtree, seen by {@code camera}. */
  void traverse(Traverser traverser, Camera camera);
}
