#pragma once

#include "render/Camera.h"
#include "render/graph/GraphRenderer.h"
#include "runtime/JAccess.h"

// The standard renderer: collects its subtree with the manager's traverser,
// renders its dependencies into its target, then its items; a target nothing
// was drawn into is still cleared.
class DefaultRenderer : public GraphRenderer {
  TAVRIN_NATIVE_CLASS(DefaultRenderer)

  DefaultRenderer() = default;

  void traverse(TraverseContext& context) override;
  void preProcess(RenderContext&) override {}
  void render(RenderContext& context) override;
  // Owns its subtree; a dependency renderer.
  int getTypeField() const override { return OWNS_SUBTREE | DEPENDENCY; }
  SmartPointer<Camera> getCamera() const override { return mCamera; }
  void setCamera(const SmartPointer<Camera>& camera) override { mCamera = camera; }

 private:
  SmartPointer<Camera> mCamera;
};
