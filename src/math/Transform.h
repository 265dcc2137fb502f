#pragma once

#include <string>

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// The observable affine transform that scene nodes and cameras own: one
// column-major matrix applied to column vectors, plus a flag that remembers
// when the matrix is known to be the identity so that composing can skip work.
// Compose operations multiply on the right (T = T*X), so the latest call acts
// first on a point. Every change is reported with TRANSFORM_CHANGED.
//
// Invariant: while the flag is set the matrix is the identity. The converse is
// not kept: an identity reached by arithmetic has the flag clear.
class Transform : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(Transform)

  Transform();
  Transform(const Transform& o);
  Transform& operator=(const Transform& o) {
    assign(o);
    return *this;
  }
  ~Transform() override = default;

  void setIdentity();
  void assign(const Transform& o);
  void set(const Transform& o) { assign(o); }
  void set(const Matrix4& m) { set(m.data()); }
  // Sixteen column-major floats.
  void set(const float* m);

  // Same flag and the same sixteen elements (compared as floats).
  bool equals(const Transform& o) const;
  const Matrix4& getMatrix() const { return mMatrix; }
  bool isIdentity() const { return mIdentity; }

  // T = T^-1; a singular T is left as it is (but still reported).
  void invert();
  // T = T*o and T = o*T; an identity-flagged o changes and reports nothing.
  void postMul(const Transform& o);
  void preMul(const Transform& o);
  // T = a*b; either argument may be this transform.
  void combine(const Transform& a, const Transform& b);
  void combine(const Transform& o) { postMul(o); }

  void translate(float x, float y, float z);
  void translate(const Vector3& t) { translate(t.x, t.y, t.z); }
  void scale(float x, float y, float z);
  void scale(float s) { scale(s, s, s); }
  // Degrees about the axis (x, y, z).
  void rotate(float angle, float x, float y, float z);
  // Euler angles in degrees: T = T*Rx*Ry*Rz.
  void rotate(float x, float y, float z);
  void rotate(const Vector3& e) { rotate(e.x, e.y, e.z); }

  void makeTranslate(float x, float y, float z);
  void makeTranslate(const Vector3& t) { makeTranslate(t.x, t.y, t.z); }
  void makeScale(float x, float y, float z);
  void makeRotate(const Vector3& axis, float angle);

  // m = m*T and m = T*m.
  void postApply(Matrix4& m) const;
  void preApply(Matrix4& m) const;

  // Building blocks for composing a node matrix out of separate parts; they
  // touch only m.
  static void applyPostRotate(Matrix4& m, const Matrix4& r);
  static void applyPostCustom(Matrix4& m, const Matrix4& k);
  static void applyPreRotate(Matrix4& m, const Matrix4& r);
  static void applyPreCustom(Matrix4& m, const Matrix4& k);
  static void applyPostScale(Matrix4& m, const Vector3& s);
  static void applyPreScale(Matrix4& m, const Vector3& s);
  static void applyPostTranslate(Matrix4& m, const Vector3& t);
  static void applyPreTranslate(Matrix4& m, const Vector3& t);

  // "Transform " followed by the four rows of the matrix.
  std::string toString() const;

 private:
  // Every change ends here; the state is settled before sinks hear of it.
  void changed(bool identity = false) {
    mIdentity = identity;
    notifyChange(TRANSFORM_CHANGED);
  }

  Matrix4 mMatrix;
  bool mIdentity;
};
