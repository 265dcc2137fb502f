/*
 * A render backend double that logs each call as one formatted string and hands out handles from
 * per-kind counters that start at 2. Like the real backend, its resource calls write the handle
 * and the backend back into the resource, so the resource's own state changes as it would in use.
 * Tests read the log through calls or callsStartingWith and empty it with clearCalls. beginFrame
 * resets a draw counter and endFrame stores it as the last frame's count. Mapping a vertex buffer
 * returns the buffer's own data block.
 */
#include "RecordingBackend.h"

#include "render/Condition.h"
#include "render/RenderState.h"
#include "resources/FrameBuffer.h"
#include "resources/RenderBuffer.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "resources/VertexBuffer.h"
#include "scene/GeometryNode.h"

#include <cstdarg>
#include <cstdio>

namespace tavrintest {

namespace {

// The printf attribute lets the compiler check arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  char text[256];
  va_list args;
  va_start(args, pattern);
  // Text longer than 255 characters is cut short by vsnprintf.
  vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// A null target is logged as -1; the screen target has id 0.
int targetId(const RenderTarget* target) {
  return target ? target->getId() : -1;
}

}  // namespace

RecordingBackend::RecordingBackend() : mScreen(new TestTarget(0)) {
  // Every kind starts at 2, so a first handle is never 0, which the resources treat as no handle.
  for (int& next : mNextHandle) next = 2;
}

RecordingBackend::~RecordingBackend() = default;

void RecordingBackend::log(std::string call) {
  mCalls.push_back(std::move(call));
}

std::vector<std::string> RecordingBackend::callsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : mCalls) {
    // A call shorter than the prefix never matches, because compare sees fewer characters.
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
  }
  return found;
}

RenderTarget* RecordingBackend::getDefaultRenderTarget() {
  return mScreen.get();
}

// "draw <target> <program|none> <node name>", plus " blend" when the state
// switches blending on.
void RecordingBackend::draw(RenderTarget* target, const RenderState& state, const Camera&,
                            const GeometryNode& node, const Mesh&, Material&,
                            ShaderProgram* program) {
  ++mDraws;
  // Blending is logged only when the state both sets BLEND_ENABLED and turns it on.
  bool blend = state.has(RenderState::BLEND_ENABLED) && state.getBlendEnabled();
  log(format("draw %d %s %s%s", targetId(target), program ? "program" : "none",
             node.getName().c_str(), blend ? " blend" : ""));
}

void RecordingBackend::beginFrame(RenderTarget* target) {
  mDraws = 0;
  log(format("beginFrame %d", targetId(target)));
}

void RecordingBackend::endFrame() {
  mDrawsLastFrame = mDraws;
  log("endFrame");
}

// Resource operations: each resource issue fills in its kind (handle and
// backend into the resource, as the real backend does).
void RecordingBackend::createVertexBuffer(VertexBuffer& buffer) {
  buffer.setInGpuMem(VertexBuffer::GPU_ISSUED);
  int handle = buffer.getBufferHandle();
  // A buffer that already has a handle keeps it when it is created again.
  if (handle == 0) handle = nextHandle(VERTEX_BUFFER);
  buffer.setBufferHandle(this, handle);
  log(format("createVertexBuffer %d %s %d", handle,
             buffer.getType() == VertexBuffer::TYPE_INDEX ? "index" : "vertex", buffer.getSize()));
}

void RecordingBackend::deleteVertexBuffer(VertexBuffer& buffer) {
  log(format("deleteVertexBuffer %d", buffer.getBufferHandle()));
  buffer.setBufferHandle(nullptr, 0);
}

void RecordingBackend::deleteShaderProgram(ShaderProgram& program) {
  log(format("deleteShaderProgram %d", program.getId()));
  program.setId(nullptr, 0);
}

void RecordingBackend::createShaderProgram(ShaderProgram& program) {
  int handle = nextHandle(SHADER_PROGRAM);
  log(format("createShaderProgram %d", handle));
  program.setId(this, handle);
}

void RecordingBackend::createTexture(Texture& texture) {
  // An existing handle is kept. This is why a dirty texture reloads under the same number.
  if (texture.getHandle() == 0) texture.setHandle(this, nextHandle(TEXTURE));
  // Clearing the dirty flag is what makes the texture report itself loaded again.
  texture.setPixelsDirty(false);
  log(format("createTexture %d", texture.getHandle()));
}

void RecordingBackend::resetTextureData(Texture& texture, const SmartPointer<TextureData>& data) {
  log(format("resetTextureData %d %s", texture.getHandle(), data ? "data" : "null"));
}

void RecordingBackend::deleteTexture(Texture& texture) {
  log(format("deleteTexture %d", texture.getHandle()));
  texture.setHandle(nullptr, 0);
}

