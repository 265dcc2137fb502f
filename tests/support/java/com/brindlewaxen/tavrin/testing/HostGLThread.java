package com.brindlewaxen.tavrin.testing;

import com.brindlewaxen.tavrin.render.GLES20QueuedRenderBackend;
import com.brindlewaxen.tavrin.render.RenderTarget;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * The GL thread of a backend on the host, for tests and the demo: one Java thread
 * that owns a headless GL context ({@link HeadlessGL}) and runs the backend's
 * GL-thread work ({@code onSurfaceCreated}, {@code runFrame}, {@code destroy}) plus
 * any task given to {@link #call(Callable)}, one at a time, in order.
 *
 * <p>The thread that makes this object is the application thread: it records frames
 * with {@link #recordFrame(Runnable)}, which marks the window dirty first (frame
 * scheduling is the application's; nothing else marks it), then runs the recording
 * and ends the frame. {@link #runFrame()} replays one frame on the GL thread and
 * returns when that frame ended.
 *
 * <p>{@link #loseContext()} replaces the context by a new one (as Android does when
 * the surface goes) and tells the backend. Pixels are read on the GL thread from
 * whatever framebuffer is bound there, as 0xAARRGGBB, rows bottom up.
 */
public final class HostGLThread implements AutoCloseable {
  private final GLES20QueuedRenderBackend mBackend;
  private final int mWidth;
  private final int mHeight;
  private final ExecutorService mThread;
  private HeadlessGL mGL;
  private volatile int mLastFrameError;
  private boolean mDestroyed;

  /**
   * Starts the GL thread with a width x height context and calls the backend's
   * {@code onSurfaceCreated} there. Check {@link #isAvailable()}.
   */
  public HostGLThread(GLES20QueuedRenderBackend backend, int width, int height) {
    mBackend = backend;
    mWidth = width;
    mHeight = height;
    mThread = Executors.newSingleThreadExecutor(runnable -> {
      Thread thread = new Thread(runnable, "tavrin-gl");
      thread.setDaemon(true);
      return thread;
    });
    call(() -> {
      mGL = new HeadlessGL(mWidth, mHeight);
      if (mGL.isAvailable()) {
        mBackend.onSurfaceCreated();
      }
      return null;
    });
  }

  /** Whether the headless context could be made. */
  public boolean isAvailable() {
    return call(() -> mGL.isAvailable());
  }

  /** Why no context could be made. */
  public String getError() {
    return call(() -> mGL.getError());
  }

  /** The backend this thread replays. */
  public GLES20QueuedRenderBackend getBackend() {
    return mBackend;
  }

  /**
   * Runs task on the GL thread and returns its result; an exception it throws comes
   * back as a RuntimeException (unchecked ones as they are).
   */
  public <T> T call(Callable<T> task) {
    return await(mThread.submit(task));
  }

  /** Starts task on the GL thread; the future ends with it. */
  public <T> Future<T> post(Callable<T> task) {
    return mThread.submit(task);
  }

  /** Waits for a future of this thread, unwrapping what it threw. */
  public static <T> T await(Future<T> future) {
    try {
      return future.get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IllegalStateException(e);
    } catch (ExecutionException e) {
      Throwable cause = e.getCause();
      if (cause instanceof RuntimeException) {
        throw (RuntimeException) cause;
      }
      if (cause instanceof Error) {
        throw (Error) cause;
      }
      throw new IllegalStateException(cause);
    }
  }

  /**
   * Application thread: one frame of the frame loop. Marks the default target dirty,
   * runs the recording, then ends the frame with {@code frameCompleted}.
   */
  public void recordFrame(Runnable recording) {
    RenderTarget screen = mBackend.getDefaultRenderTarget();
    if (screen != null) {
      screen.setDirty(true);
    }
    recording.run();
    mBackend.frameCompleted();
  }

  /**
   * Starts the replay of one frame on the GL thread; the future ends after the
   * frame's end code (and holds a Java exception a replayed callback threw).
   */
  public Future<Void> runFrameAsync() {
    return mThread.submit(() -> {
      mBackend.runFrame();
      mLastFrameError = HeadlessGL.glGetError();
      return null;
    });
  }

  /** Replays one frame and returns when it ended. */
  public void runFrame() {
    await(runFrameAsync());
  }

  /** glGetError on the GL thread just after the last replayed frame. */
  public int getLastFrameError() {
    return mLastFrameError;
  }

  /** Replaces the context by a new one and calls {@code onSurfaceCreated}. */
  public void loseContext() {
    call(() -> {
      mGL.close();
      mGL = new HeadlessGL(mWidth, mHeight);
      mBackend.onSurfaceCreated();
      return null;
    });
  }

  /** The pixel at (x, y) of the framebuffer bound on the GL thread, as 0xAARRGGBB. */
  public int readPixel(int x, int y) {
    return call(() -> mGL.readPixel(x, y));
  }

  /** The whole surface of the bound framebuffer, as 0xAARRGGBB, rows bottom up. */
  public int[] readPixels() {
    return call(() -> mGL.readPixels());
  }

  /** Calls the backend's {@code destroy} on the GL thread (once). */
  public void destroy() {
    call(() -> {
      if (!mDestroyed) {
        mDestroyed = true;
        mBackend.destroy();
      }
      return null;
    });
  }

  /** Destroys the backend's GL side, drops the context and ends the thread. */
  @Override
  public void close() {
    destroy();
    call(() -> {
      mGL.close();
      return null;
    });
    mThread.shutdown();
  }
}
