package com.brindlewaxen.tavrin.examples;

import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.particle.ParticleDriver;
import com.brindlewaxen.tavrin.particle.ParticleMesh;
import com.brindlewaxen.tavrin.particle.domain.BoxDomain;
import com.brindlewaxen.tavrin.particle.domain.VectorDomain;
import com.brindlewaxen.tavrin.particle.driver.GravityParticleDriver;
import com.brindlewaxen.tavrin.particle.driver.TimeDriver;
import com.brindlewaxen.tavrin.particle.emitter.VectorDomainEmitter;
import com.brindlewaxen.tavrin.particle.frequency.ConstParticleFrequency;
import com.brindlewaxen.tavrin.particle.noise.Noise;
import com.brindlewaxen.tavrin.particle.sink.TimeSink;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.util.NativeBuffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.Random;

/**
 * A fountain of points: native stages (a box of start positions, the time driver, gravity,
 * the time sink) mixed with stages written here in Java (the start velocities and a wind
 * from flow noise). Each point fades out as its time runs down. With a rate of 0.5 per
 * thousandth, a lifetime of 2 and steps of 1/64, exactly 1,000 points live from step 128 on.
 */
final class Fountain {
  static final float DT = 1 / 64f;
  static final float LIFETIME = 2;
  static final float RATE = 0.5f;

  private static final int GL_SRC_ALPHA = 0x0302;
  private static final int GL_ONE_MINUS_SRC_ALPHA = 0x0303;
  private static final String VERTEX =
      "attribute vec3 a_Position;\n"
      + "attribute vec4 a_Color;\n"
      + "attribute float a_ParticleTimeLeft;\n"
      + "uniform mat4 u_MVPMatrix;\n"
      + "varying vec4 v_color;\n"
      + "void main() {\n"
      + "  float life = clamp(a_ParticleTimeLeft / 2.0, 0.0, 1.0);\n"
      + "  v_color = vec4(a_Color.rgb, a_Color.a * life);\n"
      + "  gl_PointSize = 2.0 + 2.0 * life;\n"
      + "  gl_Position = u_MVPMatrix * vec4(a_Position, 1.0);\n"
      + "}\n";
  private static final String FRAGMENT =
      "precision mediump float;\n"
      + "varying vec4 v_color;\n"
      + "void main() {\n"
      + "  gl_FragColor = v_color;\n"
      + "}\n";

  /** Start velocities: mostly up, a little to the sides; seeded, so every run throws alike. */
  static final class Spray implements VectorDomain {
    private final Random mRandom = new Random(42);

    /** Called from particle/JavaVectorDomain.cpp on the emitting thread. */
    @Override
    public void genVectors(float[] out, int offset, int dims, int count) {
      for (int k = 0; k < count; ++k) {
        int at = offset + k * dims;
        out[at] = (mRandom.nextFloat() - 0.5f) * 0.7f;
        if (dims > 1) {
          out[at + 1] = 2.6f + mRandom.nextFloat() * 0.6f;
        }
        if (dims > 2) {
          out[at + 2] = (mRandom.nextFloat() - 0.5f) * 0.7f;
        }
      }
    }

    /** Called from particle/JavaVectorDomain.cpp; the spray has no inside. */
    @Override
    public boolean isInside(float[] v, int offset, int dims) {
      return false;
    }
  }

  /** Pushes points sideways by flow noise at their positions, turning slowly with time. */
  static final class Wind implements ParticleDriver {
    private final Noise mNoise = new Noise(2, 0.9f, 1.2f);
    private NativeBuffer mGusts;
    private FloatBuffer mGustFloats;
    private float mAngle;

    @Override
    public void initParticles(ParticleMesh mesh) {
      mesh.addVelocityData(false);
    }

    @Override
    public void onNewParticles(ParticleMesh mesh, int first, int count) {}

