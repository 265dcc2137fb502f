package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.math.Vector3;

/**
 * A scene node that places a {@link Light} in the scene: the light's position and direction
 * are taken through the node's transform. Nodes switch it on for their subtrees with
 * {@link SceneNode#setLight}.
 */
public class LightSource extends SceneNode {
  /** Placed by the node's world transform: the light follows every ancestor (the default). */
  public static final int POSITION_WORLD = 0;
  /** Placed by the node's own local transform only. */
  public static final int POSITION_LOCAL = 1;

  /** A new light source without a light. */
  public LightSource() {
    super(alloc());
    init();
  }

  /** Wraps a native light source; called from runtime/NativeClass.cpp. */
  protected LightSource(long address) {
    super(address);
  }

  private static native long alloc();

  /** {@link #POSITION_WORLD} or any other value for the local transform only. */
  public native void setPositionType(int type);

  /** Sets the light (shared, not copied); null clears. Returns this light source. */
  public LightSource setLight(Light light) {
    _setLight(light);
    return this;
  }

  private native void _setLight(Light light);

  /** The light, or null. */
  public native Light getLight();

  /**
   * Writes the light's world position into out: a positioned light's position as a point, any
   * other light's direction as a direction; (0, 0, 0) without a light.
   */
  public native void getWorldPosition(Vector3 out);

  /** Writes the light's direction in world space into out; (0, 0, 0) without a light. */
  public native void getWorldDirection(Vector3 out);
}
