package com.brindlewaxen.tavrin.fx;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.render.RenderState;

/**
 * A hook that runs just before each draw with a shader program that has it (see
 * {@link com.brindlewaxen.tavrin.shaders.ShaderProgram#setEffect}). Implement it in
 * Java to adjust the material or the render state of the draw, per node.
 */
public interface Effect {
  /**
   * Called by native code (resources/JavaEffect.cpp) on the application thread, from
   * within the render manager's render call, before the draw of {@code node} is
   * submitted. The arguments are the draw's own objects: changes to {@code material}
   * and {@code state} take effect in this draw. Do not keep the arguments beyond the
   * call; an exception thrown here reaches the Java caller of the render call.
   */
  void onRender(Camera camera, GeometryNode node, Mesh mesh, Material material, RenderState state);
}
