#pragma once

#include <string>
#include <vector>

#include "render/RenderBackend.h"
#include "render/RenderTarget.h"
#include "resources/FrameBuffer.h"
#include "runtime/JAccess.h"

namespace tavrintest {

// A render target of the tests: an id and a dirty flag, no GL.
class TestTarget : public RenderTarget {
 public:
  explicit TestTarget(int id = 0) : mId(id) {}
  const JAccess* getClassAccess() const override { return nullptr; }
  void setDirty(bool dirty) override { mDirty = dirty; }
  int getId() const override { return mId; }
  bool isDirty() const override { return mDirty; }

 private:
  int mId;
  bool mDirty = true;
};

// A backend that draws nothing: it logs every call with its arguments, one
// line each ("createTexture 2", "clearRenderTarget 0 0x4000 ..."), and acts
// towards the resources as the real backend's creation operations do: a
// resource without a handle gets the next one of its kind (starting at 2)
// together with this backend, and a delete clears both.
class RecordingBackend : public RenderBackend {
 public:
  RecordingBackend();
  ~RecordingBackend() override;
  const JAccess* getClassAccess() const override { return nullptr; }

  RenderTarget* getDefaultRenderTarget() override;
  void draw(RenderTarget* target, const RenderState& state, const Camera& camera,
            const GeometryNode& node, const Mesh& mesh, Material& material,
            ShaderProgram* program) override;
  void beginFrame(RenderTarget* target) override;
  void endFrame() override;
  void createVertexBuffer(VertexBuffer& buffer) override;
  void deleteVertexBuffer(VertexBuffer& buffer) override;
  void deleteShaderProgram(ShaderProgram& program) override;
  void createShaderProgram(ShaderProgram& program) override;
  void createTexture(Texture& texture) override;
  void resetTextureData(Texture& texture, const SmartPointer<TextureData>& data) override;
  void deleteTexture(Texture& texture) override;
  void createFrameBuffer(FrameBuffer& frameBuffer) override;
  void deleteFrameBuffer(FrameBuffer& frameBuffer) override;
  void createRenderBuffer(RenderBuffer& renderBuffer) override;
  void deleteRenderBuffer(RenderBuffer& renderBuffer) override;
  void setCustomUniform(const SmartPointer<CustomUniform>& uniform) override;
  void clearRenderTarget(RenderTarget* target, int mask, int stencil, float depth, float red,
                         float green, float blue, float alpha) override;
  void* mapVertexBuffer(VertexBuffer& buffer) override;
  bool unmapVertexBuffer(VertexBuffer& buffer) override;
  int getNumDrawCallsLastFrame() override;
  SmartPointer<Condition> beginWaitCompletion() override;
  void endWaitCompletion(const SmartPointer<Condition>& condition) override;

  // The calls so far, oldest first; the ones that begin with prefix.
  const std::vector<std::string>& calls() const { return mCalls; }
  std::vector<std::string> callsStartingWith(const std::string& prefix) const;
  void clearCalls() { mCalls.clear(); }

  // Resource kinds, each with its own handle counter.
  enum Kind { VERTEX_BUFFER, SHADER_PROGRAM, TEXTURE, FRAME_BUFFER, RENDER_BUFFER, KINDS };
  int nextHandle(Kind kind) { return mNextHandle[kind]++; }

 private:
  void log(std::string call);
  // " point=texture H level L" or " point=renderBuffer H" of one attachment.
  std::string attachment(const std::string& point, FrameBuffer::FrameBufferObject* buffer);

  std::vector<std::string> mCalls;
  int mNextHandle[KINDS];
  SmartPointer<TestTarget> mScreen;
  int mDraws = 0;
  int mDrawsLastFrame = 0;
};

}  // namespace tavrintest
