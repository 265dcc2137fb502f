#pragma once

#include "render/graph/GraphRenderer.h"
#include "runtime/JAccess.h"
#include "scene/SceneNode.h"

// The scene node that hosts a renderer, and through it the camera, for the
// subtree below it.
class RendererNode : public SceneNode {
  TAVRIN_NATIVE_CLASS(RendererNode)

  RendererNode() = default;
  ~RendererNode() override;

  int getNodeType() const override { return NODE_RENDERER; }
  // Null clears the renderer; either way RENDERER_CHANGED is sent, which
  // makes the render manager rebuild its renderer tree.
  void setRenderer(const SmartPointer<GraphRenderer>& renderer);
  const SmartPointer<GraphRenderer>& getRenderer() const { return mRenderer; }
  // The renderer's camera; null without a renderer or camera.
  SmartPointer<Camera> getCamera() const;

 protected:
  SmartPointer<Camera> getHostedCamera() const override { return getCamera(); }

 private:
  SmartPointer<GraphRenderer> mRenderer;
};
