#pragma once

#include <vector>

#include "math/Vector3.h"
#include "math/Vector4.h"
#include "scene/Light.h"
#include "scene/LightSourceMonitor.h"
#include "scene/SceneNode.h"

// A scene node that places a Light: its world position and direction are the
// light's parameters taken through the node's transform. Nodes that switch it
// on (SceneNode::setLight) register as monitors and hear when it moves or its
// light changes, so that they can reload their light uniforms.
class LightSource : public SceneNode {
  TAVRIN_NATIVE_CLASS(LightSource)

  // 0: placed by the node's world transform (follows every ancestor); any
  // other value: by the node's own local transform only.
  using PositionType = int;
  enum { POSITION_WORLD = 0 };

  LightSource() = default;
  // Leaves every monitor, telling it first that the light is gone.
  ~LightSource() override;

  int getNodeType() const override { return NODE_LIGHT_SOURCE; }

  // Null clears. (SceneNode::setLight, which switches a light source on for a
  // subtree, stays available beside it.)
  void setLight(const SmartPointer<Light>& light);
  using SceneNode::setLight;
  const SmartPointer<Light>& getLight() const { return mLight; }
  void setPositionType(PositionType type);
  PositionType getPositionType() const { return mPositionType; }

  // The light's values, or zero when no light is set.
  const Vector4& getAmbient() const;
  const Vector4& getDiffuse() const;
  const Vector4& getSpecular() const;
  const Vector3& getAttenuation() const;
  float getSpotCutoffAngle() const { return mLight ? mLight->getSpotCutoffAngle() : 0.0f; }
  float getSpotExponent() const { return mLight ? mLight->getSpotExponent() : 0.0f; }

  // A positioned light (type 2): its position as a point; any other: its
  // direction as a direction (no translation). (0, 0, 0) without a light.
  Vector3 getWorldPosition() const;
  // The light's direction in world space; (0, 0, 0) without a light.
  Vector3 getWorldDirection() const;

  // Registers both ways; the same monitor may be registered more than once.
  void addLightSourceMonitor(LightSourceMonitor* monitor);
  // Removes one registration (the first), both ways.
  void removeLightSourceMonitor(LightSourceMonitor* monitor);
  const std::vector<LightSourceMonitor*>& getMonitors() const { return mMonitors; }

  void setWorldDirty() override;

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;

 private:
  void notifyMonitors();
  // The matrix that places the light for the position type.
  const Matrix4& placement() const;

  SmartPointer<Light> mLight;
  PositionType mPositionType = POSITION_WORLD;
  std::vector<LightSourceMonitor*> mMonitors;  // not owned, registration order
};
