package com.brindlewaxen.tavrin.particle.util;

import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A proximity database over a numbered set of points, typically particles: which points lie
 * within a radius of a position (nearest first) and which point is nearest.
 *
 * <p>Points are kept in a regular lattice of bins over the box given to {@link #init}; choose
 * bins about as wide as the radii you query. Points outside the box are still found, only more
 * slowly. Moving every point ({@link #set}) costs one bin computation per point, so the database
 * suits sets that change every frame.
 *
 * <p>Points are numbered 0 to {@code getSize() - 1} in the order they were set or added. Until
 * {@link #init} succeeds, every method does nothing and answers nothing (0 points, -1 for an
 * index, 0 found). Distances are Euclidean; a point is within radius r when its squared distance
 * is below r². A NaN or negative radius finds nothing. Not thread-safe.
 */
public class LocalityQuery extends NativeClass {
  /** An empty database; call {@link #init} before adding points. */
  public LocalityQuery() {
    super(alloc());
    init();
  }

  /** Wraps a native database; called from runtime/NativeClass.cpp. */
  protected LocalityQuery(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Drops every point and lays a lattice of {@code divx × divy × divz} bins over the box from
   * {@code origin} to {@code origin + size}. A division below 1, a size that is not positive and
   * finite, a null vector or a bin count beyond the int range leaves no lattice (the database then
   * does nothing until a good init).
   */
  public native void init(Vector3 origin, Vector3 size, int divx, int divy, int divz);

  /**
   * Makes the set exactly {@code count} points, read as x, y, z triples from {@code positions}
   * starting at {@code offset} (in floats). Ignored if the offset is negative or the array is too
   * short.
   */
  public native void set(float[] positions, int offset, int count);

  /**
   * Appends {@code count} points read as x, y, z triples from {@code offset} on; returns the
   * index of the first, or 0 if the request does not fit the array (or nothing could be added).
   */
  public native int add(float[] positions, int offset, int count);

  /** Appends one point; returns its index, or -1 for a null vector or no lattice. */
  public native int add(Vector3 position);

  /** The number of points. */
  public native int getSize();

  /**
   * Finds the points within {@code radius} of the position at {@code position[offset..offset+2]}.
   * Their indices, nearest first, are copied into {@code out} as far as it holds them (null
   * holds none).
   *
   * @return the number of points found (which may exceed {@code out.length}), or -1 if the
   *     position does not fit the array
   */
  public native int findInRadius(float[] position, int offset, float radius, int[] out);

  /** The nearest other point within {@code radius} of point {@code index}, or -1. */
  public native int findNearestNeighbor(int index, float radius);

  /**
   * The nearest point within {@code radius} of the position at {@code position[offset..]}, or -1
   * (also when the position does not fit the array).
   */
  public native int findNearestNeighbor(float[] position, int offset, float radius);
}
