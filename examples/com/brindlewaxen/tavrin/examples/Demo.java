package com.brindlewaxen.tavrin.examples;

import com.brindlewaxen.tavrin.Camera;
import com.brindlewaxen.tavrin.GeometryNode;
import com.brindlewaxen.tavrin.Light;
import com.brindlewaxen.tavrin.LightSource;
import com.brindlewaxen.tavrin.RendererNode;
import com.brindlewaxen.tavrin.SceneNode;
import com.brindlewaxen.tavrin.geometry.Mesh;
import com.brindlewaxen.tavrin.geometry.VertexBuffer;
import com.brindlewaxen.tavrin.graphicsdata.texture.TextureData;
import com.brindlewaxen.tavrin.graphicsdata.texture.TextureLoaderContext;
import com.brindlewaxen.tavrin.material.Material;
import com.brindlewaxen.tavrin.math.Matrix4;
import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.render.FrameBuffer;
import com.brindlewaxen.tavrin.render.GLES20QueuedRenderBackend;
import com.brindlewaxen.tavrin.render.RenderBuffer;
import com.brindlewaxen.tavrin.render.RenderState;
import com.brindlewaxen.tavrin.render.graph.DefaultRenderer;
import com.brindlewaxen.tavrin.render.graph.GraphRenderer;
import com.brindlewaxen.tavrin.render.graph.RenderContext;
import com.brindlewaxen.tavrin.render.graph.RenderManager;
import com.brindlewaxen.tavrin.render.graph.TraverseContext;
import com.brindlewaxen.tavrin.shaders.ShaderProgram;
import com.brindlewaxen.tavrin.testing.HostGLThread;
import com.brindlewaxen.tavrin.texture.Texture;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * Renders a small scene headless and writes it as a PNG: a lit, textured cube and
 * floor, a half-transparent sphere, and a screen in the back that shows what a second
 * camera sees (a render-to-texture pass: a framebuffer filled by a dependency renderer).
 * On the right a fountain of points runs the particle stages, native and Java ones mixed
 * (see {@link Fountain}); its start positions are random, so it differs from run to run.
 *
 * <p>Usage: {@code Demo [--width W] [--height H] [--frames N] [--out FILE]}.
 */
public final class Demo {
  private static final int GL_TRIANGLES = 0x0004;
  private static final int GL_FLOAT = 0x1406;
  private static final int GL_SRC_ALPHA = 0x0302;
  private static final int GL_ONE_MINUS_SRC_ALPHA = 0x0303;
  private static final int GL_NEAREST = 0x2600;
  private static final int GL_LINEAR = 0x2601;
  private static final int GL_CLAMP_TO_EDGE = 0x812F;
  private static final int GL_DEPTH_COMPONENT16 = 0x81A5;

  private static final String VERTEX =
      "attribute vec3 a_Position;\n"
      + "attribute vec3 a_Normal;\n"
      + "attribute vec2 a_TexCoord0;\n"
      + "uniform mat4 u_MVPMatrix;\n"
      + "uniform mat4 u_ModelMatrix;\n"
      + "varying vec3 v_world;\n"
      + "varying vec3 v_normal;\n"
      + "varying vec2 v_uv;\n"
      + "void main() {\n"
      + "  v_world = (u_ModelMatrix * vec4(a_Position, 1.0)).xyz;\n"
      + "  v_normal = mat3(u_ModelMatrix) * a_Normal;\n"
      + "  v_uv = a_TexCoord0;\n"
      + "  gl_Position = u_MVPMatrix * vec4(a_Position, 1.0);\n"
      + "}\n";
  private static final String FRAGMENT =
      "precision mediump float;\n"
      + "struct Light { vec4 position; vec4 ambient; vec4 diffuse; vec4 specular; };\n"
      + "uniform Light u_Lights[1];\n"
      + "uniform vec4 u_MaterialDiffuseColor;\n"
      + "uniform vec4 u_MaterialSpecularColor;\n"
      + "uniform float u_MaterialSpecularExponent;\n"
      + "uniform vec3 u_EyePosition;\n"
      + "uniform sampler2D u_Texture;\n"
      + "varying vec3 v_world;\n"
      + "varying vec3 v_normal;\n"
      + "varying vec2 v_uv;\n"
      + "void main() {\n"
      + "  vec3 n = normalize(v_normal);\n"
      + "  vec3 l = normalize(u_Lights[0].position.xyz - v_world);\n"
      + "  vec3 h = normalize(l + normalize(u_EyePosition - v_world));\n"
      + "  vec4 base = u_MaterialDiffuseColor * texture2D(u_Texture, v_uv);\n"
      + "  vec3 c = base.rgb * (u_Lights[0].ambient.rgb + u_Lights[0].diffuse.rgb * max(dot(n, l), 0.0))\n"
      + "      + u_Lights[0].specular.rgb * u_MaterialSpecularColor.rgb\n"
      + "        * pow(max(dot(n, h), 0.0), u_MaterialSpecularExponent);\n"
      + "  gl_FragColor = vec4(c, base.a);\n"
      + "}\n";

