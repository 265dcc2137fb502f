#pragma once

// Scenes for the render graph tests: a camera that sees x, y in [-1, 1] and
// z in [-10, 0], unit quads (their mesh has a box, no vertices), and renderers
// whose phases are test lambdas.

#include <functional>
#include <string>

#include "RecordingBackend.h"
#include "math/AABB.h"
#include "render/Camera.h"
#include "render/graph/DefaultRenderer.h"
#include "render/graph/GraphRenderer.h"
#include "render/graph/RenderContext.h"
#include "render/graph/RenderManager.h"
#include "render/graph/RendererNode.h"
#include "render/graph/TraverseContext.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/ShaderProgram.h"
#include "scene/GeometryNode.h"

namespace graphtest {

inline SmartPointer<Camera> makeCamera() {
  SmartPointer<Camera> camera = new Camera();
  camera->setOrthoProjection(0, 10, -1, 1, -1, 1);
  return camera;
}

inline SmartPointer<Mesh> quadMesh() {
  SmartPointer<Mesh> mesh = new Mesh();
  mesh->setBoundingVolume(new AABB(Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0)));
  return mesh;
}

inline SmartPointer<Material> material(bool transparent) {
  SmartPointer<Material> m = new Material();
  m->setShader(new ShaderProgram());
  m->setTransparent(transparent);
  return m;
}

// A named quad at (x, y, z) under parent.
inline SmartPointer<GeometryNode> addQuad(SceneNode* parent, const std::string& name, float x,
                                          float y, float z,
                                          const SmartPointer<Mesh>& mesh = nullptr,
                                          const SmartPointer<Material>& mat = nullptr) {
  SmartPointer<GeometryNode> node = new GeometryNode();
  node->setName(name);
  node->setMesh(mesh ? mesh : quadMesh());
  node->setMaterial(mat ? mat : material(false));
  node->getTransform()->translate(x, y, z);
  parent->addChild(node);
  return node;
}

// A root with default state and one renderer node with a camera'd DefaultRenderer.
struct Scene {
  SmartPointer<SceneNode> root = new SceneNode();
  SmartPointer<RendererNode> host = new RendererNode();
  SmartPointer<DefaultRenderer> renderer = new DefaultRenderer();
  SmartPointer<Camera> camera = makeCamera();

  explicit Scene(bool defaults = true) {
    if (defaults) root->getRenderState()->setDefaults();
    renderer->setCamera(camera);
    host->setRenderer(renderer);
    root->addChild(host);
  }
};

// A renderer whose render phase is a test's lambda.
class LambdaRenderer : public GraphRenderer {
 public:
  const JAccess* getClassAccess() const override { return nullptr; }
  void traverse(TraverseContext& context) override { context.traverse(); }
  void preProcess(RenderContext&) override {}
  void render(RenderContext& context) override {
    ++mRenders;
    if (mRender) mRender(context);
  }
  int getTypeField() const override { return mType; }
  SmartPointer<Camera> getCamera() const override { return mCamera; }
  void setCamera(const SmartPointer<Camera>& camera) override { mCamera = camera; }

  std::function<void(RenderContext&)> mRender;
  int mType = GraphRenderer::MAIN;
  int mRenders = 0;
  SmartPointer<Camera> mCamera;
};

inline int count(const tavrintest::RecordingBackend& backend, const std::string& prefix) {
  return static_cast<int>(backend.callsStartingWith(prefix).size());
}

}  // namespace graphtest
