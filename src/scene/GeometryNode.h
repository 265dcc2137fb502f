#pragma once

#include "resources/Material.h"
#include "resources/Mesh.h"
#include "scene/SceneNode.h"

// Local stand-in until the real class lands.
class GeometryNode : public SceneNode {
  TAVRIN_NATIVE_CLASS(GeometryNode)
  int getNodeType() const override { return NODE_GEOMETRY; }
  void setMesh(const SmartPointer<Mesh>& mesh);
  const SmartPointer<Mesh>& getMesh() const { return mMesh; }
  void setMaterial(const SmartPointer<Material>& material) {
    mMaterial = material;
    notifyChange(MATERIAL_CHANGED);
  }
  const SmartPointer<Material>& getMaterial() const { return mMaterial; }

 private:
  SmartPointer<Mesh> mMesh;
  SmartPointer<Material> mMaterial;
};