  /** Fountain steps before the first frame: past the 128 it takes to fill up. */
  static final int FOUNTAIN_WARMUP = 140;

  /** Where the screen showing the second camera's view stands (its centre). */
  static final float[] BALL = {1.1f, 0.1f, 0.6f};
  static final float[] PANEL = {0.2f, 0.9f, -1.6f};

  private Demo() {}

  /** The camera of the picture. */
  static Camera mainCamera(int width, int height) {
    Camera camera = new Camera();
    camera.setPerspectiveProjection(0.1f, 50, 50);
    camera.setViewPort(width, height);
    camera.setLookAt(0, 2.2f, 6.5f, 0, 0.4f, 0, 0, 1, 0);
    return camera;
  }

  /** Texture pixels made on the GL thread: a checker, or storage only. */
  static final class Pixels implements TextureData {
    private final int mSize;
    private final boolean mChecker;

    Pixels(int size, boolean checker) {
      mSize = size;
      mChecker = checker;
    }

    /** Called from resources/JavaTextureData.cpp on the GL thread. */
    @Override
    public void loadTextureData(TextureLoaderContext context) {
      if (!mChecker) {
        context.allocateData(0, 0);
        return;
      }
      byte[] texels = new byte[mSize * mSize * 4];
      for (int y = 0; y < mSize; ++y) {
        for (int x = 0; x < mSize; ++x) {
          boolean light = ((x / 8) + (y / 8)) % 2 == 0;
          int at = (y * mSize + x) * 4;
          texels[at] = (byte) (light ? 250 : 200);
          texels[at + 1] = (byte) (light ? 210 : 90);
          texels[at + 2] = (byte) (light ? 120 : 40);
          texels[at + 3] = (byte) 255;
        }
      }
      context.loadData(0, 0, texels, 0, texels.length);
    }
  }

  static Texture texture(int size, boolean checker, int filter) {
    Texture texture = new Texture();
    texture.setDimens(size, size, true);
    texture.setMinFilter(filter);
    texture.setMagFilter(filter);
    texture.setWrapMode(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    texture.setData(new Pixels(size, checker));
    return texture;
  }

  /**
   * A mesh of separate triangles (positions and texture coordinates as given) with
   * normals worked out by the engine.
   */
  static Mesh mesh(float[] positions, float[] uvs, short[] indices) {
    Mesh mesh = new Mesh();
    mesh.setVertexData(0, new VertexBuffer(positions));
    mesh.setVertexData(1, new VertexBuffer(new float[positions.length]));
    mesh.setVertexData(2, new VertexBuffer(uvs));
    mesh.addEntry(0, "a_Position", GL_FLOAT, 3, 0);
    mesh.addEntry(1, "a_Normal", GL_FLOAT, 3, 0);
    mesh.addEntry(2, "a_TexCoord0", GL_FLOAT, 2, 0);
    mesh.setIndices(new VertexBuffer(indices));
    mesh.setMeshType(GL_TRIANGLES);
    mesh.calculateNormals("a_Position", "a_Normal");
    mesh.getVertexData(1).setDataDirty();
    mesh.calculateAABB();
    // Triangles for picking: entry 0 holds the positions, entry 2 the texture coordinates.
    mesh.buildMetadata(0, 2);
    return mesh;
  }

  /** A box of the given half sizes, four vertices per face. */
  static Mesh box(float sx, float sy, float sz) {
    float[][] faces = {
      {-1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1}, {1, -1, -1, -1, -1, -1, -1, 1, -1, 1, 1, -1},
      {1, -1, 1, 1, -1, -1, 1, 1, -1, 1, 1, 1}, {-1, -1, -1, -1, -1, 1, -1, 1, 1, -1, 1, -1},
      {-1, 1, 1, 1, 1, 1, 1, 1, -1, -1, 1, -1}, {-1, -1, -1, 1, -1, -1, 1, -1, 1, -1, -1, 1},
    };
    float[] positions = new float[6 * 12];
    float[] uvs = new float[6 * 8];
    short[] indices = new short[6 * 6];
    float[] corner = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int f = 0; f < 6; ++f) {
      for (int v = 0; v < 4; ++v) {
        positions[f * 12 + v * 3] = faces[f][v * 3] * sx;
        positions[f * 12 + v * 3 + 1] = faces[f][v * 3 + 1] * sy;
        positions[f * 12 + v * 3 + 2] = faces[f][v * 3 + 2] * sz;
        uvs[f * 8 + v * 2] = corner[v * 2];
        uvs[f * 8 + v * 2 + 1] = corner[v * 2 + 1];
      }
      short b = (short) (f * 4);
      short[] quad = {b, (short) (b + 1), (short) (b + 2), b, (short) (b + 2), (short) (b + 3)};
      System.arraycopy(quad, 0, indices, f * 6, 6);
    }
    return mesh(positions, uvs, indices);
  }

