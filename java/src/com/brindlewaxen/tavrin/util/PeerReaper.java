package com.brindlewaxen.tavrin.util;

import java.lang.ref.PhantomReference;
import java.lang.ref.Reference;
import java.lang.ref.ReferenceQueue;
import java.util.ArrayList;

/**
 * Frees the native objects of peers that were collected without {@code close()}.
 * A daemon thread waits on a reference queue; {@code close()} and the reaper both
 * go through {@link Link#release()}, which frees exactly once.
 *
 * <p>Freeing the last reference to a scene node or light runs its native destructor,
 * which detaches and notifies nodes of the scene. So once a scene thread exists (the
 * first thread that calls {@code RenderManager.traverse}, until it ends), the reaper
 * only queues collected links, and the scene thread releases them itself: at each
 * traverse and whenever it makes or closes a peer. Before that, or after the scene
 * thread ended, the reaper frees at once, under a lock that the scene thread takes when
 * it first traverses, so that no direct free overlaps its first frame.
 */
final class PeerReaper {
  private static final ReferenceQueue<NativeClass> QUEUE = new ReferenceQueue<NativeClass>();
  /** Head of the list of live links; the list keeps them reachable until released. */
  private static final Link HEAD = new Link();
  /** Held by the reaper while it frees directly, and to hand the scene to a new thread. */
  private static final Object DIRECT = new Object();
  /** How often the reaper looks whether the scene thread ended, in milliseconds. */
  private static final long WATCH_MS = 1000;

  /** The thread that owns the scene, once one traversed. */
  private static volatile Thread sSceneThread;
  /** True while links wait for the scene thread: the one read on the peer paths. */
  private static volatile boolean sPending;
  /** Links the scene thread is to release; guarded by HEAD. */
  private static ArrayList<Link> sQueued = new ArrayList<Link>();

  static {
    Thread reaper = new Thread(new Runnable() {
      @Override
      public void run() {
        for (;;) {
          try {
            Reference<? extends NativeClass> collected = QUEUE.remove(WATCH_MS);
            if (collected != null) {
              reap((Link) collected);
            } else if (sPending) {
              releaseForEndedSceneThread();
            }
          } catch (InterruptedException ignored) {
            // keep reaping: a dropped link would leak its native object
          } catch (Throwable error) {
            // a failing free must not stop the reaper for every other peer
          }
        }
      }
    }, "tavrin-peer-reaper");
    reaper.setDaemon(true);
    reaper.start();
  }

  private PeerReaper() {}

  static Link track(NativeClass peer, long address) {
    Link link = new Link(peer, address);
    synchronized (HEAD) {
      link.mNext = HEAD.mNext;
      link.mPrevious = HEAD;
      if (HEAD.mNext != null) {
        HEAD.mNext.mPrevious = link;
      }
      HEAD.mNext = link;
    }
    return link;
  }

  private static boolean sceneThreadAlive() {
    Thread scene = sSceneThread;
    return scene != null && scene.isAlive();
  }

  /** A collected link: queued for the scene thread, or freed here when there is none. */
  private static void reap(Link link) {
    if (sceneThreadAlive()) {
      synchronized (HEAD) {
        sQueued.add(link);
        sPending = true;
      }
      return;
    }
    synchronized (DIRECT) {
      if (sceneThreadAlive()) {
        reap(link);  // a scene thread appeared meanwhile
        return;
      }
      link.release();
      releaseAll();  // links queued for a thread that has ended
    }
  }

  private static void releaseForEndedSceneThread() {
    synchronized (DIRECT) {
      if (!sceneThreadAlive()) {
        releaseAll();
      }
    }
  }

  /**
   * Makes the calling thread the scene thread if there is none (or it ended), then
   * releases what is queued. Called by native code (render/graph/RenderManagerNatives.cpp)
   * at the start of each traverse.
   */
  static void enterScene() {
    Thread current = Thread.currentThread();
    if (sSceneThread != current && !sceneThreadAlive()) {
      synchronized (DIRECT) {
        if (!sceneThreadAlive()) {
          sSceneThread = current;
        }
      }
    }
    releaseQueued();
  }

  /** On the scene thread, releases the queued links; elsewhere does nothing. */
  static void releaseQueued() {
    if (sPending && Thread.currentThread() == sSceneThread) {
      releaseAll();
    }
  }

  private static void releaseAll() {
    for (;;) {
      ArrayList<Link> batch;
      synchronized (HEAD) {
        if (sQueued.isEmpty()) {
          sPending = false;
          return;
        }
        batch = sQueued;
        sQueued = new ArrayList<Link>();
      }
      for (Link link : batch) {
        link.release();
      }
    }
  }

  /** One peer's claim on its native object. */
  static final class Link extends PhantomReference<NativeClass> {
    private long mAddress;
    private Link mNext;
    private Link mPrevious;

    private Link() {
      super(null, null);
    }

    Link(NativeClass peer, long address) {
      super(peer, QUEUE);
      mAddress = address;
    }

    /** Frees the native reference on the first call; later calls do nothing. */
    void release() {
      long address;
      synchronized (HEAD) {
        address = mAddress;
        mAddress = 0;
        if (address == 0) {
          return;
        }
        if (mPrevious != null) {
          mPrevious.mNext = mNext;
        }
        if (mNext != null) {
          mNext.mPrevious = mPrevious;
        }
        mNext = null;
        mPrevious = null;
      }
      clear();
      NativeClass.free(address);
    }
  }
}
