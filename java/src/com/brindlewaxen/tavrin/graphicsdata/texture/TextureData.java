package com.brindlewaxen.tavrin.graphicsdata.texture;

/**
 * The source of a texture's pixels, implemented in Java. Give it to
 * {@link com.brindlewaxen.tavrin.texture.Texture#setData(TextureData)}.
 *
 * <p>The backend calls {@link #loadTextureData(TextureLoaderContext)} on the GL
 * thread every time it creates the GPU texture: at the first load, at
 * {@code reload()}, and again after the GL context was lost. An implementation
 * therefore keeps its pixels (or a way to make them) for as long as the texture
 * uses it.
 */
public interface TextureData {
  /**
   * Uploads the pixels through the context. Called on the GL thread with the GL
   * context current, by resources/JavaTextureData.cpp. The context is valid only
   * during this call: keep no reference to it.
   */
  void loadTextureData(TextureLoaderContext context);
}
