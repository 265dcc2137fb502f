#include "render/gles20/DrawRecorder.h"
#include "render/gles20/GLES20QueuedRenderBackend.h"

#include "resources/Material.h"
#include "scene/GeometryNode.h"

SmartPointer<Draw> GLES20QueuedRenderBackend::takeDrawRecord(const GeometryNode& node) {
  // The cache belongs to the draw path, even on a node drawn as const.
  GeometryNode::DrawCache& cache = const_cast<GeometryNode&>(node).getDrawCache();
  SmartPointer<Draw> record = static_cast<Draw*>(cache.mRecord.get());
  if (record && record->getPending() > 0) {
    // On the GL thread the wait returns at once: the queued draw would replay
    // with this draw's values. There, and whenever the wait could not end the
    // pending draw, the node takes a second record.
    if (!isGLThread()) waitCompletion();
    if (record->getPending() > 0) record = nullptr;
  }
  if (!record) {
    record = new (std::nothrow) Draw();
    cache.mRecord = record.get();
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
  queueDraw(record);
}
