#pragma once

#include <jni.h>

#include <type_traits>

#include "runtime/NativeClass.h"

class Camera;
class GeometryNode;
class Material;
class Mesh;
class RenderState;

// A hook that runs on the application thread just before each draw with a
// program that has it, with that draw's camera, geometry node, mesh, material
// and render state; it may change the material and the render state.
class Effect : public NativeClass {
 public:
  // The render graph's entry, called with the draw's own objects. The node,
  // mesh and material classes live beside or above this floor, so they reach
  // the implementation through their native base, converted here at the
  // caller, where their classes are complete.
  template <class Node, class MeshType, class MaterialType>
  void onRender(Camera& camera, Node& node, MeshType& mesh, MaterialType& material,
                RenderState& state) {
    static_assert(std::is_same<Node, GeometryNode>::value && std::is_same<MeshType, Mesh>::value &&
                      std::is_same<MaterialType, Material>::value,
                  "an effect runs with the draw's geometry node, mesh and material");
    onRenderObjects(camera, node, mesh, material, state);
  }

  // What an effect does; node, mesh and material are the draw's GeometryNode,
  // Mesh and Material.
  virtual void onRenderObjects(Camera& camera, NativeClass& node, NativeClass& mesh,
                               NativeClass& material, RenderState& state) = 0;

  // The Java object that implements the effect, as a new local reference: for
  // a native effect its own peer. Null when there is none.
  virtual jobject getJavaImplLocal() const { return getLocal(); }

 protected:
  Effect() = default;
};
