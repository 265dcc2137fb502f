package com.brindlewaxen.tavrin.geometry;

import com.brindlewaxen.tavrin.util.NativeClass;

/** Vertex and index data to draw. */
public class Mesh extends NativeClass {
  /** Wraps a native mesh; called from runtime/NativeClass.cpp. */
  protected Mesh(long address) {
    super(address);
  }
}
