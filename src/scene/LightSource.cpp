#include "scene/LightSource.h"

#include <algorithm>

namespace {
const Vector4 kZero4;
const Vector3 kZero3;
}  // namespace

LightSource::~LightSource() {
  // A copy: each monitor leaves the list as it is told. A monitor hears of the
  // death, since the light it used is gone from its accumulated lists.
  std::vector<LightSourceMonitor*> monitors = mMonitors;
  mMonitors.clear();
  for (LightSourceMonitor* monitor : monitors) {
    monitor->removeMonitoredLightSource(this);
    monitor->notifyLightSourceChanged(this);
  }
  if (mLight) removeMonitoredSource(mLight.get());
}

void LightSource::setLight(const SmartPointer<Light>& light) {
  if (mLight) removeMonitoredSource(mLight.get());
  mLight = light;
  if (mLight) addMonitoredSource(mLight.get());
  notifyChange(LIGHT_SOURCE_CHANGED);
}

void LightSource::setPositionType(PositionType type) {
  mPositionType = type;
  notifyChange(LIGHT_SOURCE_CHANGED);
}

const Vector4& LightSource::getAmbient() const {
  return mLight ? mLight->getAmbient() : kZero4;
}

const Vector4& LightSource::getDiffuse() const {
  return mLight ? mLight->getDiffuse() : kZero4;
}

const Vector4& LightSource::getSpecular() const {
  return mLight ? mLight->getSpecular() : kZero4;
}

const Vector3& LightSource::getAttenuation() const {
  return mLight ? mLight->getAttenuation() : kZero3;
}

const Matrix4& LightSource::placement() const {
  return mPositionType == POSITION_WORLD ? getWorldTransform()->getMatrix()
                                         : getTransform()->getMatrix();
}

Vector3 LightSource::getWorldPosition() const {
  if (!mLight) return Vector3();
  if (mLight->getType() == Light::TYPE_POSITIONED) {
    return Vector3(mLight->getPosition()).mul(placement(), true);
  }
  return Vector3(mLight->getDirection()).mul(placement(), false);
}

Vector3 LightSource::getWorldDirection() const {
  if (!mLight) return Vector3();
  if (mPositionType != POSITION_WORLD) {
    return Vector3(mLight->getDirection()).mul(getTransform()->getMatrix(), false);
  }
  // Directions go through the inverse transpose of the world matrix. A
  // singular matrix has no inverse; the matrix itself serves then.
  Matrix4 m = getWorldTransform()->getMatrix();
  m.invert();
  m.transpose();
  return (m * Vector4(mLight->getDirection(), 0.0f)).xyz();
}

void LightSource::addLightSourceMonitor(LightSourceMonitor* monitor) {
  if (monitor == nullptr) return;
  monitor->addMonitoredLightSource(this);
  mMonitors.push_back(monitor);
}

void LightSource::removeLightSourceMonitor(LightSourceMonitor* monitor) {
  if (monitor == nullptr) return;
  monitor->removeMonitoredLightSource(this);
  auto found = std::find(mMonitors.begin(), mMonitors.end(), monitor);
  if (found != mMonitors.end()) mMonitors.erase(found);
}

void LightSource::notifyMonitors() {
  // By index: a monitor may register or leave while it is told.
  for (size_t i = 0; i < mMonitors.size(); ++i) mMonitors[i]->notifyLightSourceChanged(this);
}

void LightSource::setWorldDirty() {
  SceneNode::setWorldDirty();
  if (mPositionType == POSITION_WORLD) notifyMonitors();
}

void LightSource::onNotifySourceChange(ChangeSource* source, unsigned int mask) {
  // A light's change is this node's business and its monitors'; it does not
  // travel up the tree.
  SceneNode::onNotifySourceChange(source, mask & ~LIGHT_CHANGED);
  if (mLight && source == static_cast<ChangeSource*>(mLight.get())) source->resetChanges();
  if (mask & (LIGHT_CHANGED | TRANSFORM_CHANGED)) notifyMonitors();
}
