package com.brindlewaxen.tavrin.render.graph;

/**
 * Hears when a scene that was drawn changes, so that a frame can be scheduled. A
 * {@link RenderManager} holds its listener weakly: keep your own reference to it.
 */
public interface FrameDirtyListener {
  /**
   * Called for the first change after a rendered frame (a burst of changes calls it
   * once), on the thread that made the change, with that change's bit mask. Called by
   * native code (render/graph/RenderManager.cpp).
   *
   * @param mask the change bits, e.g. 0x1 for a moved node
   */
  void onFrameDirty(int mask);
}
