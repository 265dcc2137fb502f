#pragma once

#include <string>

#include "math/Vector3.h"
#include "math/Vector4.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// A shareable set of lighting parameters; a LightSource places it in the
// scene. Every setter reports LIGHT_CHANGED, which the light sources that use
// the light pass on to the nodes lit by them.
class Light : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(Light)

  // Type 2 has a position; every other type is placed by its direction alone.
  enum { TYPE_POSITIONED = 2 };

  Light() = default;
  ~Light() override = default;

  const Vector4& getAmbient() const { return mAmbient; }
  const Vector4& getDiffuse() const { return mDiffuse; }
  const Vector4& getSpecular() const { return mSpecular; }
  const Vector3& getAttenuation() const { return mAttenuation; }
  const Vector3& getPosition() const { return mPosition; }
  const Vector3& getDirection() const { return mDirection; }
  float getSpotExponent() const { return mSpotExponent; }
  // Degrees; 180 (the default) is no spot.
  float getSpotCutoffAngle() const { return mSpotCutoffAngle; }
  int getType() const { return mType; }
  const std::string& getName() const { return mName; }

  void setAmbient(const Vector4& v) {
    mAmbient = v;
    changed();
  }
  void setDiffuse(const Vector4& v) {
    mDiffuse = v;
    changed();
  }
  void setSpecular(const Vector4& v) {
    mSpecular = v;
    changed();
  }
  void setAttenuation(const Vector3& v) {
    mAttenuation = v;
    changed();
  }
  void setPosition(const Vector3& v) {
    mPosition = v;
    changed();
  }
  void setDirection(const Vector3& v) {
    mDirection = v;
    changed();
  }
  void setSpotExponent(float e) {
    mSpotExponent = e;
    changed();
  }
  void setSpotCutoffAngle(float a) {
    mSpotCutoffAngle = a;
    changed();
  }
  void setType(int type) {
    mType = type;
    changed();
  }
  void setName(const std::string& name) {
    mName = name;
    changed();
  }

 private:
  void changed() { notifyChange(LIGHT_CHANGED); }

  Vector4 mAmbient;
  Vector4 mDiffuse;
  Vector4 mSpecular;
  Vector3 mAttenuation;
  Vector3 mPosition;
  Vector3 mDirection;
  float mSpotExponent = 0.0f;
  float mSpotCutoffAngle = 180.0f;
  int mType = 0;
  std::string mName;
};
