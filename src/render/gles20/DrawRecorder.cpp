/*
 * Copies into a draw record the parts that need no node or material type: mesh buffers and
 * attributes, render state, matrices, lights, custom uniforms and the target. Each update compares
 * the source object and its generation with the record's memo and returns early on a match, unless
 * forced. Vertex and index buffers not yet on the GPU are created through the backend before their
 * handles are recorded. updateMesh checks every attribute against the highest vertex a draw could
 * read and records its memo only after all checks pass.
 */
#include "render/gles20/DrawRecorder.h"

#include <cstdint>

#include "resources/CustomUniform.h"
#include "resources/VertexBuffer.h"
#include "runtime/NativeBuffer.h"
#include "scene/LightSource.h"

namespace {

// The buffer's GL-side handle, creating it first when it is not on the GPU; 0
// for a buffer without bytes.
int uploadedHandle(RenderBackend& backend, VertexBuffer* buffer) {
  // A null or empty buffer yields 0, which updateMesh treats as failure.
  if (buffer == nullptr || buffer->getSize() <= 0) return 0;
  // Created when it is not marked as issued to the GPU or has no handle; the handle is read back
  // after the call.
  if (buffer->getInGpuMem() != VertexBuffer::GPU_ISSUED || buffer->getBufferHandle() == 0) {
    backend.createVertexBuffer(*buffer);
  }
  return buffer->getBufferHandle();
}

// The largest 16-bit index the buffer holds; -1 when its bytes cannot be read.
int largestIndex(VertexBuffer& indices) {
  NativeBuffer* data = indices.getBuffer().get();
  if (data == nullptr) return -1;
  // Each path after locking unlocks again, including a null pointer.
  const void* bytes = data->lockPtr();
  if (bytes == nullptr) {
    data->unlockPtr();
    return -1;
  }
  // Indices are 16-bit, so the byte size is halved and an odd trailing byte is ignored; 10 bytes
  // give 5 values.
  const int count = data->getSize() / 2;
  const auto* values = static_cast<const uint16_t*>(bytes);
  // Stays -1 when no value is read, which updateMesh treats as undrawable.
  int largest = -1;
  for (int i = 0; i < count; ++i) {
    if (values[i] > largest) largest = values[i];
  }
  data->unlockPtr();
  return largest;
}

// Component count of the boolean uniform types 11 to 14, 0 for any other type; type 13 gives 3.
int booleanComponents(int type) {
  return type >= 11 && type <= 14 ? type - 10 : 0;
}

}  // namespace

bool DrawRecorder::updateMesh(Draw& d, RenderBackend& backend, const Mesh& mesh, bool force) {
  Draw::Memo& memo = d.mSeen;
  // Not forced, same mesh object at the same generation: the record is already current.
  if (!force && memo.mMesh.matches(&mesh, mesh.getGeneration())) return true;
  memo.mMesh = Draw::Seen();  // unusable until it passes every check below
  if (!mesh.checkValid()) return false;
  const int slots = mesh.getNumVertexBuffers();
  d.mVertexBuffers.clear();
  for (int i = 0; i < slots; ++i) {
    const int handle = uploadedHandle(backend, mesh.getVertexData(i));
    // The mesh is abandoned as a whole; the memo stays empty, so the next call rebuilds it.
    if (handle == 0) return false;
    d.mVertexBuffers.push_back({handle, mesh.getStride(i)});
  }
  d.mIndexBuffer = 0;
  int highest = -1;  // the highest vertex a draw reads
  int first = 0, count = 0;
  // first and count are the vertex or index range a draw uses.
  mesh.getEffectiveDrawIndexRange(first, count);
  if (mesh.hasIndexBuffer()) {
    VertexBuffer* indices = mesh.getIndices().get();
    d.mIndexBuffer = uploadedHandle(backend, indices);
    if (d.mIndexBuffer == 0) return false;
    // Scanned once per index upload: the buffer's generation moves with its data.
    if (!memo.mIndices.matches(indices, indices->getGeneration())) {
      memo.mLargestIndex = largestIndex(*indices);
      memo.mIndices.set(indices, indices->getGeneration());
    }
    // An index buffer whose bytes could not be read makes the mesh undrawable.
    if (memo.mLargestIndex < 0) return false;
    // With indices, any vertex up to the largest index may be read, whatever first is; a count of
    // 0 reads none.
    highest = count > 0 ? memo.mLargestIndex : -1;
  } else if (count > 0) {
    // Without indices, vertices first to first + count - 1 are read; first 4 and count 6 give 9.
    highest = first + count - 1;
  }
  d.mAttributes.clear();
  for (int i = 0; i < mesh.getNumEntries(); ++i) {
    const MeshEntry* entry = mesh.getEntry(i);
    const VertexBuffer* buffer = mesh.getVertexData(entry->bufferIndex);
    const int64_t stride = mesh.getStride(entry->bufferIndex);
    // 64-bit arithmetic gives the byte just past the last attribute read: highest 9, stride 32,
    // offset 12 and 3 components of 4 bytes give 9*32+12+12 = 312, which must not exceed the
    // buffer size.
    const int64_t end = static_cast<int64_t>(highest) * stride + entry->offset +
                        static_cast<int64_t>(entry->size) * Mesh::getComponentBytes(entry->type);
    // The size check is skipped when no vertex is read (highest is -1).
    if (entry->offset < 0 || entry->size < 1 || (highest >= 0 && end > buffer->getSize())) {
      return false;
    }
    d.mAttributes.push_back(
        {entry->bufferIndex, entry->mapping, entry->size, entry->offset, entry->type});
  }
  d.mMode = mesh.getMeshType();
  d.mFirst = first;
  d.mCount = count;
  memo.mMesh.set(&mesh, mesh.getGeneration());
  return true;
}

