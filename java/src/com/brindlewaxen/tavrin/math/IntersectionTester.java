package com.brindlewaxen.tavrin.math;

import com.brindlewaxen.tavrin.SceneNode;
import java.util.List;

/**
 * Ray picking in a scene graph. The search walks a subtree, prunes it with the
 * nodes' world bounding boxes and, for a leaf geometry node whose mesh has
 * picking metadata ({@code Mesh.buildMetadata}), tests the mesh's triangles.
 * Only leaves (nodes without children) are reported; a node with children lets
 * the search through when its box is hit, whatever it draws itself.
 *
 * <p>Rays are in world space. Distances are measured from the ray's origin, in
 * world units, whatever the length of the direction; only hits in front of the
 * origin count. A ray with a zero direction, or with a coordinate that is not
 * finite, hits nothing.
 *
 * <p>The tester holds no state and no native object: one instance may be shared.
 * Call it on the thread that owns the scene, never while another thread changes
 * it.
 */
public class IntersectionTester {
  /** {@code sortMode}: depth-first order, children in index order. */
  public static final int SORT_NONE = 0;
  /** {@code sortMode}: nearest first; equal distances keep their depth-first order. */
  public static final int SORT_NEAREST_FIRST = 1;
  /** {@code sortMode}: the exact reverse of {@link #SORT_NEAREST_FIRST}. */
  public static final int SORT_FARTHEST_FIRST = 2;

  /** A new tester. */
  public IntersectionTester() {}

  /**
   * Adds every leaf under root (root included) that the ray hits to list, in the
   * order sortMode asks for ({@link #SORT_NONE} for any other value). A null or
   * closed ray or root, or a null list, adds nothing. An exception thrown by the
   * list's {@code add} stops the search and reaches the caller.
   *
   * @param onlyVisible when true an invisible node hides its whole subtree
   */
  public native void findAllLeafIntersections(Ray ray, SceneNode root, List<SceneNode> list,
      int sortMode, boolean onlyVisible);

  /**
   * The nearest leaf under root (root included) that the ray hits, or null.
   * Among equal distances the first in depth-first order wins.
   *
   * @param point when not null, receives the world hit point, or (0, 0, 0) when
   *     nothing is hit
   * @param onlyVisible when true an invisible node hides its whole subtree
   */
  public native SceneNode findLeafIntersection(Ray ray, SceneNode root, Vector3 point,
      boolean onlyVisible);
}
