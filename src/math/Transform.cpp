/*
 * Keeps a column-major 4x4 matrix plus an identity flag, and sends every mutation through
 * changed(), which stores the new flag and then notifies sinks. Composing methods test both
 * operands' flags so they can skip a multiply or copy instead of multiplying. Most mutators clear
 * the flag; only setIdentity, assign from a flagged source and combine of two flagged operands
 * leave it set. The static apply helpers do the same algebra on a bare Matrix4.
 */
#include "math/Transform.h"

#include <cstring>

#include "math/vecmath.h"

Transform::Transform() : mMatrix(Matrix4::identity()), mIdentity(true) {}

Transform::Transform(const Transform& o)
    : NativeClass(), ChangeSource(), mMatrix(Matrix4::identity()), mIdentity(true) {
  assign(o);
}

void Transform::setIdentity() {
  mMatrix.setIdentity();
  changed(true);
}

void Transform::assign(const Transform& o) {
  // Self-assignment skips the copy but still reports. The flag is copied as well, so a source with
  // a clear flag leaves it clear even when its matrix is the identity.
  if (&o != this) mMatrix = o.mMatrix;
  changed(o.mIdentity);
}

void Transform::set(const float* m) {
  // memmove tolerates a source that overlaps the matrix storage, and an exact alias skips the
  // copy. The flag is cleared even when the sixteen floats form the identity.
  if (m != mMatrix.data()) std::memmove(mMatrix.data(), m, sizeof(mMatrix.m));
  changed();
}

bool Transform::equals(const Transform& o) const {
  // Flags are compared first, so a flagged identity and an identity reached by arithmetic count as
  // different.
  if (mIdentity != o.mIdentity) return false;
  for (int i = 0; i < 16; ++i) {
    if (mMatrix.m[i] != o.mMatrix.m[i]) return false;
  }
  return true;
}

void Transform::invert() {
  // A flagged identity is its own inverse, so nothing is done and nothing is reported.
  if (mIdentity) return;
  vecmath_invert4x4(mMatrix.data(), mMatrix.data());
  changed();
}

void Transform::postMul(const Transform& o) {
  if (o.mIdentity) return;
  if (mIdentity) {
    mMatrix = o.mMatrix;  // o is not this: this one is flagged, o is not
  } else {
    vecmath_multiply4x4(mMatrix.data(), mMatrix.data(), o.mMatrix.data());
  }
  changed();
}

void Transform::preMul(const Transform& o) {
  if (o.mIdentity) return;
  if (mIdentity) {
    mMatrix = o.mMatrix;
  } else {
    // The kernel's arguments are (out, left, right), so o on the left gives o*T, the mirror of
    // postMul.
    vecmath_multiply4x4(mMatrix.data(), o.mMatrix.data(), mMatrix.data());
  }
  changed();
}

// With a as this the result is T*b through postMul, and with b as this it is a*T through preMul.
// Otherwise an unflagged a is copied and then multiplied by b, a flagged a copies an unflagged b,
// and two flagged operands give the identity. Example: a flagged and b = translate(1,0,0) gives T
// = b.
void Transform::combine(const Transform& a, const Transform& b) {
  if (&a == this) {
    if (b.mIdentity) return;
    postMul(b);
  } else if (&b == this) {
    if (a.mIdentity) return;
    preMul(a);
  } else if (!a.mIdentity) {
    assign(a);
    postMul(b);  // does nothing for an identity-flagged b
  } else if (!b.mIdentity) {
    assign(b);
  } else {
    setIdentity();
    return;
  }
  changed();
}

// translate and scale report twice: once for the product, once for themselves.
void Transform::translate(float x, float y, float z) {
  if (mIdentity) {
    mMatrix.setIdentity();
    mMatrix.setTranslation(x, y, z);
  } else {
    applyPostTranslate(mMatrix, Vector3(x, y, z));
  }
  changed();
  changed();
}

void Transform::scale(float x, float y, float z) {
  if (mIdentity) {
    mMatrix.setIdentity();
    mMatrix.m[0] = x;
    mMatrix.m[5] = y;
    mMatrix.m[10] = z;
  } else {
    applyPostScale(mMatrix, Vector3(x, y, z));
  }
  changed();
  changed();
}

void Transform::rotate(float angle, float x, float y, float z) {
  // Unlike translate and scale there is no flag shortcut; whatever the kernel writes, changed()
  // then clears the flag.
  vecmath_rotate4x4_angleaxis(mMatrix.data(), angle, x, y, z);
  changed();
}

void Transform::rotate(float x, float y, float z) {
  vecmath_rotate4x4_euler(mMatrix.data(), x, y, z);
  changed();
}

void Transform::makeTranslate(float x, float y, float z) {
  mMatrix.setIdentity();
  mMatrix.setTranslation(x, y, z);
  changed();
}

void Transform::makeScale(float x, float y, float z) {
  mMatrix.setIdentity();
  mMatrix.m[0] = x;
  mMatrix.m[5] = y;
  mMatrix.m[10] = z;
  changed();
}

void Transform::makeRotate(const Vector3& axis, float angle) {
  vecmath_createRot4x4_angleaxis(mMatrix.data(), angle, axis.x, axis.y, axis.z);
  changed();
}

void Transform::postApply(Matrix4& m) const {
  vecmath_multiply4x4(m.data(), m.data(), mMatrix.data());
}

void Transform::preApply(Matrix4& m) const {
  vecmath_multiply4x4(m.data(), mMatrix.data(), m.data());
}

void Transform::applyPostRotate(Matrix4& m, const Matrix4& r) {
  vecmath_multiply4x4(m.data(), m.data(), r.data());
}

void Transform::applyPostCustom(Matrix4& m, const Matrix4& k) {
  vecmath_multiply4x4(m.data(), m.data(), k.data());
}

void Transform::applyPreRotate(Matrix4& m, const Matrix4& r) {
  vecmath_multiply4x4(m.data(), r.data(), m.data());
}

void Transform::applyPreCustom(Matrix4& m, const Matrix4& k) {
  vecmath_multiply4x4(m.data(), k.data(), m.data());
}

void Transform::applyPostScale(Matrix4& m, const Vector3& s) {
  // Multiplies columns 0..2 of m by s.x, s.y and s.z, which is m*diag(s, 1); column 3, the
  // translation, is untouched.
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 4; ++row) m.m[column * 4 + row] *= s[column];
  }
}

void Transform::applyPreScale(Matrix4& m, const Vector3& s) {
  // Scales rows 0..2 in every column, which is diag(s, 1)*m, so the translation is scaled too.
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 3; ++row) m.m[column * 4 + row] *= s[row];
  }
}

void Transform::applyPostTranslate(Matrix4& m, const Vector3& t) {
  // All four rows, so that the product is exact for a projective m as well.
  for (int row = 0; row < 4; ++row) {
    // Column 3 gains t.x*col0 + t.y*col1 + t.z*col2, which is m times a translation by t. Example:
    // m = uniform scale 2 and t = (1,0,0) give m[12] = 2.
    m.m[12 + row] += t.x * m.m[row] + t.y * m.m[4 + row] + t.z * m.m[8 + row];
  }
}

void Transform::applyPreTranslate(Matrix4& m, const Vector3& t) {
  // Row r of the result gains t_r times row 3, in every column.
  for (int column = 0; column < 4; ++column) {
    const float w = m.m[column * 4 + 3];
    for (int row = 0; row < 3; ++row) m.m[column * 4 + row] += t[row] * w;
  }
}

std::string Transform::toString() const {
  return "Transform " + mMatrix.toString();
}
