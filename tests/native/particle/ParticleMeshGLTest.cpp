/*
 * Draws a ParticleMesh as 4-pixel points through a queued GLES2 backend on a headless GL thread,
 * then reads pixels back to see which particles were drawn. Scene links a root node to a
 * RendererNode with an orthographic DefaultRenderer, and under it a GeometryNode holding the mesh
 * and a shader that passes the colour through. add writes one particle, frame records the graph
 * and replays it on the GL thread, and pixel reads the default framebuffer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../backend/GLThread.h"
#include "EmbeddedJvm.h"
#include "particle/ParticleMesh.h"
#include "render/Camera.h"
#include "render/graph/DefaultRenderer.h"
#include "render/graph/RenderManager.h"
#include "render/graph/RendererNode.h"
#include "resources/Material.h"
#include "resources/ShaderProgram.h"
#include "scene/GeometryNode.h"

// Particles drawn as points through the GL backend on the headless context.
namespace {

using Backend = GLES20QueuedRenderBackend;
using tavrintest::Pixel;

const char* kVertex =
    "attribute vec3 a_Position;\n"
    "attribute vec4 a_Color;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "varying vec4 v_colour;\n"
    "void main() {\n"
    "  v_colour = a_Color;\n"
    "  gl_PointSize = 4.0;\n"
    "  gl_Position = u_MVPMatrix * vec4(a_Position, 1.0);\n"
    "}\n";
const char* kFragment =
    "precision mediump float;\n"
    "varying vec4 v_colour;\n"
    "void main() { gl_FragColor = v_colour; }\n";

struct Scene {
  explicit Scene(int capacity) {
    tavrintest::jvmEnv();  // the blocks are direct Java buffers
    gl.call([this] { backend->onSurfaceCreated(); });
    // The tests rely on this view spreading x and y of -1..1 over the 64-pixel viewport: (0,0)
    // lands on pixel (32,32), (0.5,0.5) on (48,48) and (-0.5,0.5) on (16,48).
    camera->setOrthoProjection(0, 10, -1, 1, -1, 1);
    camera->setViewPort(64, 64);
    renderer->setCamera(camera);
    top->setRenderer(renderer.get());
    root->addChild(top);
    root->getRenderState()->setDefaults();
    // Any pixel with no particle reads (0,0,255), as checked at (8,8).
    root->getRenderState()->setClearColor(0, 0, 1, 1);
    mesh->init(capacity);
    // true makes colour a vertex attribute of 16 bytes per particle, which feeds the shader's
    // a_Color.
    mesh->addParticleData(ParticleMesh::COLOR, true);
    SmartPointer<ShaderProgram> shader = new ShaderProgram();
    shader->setVertexSource(kVertex);
    shader->setFragmentSource(kFragment);
    SmartPointer<Material> material = new Material();
    material->setShader(shader);
    node->setMesh(mesh);
    node->setMaterial(material);
    top->addChild(node);
  }
  ~Scene() {
    gl.call([this] { backend->destroy(); });
  }
  // Places the particle at z -5 and writes its RGBA into floats index × 4 onward of the colour
  // block; it marks nothing dirty, so callers call the dirty setters before frame.
  void add(float x, float y, float r, float g, float b) {
    const int index = mesh->addParticle(Vector3(x, y, -5));
    NativeBuffer* colours = mesh->getParticleData(ParticleMesh::COLOR);
    const float rgba[] = {r, g, b, 1};
    std::memcpy(static_cast<float*>(colours->lockPtr()) + index * 4, rgba, sizeof rgba);
    colours->unlockPtr();
  }
  // Marking the default target dirty makes the render clear and redraw; render only records
  // commands, frameCompleted closes the frame, and runFrame replays it on the GL thread, where any
  // GL error fails the test.
  void frame() {
    backend->getDefaultRenderTarget()->setDirty(true);
    manager->traverse(root.get());
    manager->render(backend.get(), backend->getDefaultRenderTarget());
    backend->frameCompleted();
    gl.call([this] {
      backend->runFrame();
      EXPECT_EQ(gl::system().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
  }
  Pixel pixel(int x, int y) {
    Pixel p{};
    gl.call([&] {
      gl::system().glBindFramebuffer(GL_FRAMEBUFFER, 0);
      p = tavrintest::readPixel(x, y);
    });
    // The bind above went past the backend, so its cached binding is set to UNKNOWN and the next
    // frame binds again instead of trusting a stale value.
    backend->getExecutor().getState().mFrameBuffer = GLES20State::UNKNOWN;
    return p;
  }

  tavrintest::GLThread gl;
  SmartPointer<Backend> backend = new Backend();
  SmartPointer<RenderManager> manager = new RenderManager();
  SmartPointer<SceneNode> root = new SceneNode();
  SmartPointer<RendererNode> top = new RendererNode();
  SmartPointer<DefaultRenderer> renderer = new DefaultRenderer();
  SmartPointer<Camera> camera = new Camera();
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  SmartPointer<GeometryNode> node = new GeometryNode();
};

void expectPixel(const Pixel& p, int r, int g, int b, int a = 255) {
  EXPECT_EQ(p.r, r);
  EXPECT_EQ(p.g, g);
  EXPECT_EQ(p.b, b);
  EXPECT_EQ(p.a, a);
}

TEST(ParticleMeshGL, PointsFollowRemovalAndGrowth) {
  Scene s(3);
  TAVRIN_REQUIRE_GL(s.gl);
  s.add(0, 0, 1, 0, 0);
  s.add(0.5f, 0.5f, 0, 1, 0);
  s.add(-0.5f, 0.5f, 1, 1, 1);
  s.mesh->setParticleDataDirty(ParticleMesh::COLOR);
  s.mesh->setPositionDataDirty();
  s.frame();
  expectPixel(s.pixel(32, 32), 255, 0, 0);
  expectPixel(s.pixel(48, 48), 0, 255, 0);
  expectPixel(s.pixel(16, 48), 255, 255, 255);
  expectPixel(s.pixel(8, 8), 0, 0, 255);

  // Removing index 0 swaps the last particle, white, into slot 0 and leaves two to draw, so red at
  // the centre is gone.
  EXPECT_TRUE(s.mesh->removeParticle(0));
  s.mesh->setParticleDataDirty(ParticleMesh::COLOR);
  s.mesh->setPositionDataDirty();
  s.frame();
  expectPixel(s.pixel(32, 32), 0, 0, 255);
  expectPixel(s.pixel(16, 48), 255, 255, 255);
  expectPixel(s.pixel(48, 48), 0, 255, 0);

  // A colour block too short for the particles drawn: the draw is refused.
  s.mesh->getParticleData(ParticleMesh::COLOR)->realloc(20);
  // Two particles need 2 × 16 = 32 colour bytes, and 20 hold only one record.
  s.mesh->setParticleDataDirty(ParticleMesh::COLOR);
  s.frame();
  expectPixel(s.pixel(16, 48), 0, 0, 255);
  expectPixel(s.pixel(48, 48), 0, 0, 255);
}

TEST(ParticleMeshGL, GrowthUploadsWithoutADirtyCall) {
  Scene s(2);
  TAVRIN_REQUIRE_GL(s.gl);
  s.add(0, 0, 1, 0, 0);
  s.add(0.5f, 0.5f, 0, 1, 0);
  s.mesh->setParticleDataDirty(ParticleMesh::COLOR);
  s.mesh->setPositionDataDirty();
  s.frame();
  expectPixel(s.pixel(32, 32), 255, 0, 0);
  // Capacity 2 grows to 3, and growth marks every vertex buffer for upload, so the next frame
  // sends the new data without a dirty call.
  EXPECT_EQ(s.mesh->addParticle(Vector3(0, -0.5f, -5)), 2);
  EXPECT_EQ(s.mesh->getNumAllocatedParticles(), 3);
  s.frame();
  // The third particle's colour was never written, and it is expected as 0,0,0,0 over the blue
  // clear.
  expectPixel(s.pixel(32, 16), 0, 0, 0, 0);
  expectPixel(s.pixel(32, 32), 255, 0, 0);
  expectPixel(s.pixel(48, 48), 0, 255, 0);
}

}  // namespace
