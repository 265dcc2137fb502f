package com.brindlewaxen.tavrin.util;

import java.lang.ref.PhantomReference;
import java.lang.ref.Reference;
import java.lang.ref.ReferenceQueue;

/**
 * Frees the native objects of peers that were collected without {@code close()}.
 * A daemon thread waits on a reference queue; {@code close()} and the reaper both
 * go through {@link Link#release()}, which frees exactly once.
 */
final class PeerReaper {
  private static final ReferenceQueue<NativeClass> QUEUE = new ReferenceQueue<NativeClass>();
  /** Head of the list of live links; the list keeps them reachable until released. */
  private static final Link HEAD = new Link();

  static {
    Thread reaper = new Thread(new Runnable() {
      @Override
      public void run() {
        for (;;) {
          try {
            Reference<? extends NativeClass> collected = QUEUE.remove();
            ((Link) collected).release();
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
