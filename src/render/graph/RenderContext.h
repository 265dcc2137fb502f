#pragma once

#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

class Camera;
class CustomUniform;
class GeometryNode;
class Material;
class RenderBackend;
class RenderState;
class RenderTarget;
class ShaderProgram;

// What a renderer sees of the render manager while it draws. A null camera,
// target, material or program means the context's camera and target, the
// node's material and the material's program; a given state wins over the
// node's accumulated state field by field.
class RenderContext : public NativeClass {
 public:
  virtual RenderBackend* getBackend() const = 0;
  virtual RenderTarget* getRenderTarget() const = 0;
  virtual Camera* getParentCamera() const = 0;
  virtual Camera* getCamera() const = 0;
  virtual int getNumRenderItems() const = 0;
  // Null for an index outside the items.
  virtual GeometryNode* getRenderItem(int index) const = 0;

  virtual void render(GeometryNode* node, Camera* camera, RenderTarget* target, Material* material,
                      RenderState* state, ShaderProgram* program) = 0;
  void render(GeometryNode* node, Camera* camera = nullptr, RenderTarget* target = nullptr,
              Material* material = nullptr, RenderState* state = nullptr) {
    render(node, camera, target, material, state, nullptr);
  }
  // Items first to first + count - 1; a range outside the items draws nothing.
  virtual void render(int first, int count, Camera* camera, RenderTarget* target,
                      Material* material, RenderState* state, ShaderProgram* program) = 0;
  void render(int first, int count, Camera* camera = nullptr, RenderTarget* target = nullptr,
              Material* material = nullptr, RenderState* state = nullptr) {
    render(first, count, camera, target, material, state, nullptr);
  }
  // Renders the dependency renderers below this one into target, seen by camera.
  virtual void renderDependencies(Camera* camera, RenderTarget* target) = 0;
  virtual void setCustomUniform(const SmartPointer<CustomUniform>& uniform) = 0;
  virtual void clearTarget(RenderTarget* target, int flags, int stencil, float depth, float red,
                           float green, float blue, float alpha) = 0;
  // With the clear values of the renderer node's accumulated state; a value it
  // does not hold is GL's default (colour 0, depth 1, stencil 0).
  virtual void clearTarget(RenderTarget* target, int flags) = 0;

 protected:
  RenderContext() = default;
};
