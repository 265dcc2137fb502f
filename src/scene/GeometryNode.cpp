#include "scene/GeometryNode.h"

#include <cfloat>

GeometryNode::GeometryNode() {
  addMonitoredSource(&mCustomUniforms);
}

GeometryNode::~GeometryNode() {
  removeMonitoredSource(&mCustomUniforms);
  mDrawCache.mRecord = nullptr;
  // Mesh and material stop reporting to a node that is going; the members
  // then go in reverse order: container (its uniforms), material, mesh.
  if (mMaterial) removeMonitoredSource(mMaterial.get());
  if (mMesh) removeMonitoredSource(mMesh.get());
}

void GeometryNode::setMesh(const SmartPointer<Mesh>& mesh) {
  // Held: the old mesh may have its last reference here.
  SmartPointer<Mesh> old = mMesh;
  if (old) removeMonitoredSource(old.get());
  mMesh = mesh;
  if (!mesh) {
    setBoundingVolume(nullptr);
  } else if (mesh->checkValid()) {
    if (const SmartPointer<BoundingVolume>& bv = mesh->getBoundingVolume()) {
      setBoundingVolume(bv);
    } else {
      SmartPointer<AABB> all = new AABB();
      all->set(Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), Vector3(FLT_MAX, FLT_MAX, FLT_MAX));
      setBoundingVolume(all);
    }
  }
  if (mesh) addMonitoredSource(mesh.get());
  notifyChange(MESH_REPLACED);
}

void GeometryNode::setMaterial(const SmartPointer<Material>& material) {
  SmartPointer<Material> old = mMaterial;
  if (old) removeMonitoredSource(old.get());
  mMaterial = material;
  if (material) addMonitoredSource(material.get());
  notifyChange(MATERIAL_CHANGED);
}

void GeometryNode::onNotifySourceChange(ChangeSource* source, unsigned int mask) {
  if ((mask & MESH_BOUNDS_CHANGED) && mMesh) {
    if (const SmartPointer<BoundingVolume>& bv = mMesh->getBoundingVolume()) setBoundingVolume(bv);
  }
  // A mesh change counts as a change of everything but a replacement.
  if (mask & MESH_CHANGED) mask |= ~static_cast<unsigned int>(MESH_REPLACED);
  SceneNode::onNotifySourceChange(source, mask);
  if (source == static_cast<ChangeSource*>(mMesh.get()) ||
      source == static_cast<ChangeSource*>(mMaterial.get())) {
    source->resetChanges();
  }
}
