#include "scene/GeometryNode.h"

#include <cfloat>

#include "runtime/Natives.h"

TAVRIN_BIND_CLASS(GeometryNode, "com/brindlewaxen/tavrin/GeometryNode");

void GeometryNode::setMesh(const SmartPointer<Mesh>& mesh) {
  mMesh = mesh;
  if (!mesh) {
    setBoundingVolume(nullptr);
  } else if (mesh->getBoundingVolume()) {
    setBoundingVolume(mesh->getBoundingVolume());
  } else {
    setBoundingVolume(
        new AABB(Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), Vector3(FLT_MAX, FLT_MAX, FLT_MAX)));
  }
  notifyChange(MESH_REPLACED);
}
