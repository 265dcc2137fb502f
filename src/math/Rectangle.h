#pragma once

#include "math/Vector3.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// A rectangle in space from four corners (top left, top right, bottom right,
// bottom left): its unit right and down directions, width and height. A new
// rectangle is all zeros.
class Rectangle : public NativeClass {
  TAVRIN_NATIVE_CLASS(Rectangle)

  Rectangle() : mWidth(0.0f), mHeight(0.0f) {}

  // A zero-length edge gives a zero direction rather than a non-finite one.
  void set(const Vector3& topLeft, const Vector3& topRight, const Vector3& bottomRight,
           const Vector3& bottomLeft);

  const Vector3& getTopLeft() const { return mTopLeft; }
  const Vector3& getTopRight() const { return mTopRight; }
  const Vector3& getBottomRight() const { return mBottomRight; }
  const Vector3& getBottomLeft() const { return mBottomLeft; }
  const Vector3& getRightDir() const { return mRightDir; }
  const Vector3& getDownDir() const { return mDownDir; }
  float getWidth() const { return mWidth; }
  float getHeight() const { return mHeight; }
  // The mean z of the four corners.
  float getCenterZ() const {
    return (mTopLeft.z + mTopRight.z + mBottomRight.z + mBottomLeft.z) * 0.25f;
  }

 private:
  Vector3 mTopLeft;
  Vector3 mTopRight;
  Vector3 mBottomRight;
  Vector3 mBottomLeft;
  Vector3 mRightDir;
  Vector3 mDownDir;
  float mWidth;
  float mHeight;
};
