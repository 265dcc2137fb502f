package com.brindlewaxen.tavrin.bench;

import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.particle.ParticleDriver;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.particle.domain.BoxDomain;
import com.brindlewaxen.tavrin.particle.domain.VectorDomain;
import com.brindlewaxen.tavrin.particle.driver.GravityParticleDriver;
import com.brindlewaxen.tavrin.particle.driver.TimeDriver;
import com.brindlewaxen.tavrin.particle.emitter.VectorDomainEmitter;
import com.brindlewaxen.tavrin.particle.frequency.ConstParticleFrequency;
import com.brindlewaxen.tavrin.particle.frequency.ParticleFrequency;
import com.brindlewaxen.tavrin.particle.sink.TimeSink;
import com.brindlewaxen.tavrin.render.graph.RenderManager;
import com.brindlewaxen.tavrin.util.NativeBuffer;
import java.lang.management.ManagementFactory;
import java.nio.FloatBuffer;

/**
 * The particle pipeline driven from Java: native stages per particle and frame at 10,000
 * and 100,000 live (lifetime 1, steps of 1/64, the mesh in a scene under a render manager);
 * a gravity driver written in Java over the mesh's buffers beside the native one; a Java
 * frequency and domain called by the native emitter, per call and per vector; and the Java
 * heap a frame allocates with native and with Java stages.
 */
public final class ParticleBench {
  private static final float DT = 1 / 64f;

  private ParticleBench() {}

  /**
   * Gravity in Java: the same semi-implicit step as the native driver, over the mesh's blocks
   * fetched each frame, in chunks copied into arrays (plain array loops the JIT vectorises; a
   * float at a time through the buffer costs more than twice as much).
   */
  static final class JavaGravity implements ParticleDriver {
    // 256 particles a chunk: its arrays stay in the first-level cache beside the blocks
    // streaming through it (chunks of 3072 floats were a third slower). Positions, velocities
    // and the gravity steps share one array, 3 KiB apart, so the vector loop finds all three
    // aligned alike (in three arrays, aligned as they happened to fall, it was up to a tenth
    // slower).
    private static final int CHUNK = 3 * 256;
    private static final int P = 0;
    private static final int V = CHUNK;
    private static final int STEP = 2 * CHUNK;
    private final float[] mGravity;
    private final float[] mChunk = new float[3 * CHUNK];
    private float mDt = Float.NaN;

    JavaGravity(float gx, float gy, float gz) {
      mGravity = new float[] {gx, gy, gz};
    }

    @Override
    public void initParticles(ParticleMesh mesh) {
      mesh.addVelocityData(false);
    }

    @Override
    public void onNewParticles(ParticleMesh mesh, int first, int count) {}

    @Override
    public boolean updateParticles(float dt, ParticleMesh mesh) {
      NativeBuffer velocityData = mesh.getVelocityData();
      if (velocityData == null || Float.isNaN(dt) || Float.isInfinite(dt)) {
        return false;
      }
      FloatBuffer positions = mesh.getPositionData().getFloatBuffer();
      FloatBuffer velocities = velocityData.getFloatBuffer();
      int floats = 3 * mesh.getNumParticles();
      if (positions == null || velocities == null || positions.capacity() < floats
          || velocities.capacity() < floats) {
        return false;
      }
      float[] c = mChunk;
      if (dt != mDt) {
        mDt = dt;
        for (int i = 0; i < CHUNK; ++i) {
          c[STEP + i] = mGravity[i % 3] * dt;
        }
      }
      for (int at = 0; at < floats; at += CHUNK) {
        int n = Math.min(CHUNK, floats - at);
        positions.position(at);
        positions.get(c, P, n);
        velocities.position(at);
        velocities.get(c, V, n);
        for (int i = 0; i < n; ++i) {
          c[V + i] += c[STEP + i];
          c[P + i] += c[V + i] * dt;
        }
        positions.position(at);
        positions.put(c, P, n);
        velocities.position(at);
        velocities.put(c, V, n);
      }
      mesh.setPositionDataDirty();
      mesh.setVelocityDataDirty();
      return true;
    }

    @Override
    public void onRemovedParticles(ParticleMesh mesh, int first, int count) {}
  }

  /** A fixed count per step. */
  static final class Fixed implements ParticleFrequency {
    int mCount;

    @Override
    public int getNumParticles(float dt) {
      return mCount;
    }
  }

  /** Constant vectors: the cost is the call and the copy. */
  static final class Flat implements VectorDomain {
    @Override
    public void genVectors(float[] out, int offset, int dims, int count) {
      java.util.Arrays.fill(out, offset, offset + dims * count, 0.5f);
    }

    @Override
    public boolean isInside(float[] v, int offset, int dims) {
      return true;
    }
  }

  /** One pipeline: emitter, time, gravity (native or Java), sink, then the scene traverse. */
  static final class Pipeline {
    final ParticleMesh mMesh = new ParticleMesh(16);
    final SceneNode mRoot = new SceneNode();
    final RenderManager mManager = new RenderManager();
    final VectorDomainEmitter mEmitter;
    final TimeDriver mTime = new TimeDriver();
    final ParticleDriver mGravity;
    final TimeSink mSink = new TimeSink();

    Pipeline(int live, boolean javaGravity) {
      GeometryNode node = new GeometryNode();
      node.setMesh(mMesh);
      mRoot.addChild(node);
      mEmitter = new VectorDomainEmitter(1, new BoxDomain(new Vector3(0, 0, 0),
          new Vector3(1, 0.5f, 1)), new BoxDomain(new Vector3(0, 6, 0), new Vector3(1, 1, 1)),
          new ConstParticleFrequency(live / 1000f));
      mGravity = javaGravity ? new JavaGravity(0, -9.8f, 0)
                             : new GravityParticleDriver(new Vector3(0, -9.8f, 0));
      mEmitter.initParticles(mMesh);
      mTime.initParticles(mMesh);
      mGravity.initParticles(mMesh);
      for (int i = 0; i < 200; ++i) {
        frame();
      }
    }

