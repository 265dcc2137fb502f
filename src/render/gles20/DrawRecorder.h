#pragma once

#include "render/Camera.h"
#include "render/RenderBackend.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"
#include "render/gles20/Draw.h"
#include "resources/CustomUniformContainer.h"
#include "resources/Mesh.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "scene/SceneNode.h"

// Brings a geometry node's draw record up to date on the application thread,
// part by part: each part is copied again only when its source object or
// generation differs from what the record's memo saw. A fresh record (empty
// memo) copies everything.
//
// The node and material types are parameters so the recorder reads them
// through their accessors only: the node gives its world transform, lights
// and custom uniforms (SceneNode and getCustomUniforms()), the material its
// shader, load state, colours, textures and custom uniforms.
class DrawRecorder {
 public:
  // False when nothing must be queued: no program, a program that did not
  // load, or a mesh the GL thread could not draw safely. The target's dirty
  // flag is taken (and cleared) only for a draw that will be queued.
  template <class Node, class MaterialT>
  static bool record(Draw& d, RenderBackend& backend, RenderTarget* target,
                     const RenderState& state, const Camera& camera, const Node& node,
                     const Mesh& mesh, MaterialT& material, ShaderProgram* program);

  // The parts without node or material types.
  static bool updateMesh(Draw& d, RenderBackend& backend, const Mesh& mesh, bool force);
  static void updateRenderState(Draw& d, const RenderState& state, bool force);
  static void updateMatrices(Draw& d, const Camera& camera, const SceneNode& node, bool force);
  static void updateLights(Draw& d, const SceneNode& node, bool force);
  // Appends the container's values, booleans widened to one int per component.
  static void appendCustomUniforms(Draw& d, const CustomUniformContainer& uniforms);
  static void setTarget(Draw& d, RenderBackend& backend, RenderTarget* target);
};

template <class Node, class MaterialT>
bool DrawRecorder::record(Draw& d, RenderBackend& backend, RenderTarget* target,
                          const RenderState& state, const Camera& camera, const Node& node,
                          const Mesh& mesh, MaterialT& material, ShaderProgram* program) {
  if (program == nullptr) program = material.getShader().get();
  if (program == nullptr) return false;
  const SmartPointer<RenderBackend> self(&backend);
  if (!program->isLoaded()) program->load(self);
  if (!material.isLoaded()) material.load(self);
  if (program->getId() == 0) return false;

  Draw::Memo& memo = d.mSeen;
  const bool nodeChanged = !memo.mNodeSeen || memo.mNodeGeneration != node.getGeneration();
  if (!updateMesh(d, backend, mesh, nodeChanged)) return false;
  d.mProgram = program->getId();
  updateRenderState(d, state, nodeChanged);
  updateMatrices(d, camera, node, nodeChanged);
  updateLights(d, node, nodeChanged);

  const bool materialChanged =
      nodeChanged || !memo.mMaterial.matches(&material, material.getGeneration());
  const CustomUniformContainer& nodeUniforms = node.getCustomUniforms();
  if (materialChanged) {
    d.mTextures.clear();
    for (int i = 0; i < material.getNumTextures(); ++i) {
      const SmartPointer<Texture> texture = material.getTexture(static_cast<unsigned>(i));
      if (!texture || texture->getHandle() == 0) continue;
      d.mTextures.push_back({material.getTextureAttributeMapping(static_cast<unsigned>(i)),
                             texture->getTarget(), texture->getHandle(), texture->getWrapModeS(),
                             texture->getWrapModeT(), texture->getMagFilter(),
                             texture->getMinFilter()});
    }
    const auto copy4 = [](float* to, const auto& from) {
      for (int i = 0; i < 4; ++i) to[i] = from[i];
    };
    copy4(d.mAmbient, material.getAmbient());
    copy4(d.mDiffuse, material.getDiffuse());
    copy4(d.mSpecular, material.getSpecular());
    copy4(d.mEmissive, material.getEmissive());
    d.mSpecularExponent = material.getSpecularExponent();
    memo.mMaterial.set(&material, material.getGeneration());
  }
  if (materialChanged || !memo.mCustomUniforms.matches(&node, nodeUniforms.getGeneration())) {
    d.mCustomUniforms.clear();
    appendCustomUniforms(d, material.getCustomUniforms());
    appendCustomUniforms(d, nodeUniforms);
    memo.mCustomUniforms.set(&node, nodeUniforms.getGeneration());
  }
  memo.mNodeGeneration = node.getGeneration();
  memo.mNodeSeen = true;
  setTarget(d, backend, target);
  return true;
}
