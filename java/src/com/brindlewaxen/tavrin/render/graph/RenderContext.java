package com.brindlewaxen.tavrin.render.graph;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.render.RenderBackend;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.render.RenderTarget;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.util.CustomUniform;

/**
 * What a {@link GraphRenderer} sees of the render manager while it preprocesses or
 * renders. Valid only for that call: afterwards every method does nothing and answers
 * null or 0. Called on the thread that renders.
 *
 * <p>In the render methods a null camera means the context's camera (nothing is drawn
 * without one), a null target the context's target, a null material the node's material
 * and a null program the material's program; a node without mesh, material or program
 * draws nothing. A given render state wins over the node's accumulated state field by
 * field.
 */
public interface RenderContext {
  /** The backend the frame is recorded into. */
  RenderBackend getBackend();

  /** The target to render into (null while preprocessing). */
  RenderTarget getRenderTarget();

  /** The camera of the enclosing renderer, or the camera a parent renders this one with. */
  Camera getParentCamera();

  /** The renderer's camera, else the parent camera; may be null. */
  Camera getCamera();

  /** The number of items the renderer's traverser collected. */
  int getNumRenderItems();

  /** Item {@code index}, or null outside 0 to {@link #getNumRenderItems()} - 1. */
  GeometryNode getRenderItem(int index);

  /** Draws items {@code first} to {@code first + count - 1}; a range outside the items draws nothing. */
  void render(int first, int count);

  /** As {@link #render(int, int)}, seen by {@code camera}. */
  void render(int first, int count, Camera camera);

  /** As {@link #render(int, int)}, seen by {@code camera}, into {@code target}. */
  void render(int first, int count, Camera camera, RenderTarget target);

  /** As {@link #render(int, int)}, with {@code material} instead of each node's. */
  void render(int first, int count, Camera camera, RenderTarget target, Material material);

  /** As {@link #render(int, int)}, with {@code state} over each node's accumulated state. */
  void render(int first, int count, Camera camera, RenderTarget target, Material material,
      RenderState state);

  /** As {@link #render(int, int)}, with {@code program} instead of the material's. */
  void render(int first, int count, Camera camera, RenderTarget target, Material material,
      RenderState state, ShaderProgram program);

  /** Draws one geometry node. */
  void render(GeometryNode node);

  /** Draws one geometry node seen by {@code camera}. */
  void render(GeometryNode node, Camera camera);

  /** Draws one geometry node seen by {@code camera} into {@code target}. */
  void render(GeometryNode node, Camera camera, RenderTarget target);

  /** Draws one geometry node with {@code material}. */
  void render(GeometryNode node, Camera camera, RenderTarget target, Material material);

  /** Draws one geometry node with {@code state} over its accumulated state. */
  void render(GeometryNode node, Camera camera, RenderTarget target, Material material,
      RenderState state);

  /** Draws one geometry node with {@code program}. */
  void render(GeometryNode node, Camera camera, RenderTarget target, Material material,
      RenderState state, ShaderProgram program);

  /**
   * Renders the dependency renderers below this renderer, in order, into {@code target}
   * and with {@code camera} as their parent camera; typically to fill a texture before
   * drawing what samples it.
   */
  void renderDependencies(Camera camera, RenderTarget target);

  /**
   * Clears {@code target}.
   *
   * @param flags GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT and GL_STENCIL_BUFFER_BIT, or-ed
   * @param stencil the stencil clear value
   * @param depth the depth clear value, 0 to 1
   */
  void clearTarget(RenderTarget target, int flags, int stencil, float depth, float red,
      float green, float blue, float alpha);

  /** A value every program that reads this uniform gets unless a node or material sets its own. */
  void setCustomUniform(CustomUniform uniform);
}
