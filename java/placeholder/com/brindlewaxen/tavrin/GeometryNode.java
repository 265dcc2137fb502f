package com.brindlewaxen.tavrin;

/** A scene node that draws a mesh with a material. */
public class GeometryNode extends SceneNode {
  /** Wraps a native node; called from runtime/NativeClass.cpp. */
  protected GeometryNode(long address) {
    super(address);
  }
}