    /** Called by the fountain's step; a native caller would reach it through particle/JavaParticleDriver.cpp. */
    @Override
    public boolean updateParticles(float dt, ParticleMesh mesh) {
      int count = mesh.getNumParticles();
      if (mGustFloats == null || mGustFloats.capacity() < count) {
        ByteBuffer bytes = ByteBuffer.allocateDirect(4 * mesh.getNumAllocatedParticles())
            .order(ByteOrder.nativeOrder());
        mGusts = new NativeBuffer(bytes);
        mGustFloats = bytes.asFloatBuffer();
      }
      mNoise.simplexFlowNoise3v(mesh.getPositionData(), mGusts, count, mAngle, null);
      mAngle += dt * 0.7f;
      FloatBuffer velocity = floats(mesh.getVelocityData());
      for (int i = 0; i < count; ++i) {
        float gust = mGustFloats.get(i) * dt;
        velocity.put(3 * i, velocity.get(3 * i) + gust);
        velocity.put(3 * i + 2, velocity.get(3 * i + 2) + 0.5f * gust);
      }
      return true;
    }

    @Override
    public void onRemovedParticles(ParticleMesh mesh, int first, int count) {}
  }

  private final ParticleMesh mMesh = new ParticleMesh(256);
  private final VectorDomainEmitter mEmitter;
  private final ParticleDriver[] mDrivers;
  private final TimeSink mSink = new TimeSink();
  private final Random mColors = new Random(7);
  private final GeometryNode mNode = new GeometryNode();
  private int mSteps;
  private int mSteadyMisses;

  Fountain(float x, float y, float z) {
    // Colour and time left are attributes the shader reads; added before the stages add
    // time left as CPU-only data.
    mMesh.addColorData(true);
    mMesh.addTimeLeftData(true);
    BoxDomain base = new BoxDomain(new Vector3(0, 0, 0), new Vector3(0.08f, 0.02f, 0.08f));
    mEmitter = new VectorDomainEmitter(LIFETIME, base, new Spray(),
        new ConstParticleFrequency(RATE));
    GravityParticleDriver gravity = new GravityParticleDriver(new Vector3(0, -3.2f, 0));
    mDrivers = new ParticleDriver[] {new TimeDriver(), gravity, new Wind()};
    mEmitter.initParticles(mMesh);
    for (ParticleDriver driver : mDrivers) {
      driver.initParticles(mMesh);
    }

    ShaderProgram shader = new ShaderProgram();
    shader.setVertexSource(VERTEX);
    shader.setFragmentSource(FRAGMENT);
    Material material = new Material();
    material.setShader(shader);
    material.setTransparent(true);
    mNode.setMesh(mMesh);
    mNode.setMaterial(material);
    mNode.getTransform().translate(x, y, z);
    RenderState state = mNode.getRenderState();
    state.setBlendEnabled(true);
    state.setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  GeometryNode getNode() {
    return mNode;
  }

  /** One step of the pipeline: emit, age, fall, blow, sink. Answers the live count. */
  int step() {
    int before = mMesh.getNumParticles();
    mEmitter.emitParticles(DT, mMesh);
    tint(before, mMesh.getNumParticles());
    for (ParticleDriver driver : mDrivers) {
      driver.updateParticles(DT, mMesh);
    }
    mSink.sinkParticles(mMesh);
    ++mSteps;
    int live = mMesh.getNumParticles();
    if (mSteps >= 128 && live != 1000) {
      ++mSteadyMisses;
    }
    return live;
  }

  int getSteps() {
    return mSteps;
  }

  int getLive() {
    return mMesh.getNumParticles();
  }

  /** Whether every step from step 128 on left exactly 1,000 points. */
  boolean isSteady() {
    return mSteps >= 128 && mSteadyMisses == 0;
  }

  /** New points get a colour of their own, water blue to white; it moves with them. */
  private void tint(int first, int end) {
    if (end <= first) {
      return;
    }
    FloatBuffer colors = floats(mMesh.getColorData());
    for (int i = first; i < end; ++i) {
      float white = mColors.nextFloat();
      colors.put(4 * i, 0.45f + 0.55f * white);
      colors.put(4 * i + 1, 0.7f + 0.3f * white);
      colors.put(4 * i + 2, 1);
      colors.put(4 * i + 3, 0.9f);
    }
    mMesh.setColorDataDirty();
  }

  private static FloatBuffer floats(NativeBuffer block) {
    return block.getFloatBuffer();
  }
}
