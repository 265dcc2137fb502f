package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.graphicsdata.texture.TextureData;
import com.brindlewaxen.tavrin.graphicsdata.texture.TextureLoaderContext;
import java.nio.ByteBuffer;

/**
 * Java texture data of the native texture tests and benchmarks: level 0 from a
 * byte array, or from a direct buffer with the same bytes.
 */
public final class ArrayTextureData implements TextureData {
  private final byte[] mBytes;
  private final ByteBuffer mDirect;
  private int mCalls;

  public ArrayTextureData(byte[] bytes, boolean direct) {
    mBytes = bytes;
    mDirect = direct ? ByteBuffer.allocateDirect(bytes.length).put(bytes) : null;
    if (mDirect != null) {
      mDirect.flip();
    }
  }

  /** Called from resources/JavaTextureData.cpp on the GL thread. */
  @Override
  public void loadTextureData(TextureLoaderContext context) {
    ++mCalls;
    if (mDirect != null) {
      context.loadData(0, 0, mDirect);
    } else {
      context.loadData(0, 0, mBytes, 0, mBytes.length);
    }
  }

  /** How often the backend called back. */
  public int calls() {
    return mCalls;
  }
}