  /** A sphere of the given radius, shared vertices, so its normals come out smooth. */
  static Mesh sphere(float radius, int rings, int segments) {
    int columns = segments + 1;
    float[] positions = new float[(rings + 1) * columns * 3];
    float[] uvs = new float[(rings + 1) * columns * 2];
    short[] indices = new short[rings * segments * 6];
    for (int r = 0; r <= rings; ++r) {
      double theta = Math.PI * r / rings;
      for (int s = 0; s < columns; ++s) {
        double phi = 2 * Math.PI * s / segments;
        int v = r * columns + s;
        positions[v * 3] = (float) (radius * Math.sin(theta) * Math.cos(phi));
        positions[v * 3 + 1] = (float) (radius * Math.cos(theta));
        positions[v * 3 + 2] = (float) (radius * Math.sin(theta) * Math.sin(phi));
        uvs[v * 2] = (float) s / segments;
        uvs[v * 2 + 1] = (float) r / rings;
      }
    }
    int at = 0;
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < segments; ++s) {
        short a = (short) (r * columns + s);
        short b = (short) (a + columns);
        short[] quad = {a, (short) (a + 1), b, b, (short) (a + 1), (short) (b + 1)};
        System.arraycopy(quad, 0, indices, at, 6);
        at += 6;
      }
    }
    return mesh(positions, uvs, indices);
  }

  static Material material(ShaderProgram shader, Texture texture, float r, float g, float b,
      float a) {
    Material material = new Material();
    material.setShader(shader);
    material.addTexture("u_Texture", texture);
    material.setDiffuse(r, g, b, a);
    material.setSpecular(0.4f, 0.4f, 0.4f, 1);
    material.setSpecularExponent(24);
    material.setTransparent(a < 1);
    return material;
  }

  static GeometryNode node(Mesh mesh, Material material, float x, float y, float z) {
    GeometryNode node = new GeometryNode();
    node.setMesh(mesh);
    node.setMaterial(material);
    node.getTransform().translate(x, y, z);
    return node;
  }

  /**
   * The main pass: first the dependency renderers fill the framebuffer, then this
   * renderer's own items go to the screen.
   */
  static final class MainRenderer implements GraphRenderer {
    private Camera mCamera;
    private final FrameBuffer mScreenTexture;
    private final Camera mScreenCamera;

    MainRenderer(Camera camera, FrameBuffer screenTexture, Camera screenCamera) {
      mCamera = camera;
      mScreenTexture = screenTexture;
      mScreenCamera = screenCamera;
    }

    @Override
    public Camera getCamera() {
      return mCamera;
    }

    @Override
    public void setCamera(Camera camera) {
      mCamera = camera;
    }

    @Override
    public int getTypeField() {
      return MAIN | OWNS_SUBTREE;
    }

    @Override
    public void preProcess(RenderContext context) {}

    @Override
    public void render(RenderContext context) {
      context.renderDependencies(mScreenCamera, mScreenTexture);
      context.render(0, context.getNumRenderItems());
    }

    @Override
    public void traverse(TraverseContext context) {
      context.traverse();
    }
  }

  /** The options and the numbers a run reports. */
  static final class Run {
    int width = 640;
    int height = 400;
    int frames = 10;
    File out = new File("docs/demo.png");
    double recordMicros;
    double replayMicros;
    int fountainSteps;
    int fountainLive;
    boolean fountainSteady;
    /** The ball's centre on screen, in pixels from the top left. */
    int pickX;
    int pickY;
    boolean pickedBall;
    Vector3 pickPoint = new Vector3();
  }

  /** Where a world point shows on the screen of the camera, in pixels from the top left. */
  static int[] screenPixel(Camera camera, int width, int height, float[] p) {
    Matrix4 pv = new Matrix4();
    camera.getProjectionViewMatrix(pv);
    float cx = pv.get(0, 0) * p[0] + pv.get(0, 1) * p[1] + pv.get(0, 2) * p[2] + pv.get(0, 3);
    float cy = pv.get(1, 0) * p[0] + pv.get(1, 1) * p[1] + pv.get(1, 2) * p[2] + pv.get(1, 3);
    float cw = pv.get(3, 0) * p[0] + pv.get(3, 1) * p[1] + pv.get(3, 2) * p[2] + pv.get(3, 3);
    int x = Math.round((cx / cw * 0.5f + 0.5f) * width);
    int y = height - 1 - Math.round((cy / cw * 0.5f + 0.5f) * height);
    return new int[] {x, y};
  }

  public static void main(String[] args) throws IOException {
    run(args);
  }

  /** Renders and writes the picture as the options say; answers what the run measured. */
  static Run run(String[] args) throws IOException {
    Run run = new Run();
    for (int i = 0; i + 1 < args.length; i += 2) {
      switch (args[i]) {
        case "--width": run.width = Integer.parseInt(args[i + 1]); break;
        case "--height": run.height = Integer.parseInt(args[i + 1]); break;
        case "--frames": run.frames = Math.max(1, Integer.parseInt(args[i + 1])); break;
        case "--out": run.out = new File(args[i + 1]); break;
        default: throw new IllegalArgumentException("unknown option " + args[i]);
      }
    }
    int[] argb = render(run);
    BufferedImage image = new BufferedImage(run.width, run.height, BufferedImage.TYPE_INT_ARGB);
    for (int y = 0; y < run.height; ++y) {
      // GL rows go bottom up.
      image.setRGB(0, run.height - 1 - y, run.width, 1, argb, y * run.width, run.width);
    }
    File parent = run.out.getAbsoluteFile().getParentFile();
    if (parent != null) {
      parent.mkdirs();
    }
    ImageIO.write(image, "png", run.out);
    System.out.println("wrote " + run.out.getAbsolutePath() + " (" + run.width + " x "
        + run.height + ")");
    System.out.printf("%d frames: record %.1f us, replay %.1f us per frame (mean after the"
        + " first)%n", run.frames, run.recordMicros, run.replayMicros);
    System.out.printf("pick at (%d, %d): %s, hit at (%.2f, %.2f, %.2f)%n", run.pickX, run.pickY,
        run.pickedBall ? "the ball" : "not the ball", run.pickPoint.x, run.pickPoint.y,
        run.pickPoint.z);
    System.out.printf("fountain: %d points live after %d steps (%s)%n", run.fountainLive,
        run.fountainSteps, run.fountainSteady ? "1000 from step 128 on" : "not steady");
    return run;
  }

  /** Builds the scene, renders run.frames frames and answers the last one's pixels. */
  static int[] render(Run run) {
    System.loadLibrary("tavrincore");
    GLES20QueuedRenderBackend backend = new GLES20QueuedRenderBackend();
    try (HostGLThread gl = new HostGLThread(backend, run.width, run.height)) {
      if (!gl.isAvailable()) {
        throw new IllegalStateException("no headless GL context: " + gl.getError());
      }
      ShaderProgram shader = new ShaderProgram();
      shader.setVertexSource(VERTEX);
      shader.setFragmentSource(FRAGMENT);

      // The whole scene shares one light and one render state.
      SceneNode root = new SceneNode();
      RenderState state = root.getRenderState();
      state.setDefaults();
      state.setDepthTestEnabled(true);
      state.setCullFaceEnabled(true);
      state.setClearColor(0.07f, 0.09f, 0.13f, 1);
      Light light = new Light();
      light.setType(Light.TYPE_POSITIONED);
      light.setAmbient(0.25f, 0.25f, 0.3f, 1);
      light.setDiffuse(0.9f, 0.85f, 0.8f, 1);
      light.setSpecular(1, 1, 1, 1);
      LightSource lamp = new LightSource().setLight(light);
      lamp.getTransform().translate(3, 5, 4);
      root.addChild(lamp);
      root.setLight(lamp, true);

      Camera camera = mainCamera(run.width, run.height);

      // The screen in the back shows what a second camera sees of a small scene.
      int side = 256;
      Texture screenPixels = texture(side, false, GL_LINEAR);
      FrameBuffer screen = new FrameBuffer(side, side)
          .addColorBuffer(screenPixels)
          .setDepthBuffer(new RenderBuffer(side, side, GL_DEPTH_COMPONENT16));
      screen.create(backend);
      Camera screenCamera = new Camera();
      screenCamera.setPerspectiveProjection(0.1f, 20, 45);
      screenCamera.setViewPort(side, side);
      screenCamera.setLookAt(2.5f, 2, 3, 0, 0, 0, 0, 1, 0);

      Texture checker = texture(64, true, GL_NEAREST);
      RendererNode mainNode = new RendererNode();
      mainNode.setRenderer(new MainRenderer(camera, screen, screenCamera));
      root.addChild(mainNode);
      GeometryNode floor = node(box(3, 0.05f, 2), material(shader, checker, 1, 1, 1, 1),
          0, -0.55f, 0);
      GeometryNode cube = node(box(0.5f, 0.5f, 0.5f),
          material(shader, checker, 0.8f, 0.9f, 1, 1), -1.2f, 0, 0.3f);
      GeometryNode ball = node(sphere(0.6f, 16, 24),
          material(shader, checker, 1, 0.35f, 0.3f, 0.55f), BALL[0], BALL[1], BALL[2]);
      RenderState blend = ball.getRenderState();
      blend.setBlendEnabled(true);
      blend.setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      GeometryNode panel = node(box(1.2f, 1.2f, 0.02f),
          material(shader, screenPixels, 1, 1, 1, 1), PANEL[0], PANEL[1], PANEL[2]);
      // The solid things, under one node that picking searches (the fountain is never
      // culled, so its box holds every ray's origin).
      SceneNode props = new SceneNode();
      props.addChild(floor).addChild(cube).addChild(ball).addChild(panel);
      mainNode.addChild(props);

      // What the framebuffer shows: its own renderer and subtree, rendered on demand.
      RendererNode screenNode = new RendererNode();
      DefaultRenderer screenRenderer = new DefaultRenderer();
      screenRenderer.setCamera(screenCamera);
      screenNode.setRenderer(screenRenderer);
      screenNode.getRenderState().setClearColor(0.2f, 0.35f, 0.3f, 1);
      GeometryNode spinner = node(box(0.7f, 0.7f, 0.7f),
          material(shader, checker, 1, 0.9f, 0.5f, 1), 0, 0, 0);
      screenNode.addChild(spinner);
      mainNode.addChild(screenNode);

      // The fountain has been running for a while when the first frame is drawn; it then
      // takes one step per frame.
      Fountain fountain = new Fountain(2.3f, -0.5f, 0.9f);
      mainNode.addChild(fountain.getNode());
      while (fountain.getSteps() < FOUNTAIN_WARMUP) {
        fountain.step();
      }

      RenderManager manager = new RenderManager();
      List<Long> record = new ArrayList<>();
      List<Long> replay = new ArrayList<>();
      for (int frame = 0; frame < run.frames; ++frame) {
        spinner.getTransform().setIdentity();
        spinner.getTransform().rotate(20 + frame * 3, 0.3f, 1, 0.2f);
        fountain.step();
        long start = System.nanoTime();
        // Frame scheduling is the application's: each target to be redrawn is marked.
        screen.setDirty(true);
        gl.recordFrame(() -> {
          manager.traverse(root);
          manager.render(backend, backend.getDefaultRenderTarget());
        });
        long recorded = System.nanoTime();
        gl.runFrame();
        long replayed = System.nanoTime();
        if (gl.getLastFrameError() != 0) {
          throw new IllegalStateException("GL error " + gl.getLastFrameError());
        }
        record.add(recorded - start);
        replay.add(replayed - recorded);
      }
      run.recordMicros = meanMicros(record);
      run.replayMicros = meanMicros(replay);
      run.fountainSteps = fountain.getSteps();
      run.fountainLive = fountain.getLive();
      run.fountainSteady = fountain.isSteady();

      // A tap on the ball's centre: the ray through that pixel meets its triangles.
      int[] tap = screenPixel(camera, run.width, run.height, BALL);
      run.pickX = tap[0];
      run.pickY = tap[1];
      run.pickedBall = camera.hitTestScreen(tap[0], tap[1], props, run.pickPoint) == ball;
      return gl.readPixels();
    }
  }

  static double meanMicros(List<Long> nanos) {
    int from = nanos.size() > 1 ? 1 : 0;  // the first frame creates every GL object
    long sum = 0;
    for (int i = from; i < nanos.size(); ++i) {
      sum += nanos.get(i);
    }
    return sum / 1000.0 / (nanos.size() - from);
  }
}