// An old handle goes back first; a backing without a handle gets one here,
// as the real backend draws it while it converts the attachments.
void RecordingBackend::createFrameBuffer(FrameBuffer& frameBuffer) {
  // An existing id is released first, so a re-created frame buffer always takes a fresh handle.
  if (frameBuffer.getId() != 0) frameBuffer.release();
  int handle = nextHandle(FRAME_BUFFER);
  std::string call = format("createFrameBuffer %d", handle);
  // Attachments are listed as color0 onward, then depth, then stencil. For example,
  // "createFrameBuffer 2 color0=texture 2 level 0 depth=renderBuffer 2", with each kind counting
  // from its own counter.
  for (int i = 0; i < frameBuffer.getNbrColorBuffers(); ++i) {
    call += attachment(format("color%d", i), frameBuffer.getColorBuffer(i));
  }
  call += attachment("depth", frameBuffer.getDepthBuffer().get());
  call += attachment("stencil", frameBuffer.getStencilBuffer().get());
  log(call);
  frameBuffer.setId(this, handle);
}

std::string RecordingBackend::attachment(const std::string& point,
                                         FrameBuffer::FrameBufferObject* buffer) {
  // A missing attachment adds nothing to the line.
  if (buffer == nullptr) return "";
  if (Texture* texture = buffer->getTexture().get()) {
    // A texture without a handle gets one here, without any createTexture being logged.
    if (texture->getHandle() == 0) texture->setHandle(this, nextHandle(TEXTURE));
    return format(" %s=texture %d level %d", point.c_str(), texture->getHandle(),
                  buffer->getMipLevel());
  }
  RenderBuffer* renderBuffer = buffer->getRenderBuffer().get();
  if (renderBuffer != nullptr && renderBuffer->getId() == 0) {
    renderBuffer->setId(this, nextHandle(RENDER_BUFFER));
  }
  // An attachment with neither a texture nor a render buffer is logged as renderBuffer 0.
  return format(" %s=renderBuffer %d", point.c_str(), renderBuffer ? renderBuffer->getId() : 0);
}

void RecordingBackend::deleteFrameBuffer(FrameBuffer& frameBuffer) {
  log(format("deleteFrameBuffer %d", frameBuffer.getId()));
  frameBuffer.setId(nullptr, 0);
}

void RecordingBackend::createRenderBuffer(RenderBuffer& renderBuffer) {
  if (renderBuffer.getId() != 0) renderBuffer.release();
  int handle = nextHandle(RENDER_BUFFER);
  log(format("createRenderBuffer %d 0x%x %dx%d", handle, renderBuffer.getFormat(),
             renderBuffer.getWidth(), renderBuffer.getHeight()));
  renderBuffer.setId(this, handle);
}

void RecordingBackend::deleteRenderBuffer(RenderBuffer& renderBuffer) {
  log(format("deleteRenderBuffer %d", renderBuffer.getId()));
  renderBuffer.setId(nullptr, 0);
}

void RecordingBackend::setCustomUniform(const SmartPointer<CustomUniform>& uniform) {
  log(uniform ? "setCustomUniform" : "setCustomUniform null");
}

void RecordingBackend::clearRenderTarget(RenderTarget* target, int mask, int stencil, float depth,
                                         float red, float green, float blue, float alpha) {
  log(format("clearRenderTarget %d 0x%x %d %g %g %g %g %g", targetId(target), mask, stencil, depth,
             red, green, blue, alpha));
}

// Mapping hands out the buffer's own data block (locked while mapped), so
// that what a test writes through the mapping can be read back; a buffer
// without a data block cannot be mapped, as if GL refused.
void* RecordingBackend::mapVertexBuffer(VertexBuffer& buffer) {
  // A buffer that is already mapped cannot be mapped twice.
  if (buffer.isMapped()) return nullptr;
  // A buffer not yet issued is created first, which adds a createVertexBuffer line before the map
  // line.
  if (buffer.getInGpuMem() != VertexBuffer::GPU_ISSUED) createVertexBuffer(buffer);
  if (buffer.getBufferHandle() == 0) return nullptr;
  buffer.setInGpuMem(VertexBuffer::GPU_ISSUED);
  log(format("mapVertexBuffer %d", buffer.getBufferHandle()));
  // A buffer without a data block yields null and stays unmapped.
  void* memory = buffer.getBuffer() ? buffer.getBuffer()->lockPtr() : nullptr;
  if (memory != nullptr) buffer.setMapped(true);
  return memory;
}

bool RecordingBackend::unmapVertexBuffer(VertexBuffer& buffer) {
  // Unmapping a buffer that is not mapped does nothing and returns false.
  if (!buffer.isMapped()) return false;
  if (buffer.getInGpuMem() != VertexBuffer::GPU_ISSUED) createVertexBuffer(buffer);
  log(format("unmapVertexBuffer %d", buffer.getBufferHandle()));
  // This unlock pairs with the lock taken in mapVertexBuffer.
  if (buffer.getBuffer()) buffer.getBuffer()->unlockPtr();
  buffer.setMapped(false);
  return true;
}

int RecordingBackend::getNumDrawCallsLastFrame() {
  return mDrawsLastFrame;
}

// No condition is returned, so callers get a null SmartPointer.
SmartPointer<Condition> RecordingBackend::beginWaitCompletion() {
  log("beginWaitCompletion");
  return nullptr;
}

void RecordingBackend::endWaitCompletion(const SmartPointer<Condition>&) {
  log("endWaitCompletion");
}

}  // namespace tavrintest
