#include "math/Rectangle.h"

namespace {

// The unit direction from a to b and the distance; a zero direction when they
// coincide.
Vector3 direction(const Vector3& a, const Vector3& b, float& length) {
  const Vector3 d = b - a;
  length = d.length();
  return length > 0.0f ? d / length : Vector3();
}

}  // namespace

void Rectangle::set(const Vector3& topLeft, const Vector3& topRight, const Vector3& bottomRight,
                    const Vector3& bottomLeft) {
  mTopLeft = topLeft;
  mTopRight = topRight;
  mBottomRight = bottomRight;
  mBottomLeft = bottomLeft;
  mRightDir = direction(topLeft, topRight, mWidth);
  mDownDir = direction(topLeft, bottomLeft, mHeight);
}
