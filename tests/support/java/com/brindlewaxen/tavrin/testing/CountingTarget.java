package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.render.RenderTarget;

/** A render target in Java alone that counts the calls native code makes on it. */
public class CountingTarget implements RenderTarget {
  public int id = 7;
  public boolean dirty;
  public int getIdCalls;
  public int isDirtyCalls;
  public int setDirtyCalls;
  /** When set, every call counts and then throws. */
  public boolean fail;

  @Override
  public int getId() {
    ++getIdCalls;
    check();
    return id;
  }

  @Override
  public boolean isDirty() {
    ++isDirtyCalls;
    check();
    return dirty;
  }

  @Override
  public void setDirty(boolean dirty) {
    ++setDirtyCalls;
    check();
    this.dirty = dirty;
  }

  private void check() {
    if (fail) {
      throw new IllegalStateException("target failed");
    }
  }
}
