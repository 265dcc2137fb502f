package com.brindlewaxen.tavrin;

import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.util.CustomUniform;

/**
 * The scene node that is drawn: a {@link Mesh} shaded by a {@link Material}, with custom
 * uniforms of its own. Its bounding volume follows the mesh's: a mesh without one makes the node
 * unbounded (never culled), no mesh leaves it without a volume. Mesh and material are shared,
 * not copied; a change of either is reported up the tree. Use it on the application thread. On
 * a closed node every method does nothing and answers null or 0.
 */
public class GeometryNode extends SceneNode {
  /** A new node without mesh or material. */
  public GeometryNode() {
    super(alloc());
    init();
  }

  /** Wraps a native node; called from runtime/NativeClass.cpp. */
  protected GeometryNode(long address) {
    super(address);
  }

  private static native long alloc();

  /** The number of the node's custom uniforms. */
  public native int getNumCustomUniforms();

  /** The custom uniform at index (creation order), or null outside the list. */
  public native CustomUniform getCustomUniformByIndex(int index);

  /** The custom uniform of a mapping key, created when missing. */
  public native CustomUniform getCustomUniform(int key);

  /** The custom uniform of a mapping key; when missing, created only if create is true. */
  public native CustomUniform getCustomUniform(int key, boolean create);

  /** The custom uniform of a shader variable name, created when missing. */
  public native CustomUniform getCustomUniform(String name);

  /** The custom uniform of a shader variable name; when missing, created only if create is set. */
  public native CustomUniform getCustomUniform(String name, boolean create);

  /** Sets the mesh (shared); null removes it and the node's volume. Returns this node. */
  public GeometryNode setMesh(Mesh mesh) {
    _setMesh(mesh);
    return this;
  }

  private native void _setMesh(Mesh mesh);

  /** The mesh, or null. */
  public native Mesh getMesh();

  /** Sets the material (shared); null clears. Returns this node. */
  public GeometryNode setMaterial(Material material) {
    _setMaterial(material);
    return this;
  }

  private native void _setMaterial(Material material);

  /** The material, or null. */
  public native Material getMaterial();
}
