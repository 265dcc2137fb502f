#include "render/graph/DefaultRenderer.h"

#include "render/RenderTarget.h"
#include "render/graph/RenderContext.h"
#include "render/graph/TraverseContext.h"

namespace {
// GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
constexpr int kClearAll = 0x4000 | 0x0100 | 0x0400;
}  // namespace

void DefaultRenderer::traverse(TraverseContext& context) {
  context.traverse();
}

void DefaultRenderer::render(RenderContext& context) {
  RenderTarget* target = context.getRenderTarget();
  Camera* camera = context.getCamera();
  context.renderDependencies(camera, target);
  context.render(0, context.getNumRenderItems(), camera, target);
  // A draw clears a dirty target first; an empty scene is cleared here.
  if (target != nullptr && target->isDirty()) context.clearTarget(target, kClearAll);
}
