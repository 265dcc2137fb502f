#pragma once

#include "render/Camera.h"
#include "render/DrawRecord.h"
#include "render/RenderState.h"
#include "resources/CustomUniformContainer.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "scene/SceneNode.h"

// The scene node that is drawn: a mesh, a material and custom uniforms of its
// own. Its bounding volume follows the mesh's; a change of the mesh counts as
// a change of everything below the node. The draw cache is filled and read
// only by the draw path.
class GeometryNode : public SceneNode {
  TAVRIN_NATIVE_CLASS(GeometryNode)

  // What the last draw of this node used, so that the next one re-sends only
  // what changed. Sources are weak: a later object at the same address is no
  // match.
  struct DrawCache {
    SmartPointer<DrawRecord> mRecord;
    DrawSource<RenderState> mRenderState;
    DrawSource<Mesh> mMesh;
    DrawSource<Transform> mTransform;
    DrawSource<Camera> mCamera;
    DrawSource<Material> mMaterial;
    DrawGeneration mCustomUniforms;
    DrawGeneration mLights;
  };

  GeometryNode();
  ~GeometryNode() override;

  int getNodeType() const override { return NODE_GEOMETRY; }

  // Null removes the node's volume; a mesh without a volume gives the node an
  // unbounded box (never culled); an invalid mesh leaves the volume as it was.
  void setMesh(const SmartPointer<Mesh>& mesh);
  const SmartPointer<Mesh>& getMesh() const { return mMesh; }
  void setMaterial(const SmartPointer<Material>& material);
  const SmartPointer<Material>& getMaterial() const { return mMaterial; }

  CustomUniformContainer& getCustomUniforms() { return mCustomUniforms; }
  const CustomUniformContainer& getCustomUniforms() const { return mCustomUniforms; }

  DrawCache& getDrawCache() { return mDrawCache; }
  const DrawCache& getDrawCache() const { return mDrawCache; }

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;

 private:
  SmartPointer<Mesh> mMesh;
  SmartPointer<Material> mMaterial;
  CustomUniformContainer mCustomUniforms;
  DrawCache mDrawCache;
};
