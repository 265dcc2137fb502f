package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.fx.Effect;
import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.render.RenderState;

/** An effect in Java alone that keeps what its last call got. */
public class RecordingEffect implements Effect {
  /** Calls of every instance, readable after an instance was collected. */
  public static int allCalls;
  public Object[] last;
  /** When set, a call counts and then throws. */
  public boolean fail;

  @Override
  public void onRender(
      Camera camera, GeometryNode node, Mesh mesh, Material material, RenderState state) {
    ++allCalls;
    last = new Object[] {camera, node, mesh, material, state};
    if (fail) {
      throw new IllegalStateException("effect failed");
    }
  }
}