    void frame() {
      mEmitter.emitParticles(DT, mMesh);
      mTime.updateParticles(DT, mMesh);
      mGravity.updateParticles(DT, mMesh);
      mSink.sinkParticles(mMesh);
      mManager.traverse(mRoot);
    }

    /** Nanoseconds per particle and frame over frames steady frames. */
    double nsPerParticle(int frames) {
      long particles = 0;
      long start = System.nanoTime();
      for (int i = 0; i < frames; ++i) {
        frame();
        particles += mMesh.getNumParticles();
      }
      return (double) (System.nanoTime() - start) / particles;
    }

    /** Nanoseconds of the gravity step alone, per particle. */
    double gravityNsPerParticle(int steps) {
      long start = System.nanoTime();
      for (int i = 0; i < steps; ++i) {
        mGravity.updateParticles(DT, mMesh);
      }
      return (double) (System.nanoTime() - start) / steps / mMesh.getNumParticles();
    }
  }

  private static long allocatedBytes() {
    return ((com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean())
        .getThreadAllocatedBytes(Thread.currentThread().getId());
  }

  /** Nanoseconds per emit of n particles from a cleared mesh, minus the clearing. */
  static double emitNs(VectorDomainEmitter emitter, Fixed frequency, ParticleMesh mesh, int n,
      int calls) {
    frequency.mCount = n;
    for (int i = 0; i < calls / 10; ++i) {
      mesh.init(2048);
      emitter.emitParticles(DT, mesh);
    }
    long start = System.nanoTime();
    for (int i = 0; i < calls; ++i) {
      mesh.init(2048);
      emitter.emitParticles(DT, mesh);
    }
    long emitting = System.nanoTime() - start;
    start = System.nanoTime();
    for (int i = 0; i < calls; ++i) {
      mesh.init(2048);
    }
    return (double) (emitting - (System.nanoTime() - start)) / calls;
  }

  public static void main(String[] args) {
    System.loadLibrary("tavrincore");
    for (int live : new int[] {10000, 100000}) {
      Pipeline pipeline = new Pipeline(live, false);
      int frames = live == 10000 ? 4000 : 400;
      for (int round = 0; round < 3; ++round) {
        System.out.printf("pipeline from Java, native stages, %d live: %.2f ns per particle-frame%n",
            pipeline.mMesh.getNumParticles(), pipeline.nsPerParticle(frames));
      }
      long before = allocatedBytes();
      pipeline.nsPerParticle(1000);
      System.out.printf("  Java heap over 1000 steady frames: %d bytes%n",
          allocatedBytes() - before);
    }

    Pipeline nativeGravity = new Pipeline(10000, false);
    Pipeline javaGravity = new Pipeline(10000, true);
    // A round for the JIT first; then short runs side by side, whose best on each side is the
    // figure least disturbed by other work on the machine.
    nativeGravity.gravityNsPerParticle(5000);
    javaGravity.gravityNsPerParticle(5000);
    double bestNative = Double.MAX_VALUE;
    double bestJava = Double.MAX_VALUE;
    for (int round = 0; round < 6; ++round) {
      double n = nativeGravity.gravityNsPerParticle(10000);
      double j = javaGravity.gravityNsPerParticle(10000);
      bestNative = Math.min(bestNative, n);
      bestJava = Math.min(bestJava, j);
      System.out.printf("gravity step, 10000 live: native %.2f ns, Java %.2f ns per particle"
          + " (%.2fx)%n", n, j, j / n);
    }
    System.out.printf("  best of each: native %.2f ns, Java %.2f ns (%.2fx)%n", bestNative,
        bestJava, bestJava / bestNative);
    long before = allocatedBytes();
    javaGravity.nsPerParticle(1000);
    System.out.printf("  Java heap over 1000 steady frames with the Java gravity driver: %d"
        + " bytes%n", allocatedBytes() - before);

    // The native emitter calling a Java frequency and domain, against native ones.
    Fixed frequency = new Fixed();
    ParticleMesh mesh = new ParticleMesh(2048);
    VectorDomainEmitter java = new VectorDomainEmitter(1, new Flat(), new Flat(), frequency);
    java.initParticles(mesh);
    BoxDomain box = new BoxDomain(new Vector3(0, 0, 0), new Vector3(1, 1, 1));
    for (int round = 0; round < 3; ++round) {
      double javaOne = emitNs(java, frequency, mesh, 1, 200000);
      double javaMany = emitNs(java, frequency, mesh, 1000, 20000);
      ConstParticleFrequency oneFrequency = new ConstParticleFrequency(1 / (DT * 1000));
      VectorDomainEmitter natives = new VectorDomainEmitter(1, box, box, oneFrequency);
      natives.initParticles(mesh);
      double nativeOne = emitNs(natives, frequency, mesh, 1, 200000);
      System.out.printf("emit with a Java frequency and two Java domains: %.0f ns for 1"
          + " particle (native stages %.0f ns), %.1f ns per further particle (2 vectors)%n",
          javaOne, nativeOne, (javaMany - javaOne) / 999);
      natives.close();
      oneFrequency.close();
      before = allocatedBytes();
      emitNs(java, frequency, mesh, 1000, 1000);
      System.out.printf("  Java heap over 2000 such emits of 1000: %d bytes%n",
          allocatedBytes() - before);
    }
  }
}
