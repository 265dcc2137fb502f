package com.brindlewaxen.tavrin.util;

/**
 * Base of every Java peer of a native object.
 *
 * <p>A peer owns one reference to its native object, whose address it keeps in
 * {@code mNativeAddress}. Call {@link #close()} when done with it; a peer that is
 * collected without being closed is freed by a background reaper, so no native
 * object leaks either way. The native object itself lives on while native code
 * still holds it (a node in a scene, say), and gets a new peer when it comes back
 * to Java.
 *
 * <p>After {@code close()} the peer's methods do nothing and answer 0, false or
 * null. A peer is meant for one thread at a time.
 *
 * <p>Where collected peers are freed. Dropping the last reference to a native object
 * runs its destructor, and a scene node's or a light's destructor detaches and notifies
 * nodes of the scene, which the thread that owns the scene may be reading at that very
 * moment. So the first thread that calls {@code RenderManager.traverse} becomes the scene
 * thread (until it ends), and from then on the reaper does not free collected peers
 * itself: it queues them, and the scene thread releases the queue at each {@code
 * traverse} and whenever it makes or closes a peer (one volatile read and a compare on
 * those paths). A scene thread that pauses for long can call {@link #releaseCollected()}.
 * Before any traverse, and after the scene thread ended, the reaper frees directly as
 * before. {@code close()} always frees on the thread that calls it.
 *
 * <p>The library must be loaded first: {@code System.loadLibrary("tavrincore")}.
 */
public abstract class NativeClass implements AutoCloseable {
  /** Address of the native object; 0 once closed. Read by the native library. */
  protected volatile long mNativeAddress;

  private final PeerReaper.Link mLink;

  /**
   * Wraps a native address that this peer owns one reference to. Native code
   * makes peers for natively created objects through this constructor (called
   * from runtime/NativeClass.cpp), so every subclass must keep a {@code (J)V} one.
   *
   * @param address the native object's address, or 0 for a peer without one
   */
  protected NativeClass(long address) {
    mNativeAddress = address;
    mLink = address != 0 ? PeerReaper.track(this, address) : null;
    PeerReaper.releaseQueued();
  }

  /**
   * Gives up this peer's reference to its native object. Safe to call more than
   * once and from any thread; only the first call frees.
   */
  @Override
  public void close() {
    mNativeAddress = 0;
    if (mLink != null) {
      mLink.release();
    }
    PeerReaper.releaseQueued();
  }

  /**
   * On the scene thread, frees the native objects of peers collected since it last made,
   * closed or traversed anything; on any other thread does nothing.
   */
  public static void releaseCollected() {
    PeerReaper.releaseQueued();
  }

  /** True until {@link #close()} was called (or the peer never had a native object). */
  public boolean isAlive() {
    return mNativeAddress != 0;
  }

  /** The native object's address, for code that hands it to natives; 0 when closed. */
  public long getNativeAddress() {
    return mNativeAddress;
  }

  /** Tells the native object which Java object is its peer; called once after construction. */
  protected native void init();

  /**
   * Drops one reference to the native object at {@code address}; 0 does nothing.
   * Only the owner of that reference may call it.
   */
  static native void free(long address);
}
