package com.brindlewaxen.tavrin.fx;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native stand-in of an {@link Effect} implemented in Java. A shader program
 * makes one when it is given such an effect; it refers to the Java effect weakly
 * and, once that effect was collected, does nothing.
 */
public final class JavaEffect extends NativeClass implements Effect {
  /** Wraps a native effect; called from runtime/NativeClass.cpp. */
  private JavaEffect(long address) {
    super(address);
  }

  /**
   * Runs the wrapped Java effect with these objects; nothing when an argument is null or
   * closed, when this peer is closed or when the Java effect is gone.
   */
  @Override
  public native void onRender(
      Camera camera, GeometryNode node, Mesh mesh, Material material, RenderState state);
}