void DrawRecorder::updateRenderState(Draw& d, const RenderState& state, bool force) {
  if (!force && d.mSeen.mRenderState.matches(&state, state.getGeneration())) return;
  d.mStateMask = state.getMask();
  d.mState = state.getValues();
  d.mSeen.mRenderState.set(&state, state.getGeneration());
}

void DrawRecorder::updateMatrices(Draw& d, const Camera& camera, const SceneNode& node,
                                  bool force) {
  Draw::Memo& memo = d.mSeen;
  const Transform* world = node.getWorldTransform().get();
  bool modelChanged = false;
  // A node without a world transform keeps the previous model matrix.
  if (world != nullptr && (force || !memo.mTransform.matches(world, world->getGeneration()))) {
    d.mM = world->getMatrix();
    memo.mTransform.set(world, world->getGeneration());
    modelChanged = true;
  }
  // Brought up to date before the camera's generation is compared and its values are read.
  camera.updateMatrices();
  // force does not apply here: only the camera object and its generation decide.
  if (!memo.mCamera.matches(&camera, camera.getGeneration())) {
    d.mViewport[0] = camera.getViewPortLeft();
    d.mViewport[1] = camera.getViewPortBottom();
    d.mViewport[2] = camera.getViewPortWidth();
    d.mViewport[3] = camera.getViewPortHeight();
    const Vector3& eye = camera.getViewEye();
    d.mEyePosition[0] = eye.x;
    d.mEyePosition[1] = eye.y;
    d.mEyePosition[2] = eye.z;
    d.mP = camera.getProjectionMatrix();
    d.mV = camera.getViewMatrix();
    d.mPV.multiply(d.mP, d.mV);
    memo.mCamera.set(&camera, camera.getGeneration());
    modelChanged = true;
  }
  // MV and MVP depend on both the model and the camera parts, so a change in either recomputes
  // them from the stored V and PV.
  if (modelChanged) {
    d.mMV.multiply(d.mV, d.mM);
    d.mMVP.multiply(d.mPV, d.mM);
  }
}

void DrawRecorder::updateLights(Draw& d, const SceneNode& node, bool force) {
  // Keyed on the node and its light generation, not on the light sources themselves.
  if (!force && d.mSeen.mLights.matches(&node, node.getLightGeneration())) return;
  d.mLights.clear();
  // One entry per accumulated light, in order; an expired light still takes its slot, zeroed and
  // disabled, so later lights keep their positions.
  for (const WeakPointer<LightSource>& weak : node.getAccumulatedLightSources()) {
    Draw::LightData light = {};
    const SmartPointer<LightSource> source = weak.lock();
    if (source) {
      const Vector3 position = source->getWorldPosition();
      const Vector3 direction = source->getWorldDirection();
      const Vector3& attenuation = source->getAttenuation();
      for (int i = 0; i < 3; ++i) {
        light.mPosition[i] = position[i];
        light.mDirection[i] = direction[i];
        light.mAttenuation[i] = attenuation[i];
      }
      for (int i = 0; i < 4; ++i) {
        light.mAmbient[i] = source->getAmbient()[i];
        light.mDiffuse[i] = source->getDiffuse()[i];
        light.mSpecular[i] = source->getSpecular()[i];
      }
      light.mSpotExponent = source->getSpotExponent();
      light.mSpotCutoff = source->getSpotCutoffAngle();
      light.mEnabled = true;
    }
    d.mLights.push_back(light);
  }
  d.mSeen.mLights.set(&node, node.getLightGeneration());
}

void DrawRecorder::appendCustomUniforms(Draw& d, const CustomUniformContainer& uniforms) {
  for (int i = 0; i < uniforms.getNumCustomUniforms(); ++i) {
    const SmartPointer<CustomUniform> uniform = uniforms.getCustomUniformByIndex(i);
    // Null uniforms are skipped, so entries do not line up with container indices.
    if (!uniform) continue;
    Draw::SetCustomUniform value;
    value.mMapping = uniform->getMapping();
    value.mCount = uniform->getCount();
    value.mType = uniform->getType();
    const Buffer& data = uniform->getData();
    if (const int components = booleanComponents(value.mType)) {
      // GL takes booleans as one int per component.
      int64_t values = static_cast<int64_t>(value.mCount) * components;
      if (values > data.getSize()) values = data.getSize();
      // A negative total or a failed allocation drops only this uniform.
      if (values < 0 || !value.mData.realloc(static_cast<int>(values * 4))) continue;
      const auto* from = static_cast<const unsigned char*>(data.getPtr());
      auto* to = static_cast<int32_t*>(value.mData.getPtr());
      for (int64_t k = 0; k < values; ++k) to[k] = from[k] != 0 ? 1 : 0;
    } else {
      value.mData = data;
    }
    d.mCustomUniforms.push_back(std::move(value));
  }
}

void DrawRecorder::setTarget(Draw& d, RenderBackend& backend, RenderTarget* target) {
  // Null means the backend's default target; if that is null too, the window (0) is used and
  // nothing is dirty.
  if (target == nullptr) target = backend.getDefaultRenderTarget();
  d.mTarget = target != nullptr ? target->getId() : 0;
  d.mTargetDirty = target != nullptr && target->isDirty();
  // Clearing the flag here gives the pending clear to this draw alone, so later draws into the
  // same target do not clear again.
  if (target != nullptr) target->setDirty(false);
}
