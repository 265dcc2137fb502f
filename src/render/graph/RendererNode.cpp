/*
 * Keeps a node's renderer, sends RENDERER_CHANGED on every set, and reads the camera through the
 * renderer.
 */
#include "render/graph/RendererNode.h"

#include "render/Camera.h"

RendererNode::~RendererNode() {
  mRenderer = nullptr;
}

void RendererNode::setRenderer(const SmartPointer<GraphRenderer>& renderer) {
  mRenderer = renderer;
  notifyChange(RENDERER_CHANGED);
}

SmartPointer<Camera> RendererNode::getCamera() const {
  return mRenderer ? mRenderer->getCamera() : nullptr;
}
