#include "render/gles20/DrawRecorder.h"
#include "render/gles20/GLES20QueuedRenderBackend.h"

#if __has_include("render/DrawCache.h")
#include "resources/Material.h"
#include "scene/GeometryNode.h"

SmartPointer<Draw> GLES20QueuedRenderBackend::takeDrawRecord(const GeometryNode& node) {
  DrawCache& cache = node.getDrawCache();
  SmartPointer<Draw> record = static_cast<Draw*>(cache.getRecord().get());
  if (record && record->getPending() > 0) {
    // On the GL thread the wait returns at once: the queued draw would replay
    // with this draw's values. There, and whenever the wait could not end the
    // pending draw, the node takes a second record.
    if (!isGLThread()) waitCompletion();
    if (record->getPending() > 0) record = nullptr;
  }
  if (!record) {
    record = new (std::nothrow) Draw();
    cache.setRecord(record.get());
  }
  return record;
}

void GLES20QueuedRenderBackend::draw(RenderTarget* target, const RenderState& state,
                                     const Camera& camera, const GeometryNode& node,
                                     const Mesh& mesh, Material& material, ShaderProgram* program) {
  ++mDraws;
  SmartPointer<Draw> record = takeDrawRecord(node);
  if (!record ||
      !DrawRecorder::record(*record, *this, target, state, camera, node, mesh, material, program)) {
    return;
  }
  record->addPending();
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (!recording() || !addToQueue<OP_DRAW>(record)) record->dropPending();
}

#else

void GLES20QueuedRenderBackend::draw(RenderTarget*, const RenderState&, const Camera&,
                                     const GeometryNode&, const Mesh&, Material&, ShaderProgram*) {
  ++mDraws;
}

#endif
