package com.brindlewaxen.tavrin.material;

import com.brindlewaxen.tavrin.util.NativeClass;

/** What a mesh is drawn with: a shader program and its inputs. */
public class Material extends NativeClass {
  /** Wraps a native material; called from runtime/NativeClass.cpp. */
  protected Material(long address) {
    super(address);
  }
}
