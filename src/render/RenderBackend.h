#pragma once

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// Resource and scene classes live on the floors above; the interface only
// names them.
class Camera;
class Condition;
class CustomUniform;
class FrameBuffer;
class GeometryNode;
class Material;
class Mesh;
class RenderBuffer;
class RenderState;
class RenderTarget;
class ShaderProgram;
class Texture;
class TextureData;
class VertexBuffer;

// The only way scene and resource code asks for GPU work. Every operation is
// called on the application thread, except the deletes, which any thread may
// call (a reaper thread dropping the last reference to a resource, say).
// Creation hands the resource a client handle at once and stores this
// backend in it, so that its later delete reaches the same backend; the GPU
// object itself is made when the backend gets to it.
class RenderBackend : public NativeClass {
 public:
  virtual RenderTarget* getDefaultRenderTarget() = 0;
  virtual void draw(RenderTarget* target, const RenderState& state, const Camera& camera,
                    const GeometryNode& node, const Mesh& mesh, Material& material,
                    ShaderProgram* program) = 0;
  virtual void beginFrame(RenderTarget* target) = 0;
  virtual void endFrame() = 0;
  virtual void createVertexBuffer(VertexBuffer& buffer) = 0;
  virtual void deleteVertexBuffer(VertexBuffer& buffer) = 0;
  virtual void deleteShaderProgram(ShaderProgram& program) = 0;
  virtual void createShaderProgram(ShaderProgram& program) = 0;
  virtual void createTexture(Texture& texture) = 0;
  virtual void resetTextureData(Texture& texture, const SmartPointer<TextureData>& data) = 0;
  virtual void deleteTexture(Texture& texture) = 0;
  virtual void createFrameBuffer(FrameBuffer& frameBuffer) = 0;
  virtual void deleteFrameBuffer(FrameBuffer& frameBuffer) = 0;
  virtual void createRenderBuffer(RenderBuffer& renderBuffer) = 0;
  virtual void deleteRenderBuffer(RenderBuffer& renderBuffer) = 0;
  // A value every program with a uniform of its mapping gets, unless the
  // node or the material sets its own.
  virtual void setCustomUniform(const SmartPointer<CustomUniform>& uniform) = 0;
  // mask: GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT.
  virtual void clearRenderTarget(RenderTarget* target, int mask, int stencil, float depth,
                                 float red, float green, float blue, float alpha) = 0;
  // The buffer's GPU memory, or null; blocks until the GL thread mapped it.
  virtual void* mapVertexBuffer(VertexBuffer& buffer) = 0;
  virtual bool unmapVertexBuffer(VertexBuffer& buffer) = 0;
  virtual int getNumDrawCallsLastFrame() = 0;
  // A wait object the GL thread signals once it has run everything queued
  // before it; endWaitCompletion blocks until then.
  virtual SmartPointer<Condition> beginWaitCompletion() = 0;
  virtual void endWaitCompletion(const SmartPointer<Condition>& condition) = 0;

 protected:
  RenderBackend() = default;
};
