package com.brindlewaxen.tavrin.graphicsdata.texture;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * The native wrapper the library makes around a Java {@link TextureData}. Apps do
 * not make these: {@code Texture.setData} wraps any Java implementation itself.
 * Its peers come only from native code.
 */
public final class JavaTextureData extends NativeClass implements TextureData {
  /** Wraps a native object; called from runtime/NativeClass.cpp. */
  JavaTextureData(long address) {
    super(address);
  }

  /**
   * Forwards to the wrapped Java implementation with the context; does nothing
   * once that implementation was collected, or when the context is not loading.
   */
  @Override
  public native void loadTextureData(TextureLoaderContext context);
}
