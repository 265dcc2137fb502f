/*
 * Drives whole frames through the queued GLES20 backend and checks the pixels and GL calls they
 * produce. A Scene builds a root with one renderer node, an orthographic camera over a 64x64
 * viewport, one shared indexed quad and a flat-colour shader. Tests place quads with materials,
 * record a frame on the test thread (traverse, render, frameCompleted), replay it on the GL thread
 * with runFrame, then read pixels back. The cases cover culling and draw counts, call counts over
 * steady frames, a dependency renderer filling a framebuffer on one or two threads, purged draws,
 * and rebuilding after a lost context.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

#include "../backend/GLThread.h"
#include "EmbeddedJvm.h"
#include "GLRecorder.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "render/graph/DefaultRenderer.h"
#include "render/graph/RenderContext.h"
#include "render/graph/RenderManager.h"
#include "render/graph/RendererNode.h"
#include "render/graph/TraverseContext.h"
#include "resources/CustomUniform.h"
#include "resources/FrameBuffer.h"
#include "resources/Material.h"
#include "resources/RenderBuffer.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "resources/TextureData.h"
#include "resources/TextureLoader.h"
#include "scene/GeometryNode.h"

// Whole frames: the render manager records into the GL backend on this
// thread, a GL thread replays them on the headless context.
namespace {

using Backend = GLES20QueuedRenderBackend;
using tavrintest::expectColour;
using tavrintest::GLThread;
using tavrintest::Pixel;

// Passes the texture coordinate through as v_uv and places the vertex with u_MVPMatrix.
const char* kVertex =
    "attribute vec3 a_Position;\n"
    "attribute vec2 a_TexCoord0;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = a_TexCoord0; gl_Position = u_MVPMatrix * vec4(a_Position, 1.0); }\n";
// step(-1.0, v_uv.x) is 1 for any x at or above -1, which holds for the quad's 0..1 coordinates,
// so the output is u_Color unchanged.
const char* kColour =
    "precision mediump float;\n"
    "uniform vec4 u_Color;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = u_Color * step(-1.0, v_uv.x); }\n";
// Samples u_Texture across the quad's 0..1 coordinates, so the whole texture is stretched over the
// quad.
const char* kTextured =
    "precision mediump float;\n"
    "uniform sampler2D u_Texture;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = texture2D(u_Texture, v_uv); }\n";

// A framebuffer's colour storage, or four texels; counts its uploads.
class Storage : public TextureData {
 public:
  // With texels false, a load only reserves storage with loadNullData, as a framebuffer attachment
  // needs; with true, it uploads the 16-byte table as four RGBA texels.
  explicit Storage(bool texels = false) : mTexels(texels) {}
  const JAccess* getClassAccess() const override { return nullptr; }
  jobject getJavaImplLocal() const override { return nullptr; }  // native only
  // Every load counts in mCalls, which lets a test see whether the texture was uploaded again, as
  // after a lost context.
  void loadTextureData(TextureLoader& loader) override {
    ++mCalls;
    const unsigned char rgba[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                    0,   0, 255, 255, 255, 255, 255, 255};
    if (mTexels) {
      loader.loadData(0, 0, rgba, 16);
    } else {
      loader.loadNullData(0, 0);
    }
  }
  bool mTexels;
  // Number of loadTextureData calls so far.
  int mCalls = 0;
};

// Owns the GL thread and the backend: the surface is created on the GL thread before anything is
// recorded, and the backend is destroyed there again in the destructor.
struct Scene {
  Scene() {
    tavrintest::jvmEnv();
    gl.call([this] { backend->onSurfaceCreated(); });
    // Together with the 64x64 viewport, x and y in [-1, 1] map onto pixels 0..64, so x = 0 falls
    // on pixel 32 and a quad at x = 0 covers pixels 16..48.
    camera->setOrthoProjection(0, 10, -1, 1, -1, 1);
    camera->setViewPort(64, 64);
    renderer->setCamera(camera);
    top->setRenderer(renderer.get());
    root->addChild(top);
    RenderState& state = *root->getRenderState();
    state.setDefaults();
    state.setDepthTestEnabled(true);
    // Blue is what every pixel outside the quads reads back.
    state.setClearColor(0, 0, 1, 1);
    // One shared quad: position and texture coordinate in one buffer, indexed.
    const float vertices[] = {-0.5f, -0.5f, 0, 0, 0, 0.5f,  -0.5f, 0, 1, 0,
                              0.5f,  0.5f,  0, 1, 1, -0.5f, 0.5f,  0, 0, 1};
    // Two triangles, 0-1-2 and 0-2-3, cover the square; the index buffer is the second GL buffer
    // the mesh creates.
    const short indices[] = {0, 1, 2, 0, 2, 3};
    SmartPointer<VertexBuffer> data = new VertexBuffer();
    // 20 floats: four vertices of five floats each (three of position, two of texture coordinate),
    // a stride of 20 bytes.
    data->init(vertices, 20);
    quad->setVertexData(0, data);
    quad->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
    // The texture coordinate starts after three position floats, at byte 12.
    quad->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 12);
    SmartPointer<VertexBuffer> index = new VertexBuffer();
    index->init(indices, 6);
    quad->setIndices(index);
    quad->setMeshType(GL_TRIANGLES);
    // The box comes from the vertices and spans -0.5..0.5 in x and y around each node's
    // translation.
    quad->calculateAABB();
    colour->setVertexSource(kVertex);
    colour->setFragmentSource(kColour);
  }
  ~Scene() {
    gl.call([this] { backend->destroy(); });
  }

  // A flat-colour material on the shared shader; any alpha below 1 marks it transparent.
  SmartPointer<Material> material(float r, float g, float b, float a) {
    SmartPointer<Material> m = new Material();
    m->setShader(colour);
    m->setTransparent(a < 1);
    const float rgba[] = {r, g, b, a};
    m->getCustomUniforms()
        .getCustomUniform("u_Color", true)
        ->setValue(CustomUniform::TYPE_VECTOR4, rgba);
    return m;
  }
  // An opaque material that shows texture.
  SmartPointer<Material> showing(const SmartPointer<Texture>& texture) {
    SmartPointer<ShaderProgram> textured = new ShaderProgram();
    textured->setVertexSource(kVertex);
    textured->setFragmentSource(kTextured);
    SmartPointer<Material> m = new Material();
    m->setShader(textured);
    m->setTransparent(false);
    m->addTexture("u_Texture", texture);
    return m;
  }
  // Puts a quad of the shared mesh under parent, moved by x and z only; x = 0 and z = -5 centres
  // it in view.
  SmartPointer<GeometryNode> add(const SmartPointer<SceneNode>& parent,
                                 const SmartPointer<Material>& m, float x, float z) {
    SmartPointer<GeometryNode> node = new GeometryNode();
    node->setMesh(quad);
    node->setMaterial(m);
    node->getTransform()->translate(x, 0, z);
    parent->addChild(node);
    return node;
  }
  // The application's frame loop: mark the window dirty, traverse, render, end.
  void record() {
    backend->getDefaultRenderTarget()->setDirty(true);
    manager->traverse(root.get());
    manager->render(backend.get(), backend->getDefaultRenderTarget());
    // Closes the recorded frame so that runFrame on the GL thread has it to replay.
    backend->frameCompleted();
  }
  void replay() {
    gl.call([this] {
      backend->runFrame();
      // Every replayed frame must leave no GL error behind.
      EXPECT_EQ(gl::system().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
  }
  void frame() {
    record();
    replay();
  }
  // Reads the window's pixel (x, y) on the GL thread.
  Pixel pixel(int x, int y) {
    Pixel p{};
    gl.call([&] {
      // Binding framebuffer 0 directly bypasses the backend's state tracking.
      gl::system().glBindFramebuffer(GL_FRAMEBUFFER, 0);
      p = tavrintest::readPixel(x, y);
    });
    // The executor's cached framebuffer binding is now stale, so it is set to UNKNOWN and the next
    // frame binds its target again instead of assuming it is still bound.
    backend->getExecutor().getState().mFrameBuffer = GLES20State::UNKNOWN;
    return p;
  }

  // Declared first, so the GL thread exists before the backend is made and is destroyed after
  // every other member.
  GLThread gl;
  SmartPointer<Backend> backend = new Backend();
  SmartPointer<RenderManager> manager = new RenderManager();
  SmartPointer<SceneNode> root = new SceneNode();
  SmartPointer<RendererNode> top = new RendererNode();
  SmartPointer<DefaultRenderer> renderer = new DefaultRenderer();
  SmartPointer<Camera> camera = new Camera();
  SmartPointer<Mesh> quad = new Mesh();
  SmartPointer<ShaderProgram> colour = new ShaderProgram();
};

// The quad at x = 0 covers pixels 16..48, so (32, 32) is red and (4, 4) shows the blue clear; the
// quad at x = 5 lies past x = 1, so only one draw call is counted.
TEST(Frame, CulledQuadsAndCountedCalls) {
  Scene s;
  TAVRIN_REQUIRE_GL_THREAD(s.gl);
  SmartPointer<Material> red = s.material(1, 0, 0, 1);
  s.add(s.top, red, 0, -5);
  s.add(s.top, red, 5, -5);  // outside the view
  s.frame();
  expectColour(s.pixel(32, 32), 255, 0, 0);
  expectColour(s.pixel(4, 4), 0, 0, 255);
  EXPECT_EQ(s.backend->getNumDrawCallsLastFrame(), 1);
}

TEST(Frame, SteadyFramesMakeOnlyTheCallsThatChange) {
  Scene s;
  TAVRIN_REQUIRE_GL_THREAD(s.gl);
  SmartPointer<Material> yellow = s.material(1, 1, 0, 1);
  // Four quads centred at x = -0.6, -0.2, 0.2 and 0.6, all sharing one mesh, shader and material.
  for (int i = 0; i < 4; ++i) s.add(s.top, yellow, -0.6f + 0.4f * static_cast<float>(i), -5);
  std::vector<size_t> calls, buffers, programs;
  for (int frame = 1; frame <= 4; ++frame) {
    s.record();
    s.gl.call([&] {
      // Counts the GL calls that this runFrame makes on the GL thread.
      tavrintest::GLRecorder recorder;
      s.backend->runFrame();
      calls.push_back(recorder.count());
      buffers.push_back(recorder.count("glGenBuffers"));
      programs.push_back(recorder.count("glCreateProgram"));
      if (frame == 2 || frame == 3) {
        EXPECT_EQ(recorder.count("glClear"), 1u) << recorder.describe();
        EXPECT_EQ(recorder.count("glUniformMatrix4fv"), 4u) << recorder.describe();
        EXPECT_EQ(recorder.count("glVertexAttribPointer"), 8u) << recorder.describe();
        EXPECT_EQ(recorder.count("glDrawElements"), 4u) << recorder.describe();
      }
    });
  }
  // The first frame creates the vertex and index buffers and one program, once for all four quads.
  EXPECT_EQ(buffers[0], 2u);
  EXPECT_EQ(programs[0], 1u);
  // 17 = 1 clear + 4 matrices + 8 attribute pointers (two per quad) + 4 draws, so a steady frame
  // binds no program or buffer and sets no colour again.
  EXPECT_EQ(calls[1], 17u);
  EXPECT_EQ(calls[2], 17u);
  EXPECT_EQ(calls[3], 0u);  // the static frame is skipped
}

// A main renderer that first has its dependency renderers fill a framebuffer,
// then draws its own items and, once more, one node of the dependency's scene.
class MainRenderer : public GraphRenderer {
 public:
  const JAccess* getClassAccess() const override { return nullptr; }
  jobject getJavaImplLocal() const override { return nullptr; }  // native only
  void traverse(TraverseContext& context) override { context.traverse(); }
  void preProcess(RenderContext&) override {}
  void render(RenderContext& context) override {
    // The dependency renderers draw first, with the main camera, into mTarget, so the
    // framebuffer's texture is filled before the textured quad samples it.
    context.renderDependencies(context.getCamera(), mTarget.get());
    context.render(0, context.getNumRenderItems());
    // Draws the dependency's node a second time, now with the main camera onto the main render
    // target.
    context.render(mAgain.get(), context.getCamera(), context.getRenderTarget());
  }
  // MAIN | OWNS_SUBTREE is the type this renderer reports to the render manager.
  int getTypeField() const override { return MAIN | OWNS_SUBTREE; }
  SmartPointer<Camera> getCamera() const override { return mCamera; }
  void setCamera(const SmartPointer<Camera>& camera) override { mCamera = camera; }
  SmartPointer<Camera> mCamera;
  SmartPointer<FrameBuffer> mTarget;
  SmartPointer<GeometryNode> mAgain;
};

TEST(Frame, OneNodeInAFramebufferAndOnScreenThreads) {
  for (bool oneThread : {true, false}) {
    Scene s;
    TAVRIN_REQUIRE_GL_THREAD(s.gl);
    SmartPointer<Texture> texture = new Texture();
    // Same 64x64 size as the window, so the framebuffer holds the same view pixel for pixel;
    // nearest filtering keeps sampled colours exact.
    texture->setDimens(64, 64, true);
    texture->setMinFilter(GL_NEAREST);
    texture->setMagFilter(GL_NEAREST);
    texture->setData(new Storage());
    SmartPointer<FrameBuffer> target = new FrameBuffer();
    target->setWidth(64);
    target->setHeight(64);
    target->addColorBuffer(texture);
    // Created through the backend before any frame is recorded.
    target->create(s.backend.get());

    SmartPointer<MainRenderer> main = new MainRenderer();
    main->setCamera(s.camera);
    main->mTarget = target;
    // Replaces the scene's default renderer on the top node.
    s.top->setRenderer(main.get());
    // The dependency: a default renderer over a green quad on the left.
    SmartPointer<RendererNode> below = new RendererNode();
    below->setRenderer(new DefaultRenderer());
    s.top->addChild(below);
    main->mAgain = s.add(below, s.material(0, 1, 0, 1), -0.5f, -5);
    // On the right the main pass shows the framebuffer's texture.
    s.add(s.top, s.showing(texture), 0.5f, -5);

    // The framebuffer is marked dirty alongside the window before each recording.
    auto record = [&] {
      target->setDirty(true);
      s.record();
    };
    if (oneThread) {
      // One thread: recording and replay run in turn inside a single call on the GL thread.
      s.gl.call([&] {
        record();
        s.backend->runFrame();
      });
    } else {
      // The GL thread replays while the frame is recorded: the node's second
      // draw waits for its first.
      std::future<void> replayed = s.gl.post([&] { s.backend->runFrame(); });
      record();
      replayed.get();
    }
    SCOPED_TRACE(oneThread ? "one thread" : "two threads");
    // Left: the green quad drawn on screen; right: the framebuffer's copy of
    // the same view, whose left half holds the quad again.
    expectColour(s.pixel(24, 32), 0, 255, 0);
    // Screen x 40 is a quarter of the way across the textured quad (pixels 32..64), so it samples
    // framebuffer x 16, inside the green quad there.
    expectColour(s.pixel(40, 32), 0, 255, 0);
    // Screen x 56 samples framebuffer x 48, past the green quad's right edge at 32.
    expectColour(s.pixel(56, 32), 0, 0, 255);  // the framebuffer's right half: cleared blue
    // y = 60 lies above every quad (they cover 16..48 in y), so the window's clear shows.
    expectColour(s.pixel(32, 60), 0, 0, 255);
  }
}

TEST(Frame, PurgedDrawsKeepClearsAndCreationsInOrder) {
  Scene s;
  TAVRIN_REQUIRE_GL_THREAD(s.gl);
  SmartPointer<GeometryNode> node = s.add(s.top, s.material(1, 0, 0, 1), 0, -5);
  // Recorded while the GL thread is away: a draw between a clear and a program creation.
  s.backend->beginFrame(nullptr);
  // Clears the window to green.
  s.backend->clearRenderTarget(nullptr, GL_COLOR_BUFFER_BIT, 0, 1, 0, 1, 0, 1);
  s.manager->traverse(s.root.get());
  s.manager->render(s.backend.get(), s.backend->getDefaultRenderTarget());
  // The node's cached draw record; ASSERT_TRUE stops the test if render recorded none.
  SmartPointer<Draw> record = static_cast<Draw*>(node->getDrawCache().mRecord.get());
  ASSERT_TRUE(record);
  EXPECT_GT(record->getPending(), 0);
  // Drops the pending draws while leaving the clear and the program creation queued.
  s.backend->purgeDraws();
  EXPECT_EQ(record->getPending(), 0);
  s.backend->frameCompleted();
  s.gl.call([&] {
    tavrintest::GLRecorder recorder;
    s.backend->runFrame();
    EXPECT_EQ(recorder.count("glDrawElements"), 0u);
    // The program is still created even though no draw uses it.
    EXPECT_EQ(recorder.count("glCreateProgram"), 1u);
  });
  expectColour(s.pixel(32, 32), 0, 255, 0);  // the clear ran, the draw did not
}

TEST(Frame, ALostContextGivesTheSamePicture) {
  Scene s;
  TAVRIN_REQUIRE_GL_THREAD(s.gl);
  // An opaque red quad at z = -5 and a half-transparent green one nearer, at z = -2.
  s.add(s.top, s.material(1, 0, 0, 1), 0, -5);
  s.add(s.top, s.material(0, 1, 0, 0.5f), 0.3f, -2);
  SmartPointer<Texture> texture = new Texture();
  texture->setDimens(2, 2, true);
  texture->setMinFilter(GL_NEAREST);
  texture->setMagFilter(GL_NEAREST);
  SmartPointer<Storage> texels = new Storage(true);
  texture->setData(texels);
  // A textured quad behind both at z = -6, showing the 2x2 uploaded texels.
  s.add(s.top, s.showing(texture), -0.5f, -6);
  s.frame();
  EXPECT_EQ(texels->mCalls, 1);
  // 64 x 64 pixels of 4 bytes each: the whole window.
  std::vector<unsigned char> before(64 * 64 * 4), after(64 * 64 * 4);
  s.gl.call(
      [&] { gl::system().glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, before.data()); });
  s.gl.loseContext(*s.backend);
  // The scene has not changed, so without this call the frame would not be recorded again.
  s.manager->setFrameDirty();  // the static frame would be skipped
  s.record();
  s.gl.call([&] {
    tavrintest::GLRecorder recorder;
    s.backend->runFrame();
    // After the loss everything is remade: two buffers for the shared quad, two programs (flat
    // colour and textured), and one texture; no framebuffer is in use.
    EXPECT_EQ(recorder.count("glGenBuffers"), 2u);
    EXPECT_EQ(recorder.count("glCreateProgram"), 2u);
    EXPECT_EQ(recorder.count("glGenTextures"), 1u);
    EXPECT_EQ(recorder.count("glGenFramebuffers"), 0u);
    EXPECT_EQ(gl::system().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl::system().glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
  });
  EXPECT_EQ(before, after);
  // The texels are uploaded a second time, into the new context.
  EXPECT_EQ(texels->mCalls, 2);
}

}  // namespace
