#pragma once

#include <vector>

#include "platform/GLFunctions.h"
#include "render/gles20/Draw.h"
#include "runtime/ObjectBase.h"

class GLES20Op;
struct GLES20State;

// Loads one active uniform of a linked program from a draw record. Each
// loader remembers the last value it sent (zero at creation, as GL starts
// uniforms), so an unchanged value costs no GL call. load answers false when
// the draw has no value for the uniform, which then keeps what it had.
class UniformAttributeLoader : public ObjectBase {
 public:
  UniformAttributeLoader(GLES20Op& op, int location, int mapping, GLenum type, int count);
  ~UniformAttributeLoader() override = default;
  virtual bool load(const Draw& draw) = 0;

  int getLocation() const { return mLocation; }
  int getMapping() const { return mMapping; }

  // The loader for a uniform reported by GL, chosen by its mapping code and GL type.
  static UniformAttributeLoader* create(GLES20Op& op, int location, int mapping, GLenum type,
                                        int count);

 protected:
  GLES20Op& mOp;
  GLES20State& mState;
  int mLocation;
  int mMapping;
  int mInfo;
  GLenum mType;
  int mCount;
};

// Matrices straight out of the record.
class UniformMatrix4Loader : public UniformAttributeLoader {
 public:
  using Source = Matrix4 Draw::*;
  UniformMatrix4Loader(GLES20Op& op, int location, int mapping, GLenum type, int count,
                       Source source)
      : UniformAttributeLoader(op, location, mapping, type, count), mSource(source) {}
  bool load(const Draw& draw) override;

 private:
  Source mSource;
  float mCache[16] = {};
};

#define TAVRIN_MATRIX_LOADER(name, member)                                           \
  class name : public UniformMatrix4Loader {                                         \
   public:                                                                           \
    name(GLES20Op& op, int location, int mapping, GLenum type, int count)            \
        : UniformMatrix4Loader(op, location, mapping, type, count, &Draw::member) {} \
  };
TAVRIN_MATRIX_LOADER(UniformGeometryMapping_U_V_MATRIX4, mV)
TAVRIN_MATRIX_LOADER(UniformGeometryMapping_U_P_MATRIX4, mP)
TAVRIN_MATRIX_LOADER(UniformGeometryMapping_U_M_MATRIX4, mM)
TAVRIN_MATRIX_LOADER(UniformGeometryMapping_U_PV_MATRIX4, mPV)
TAVRIN_MATRIX_LOADER(UniformGeometryMapping_U_MV_MATRIX4, mMV)
TAVRIN_MATRIX_LOADER(UniformGeometryMapping_U_MVP_MATRIX4, mMVP)
#undef TAVRIN_MATRIX_LOADER

// Values derived from MV: the cache holds MV (or its 3x3), so the inversion
// runs only when MV changed.
class UniformGeometryMapping_U_I_MV_MATRIX4 : public UniformAttributeLoader {
 public:
  using UniformAttributeLoader::UniformAttributeLoader;
  bool load(const Draw& draw) override;

 protected:
  float mCache[16] = {};
};
class UniformGeometryMapping_U_IT_MV_MATRIX4 : public UniformGeometryMapping_U_I_MV_MATRIX4 {
 public:
  using UniformGeometryMapping_U_I_MV_MATRIX4::UniformGeometryMapping_U_I_MV_MATRIX4;
  bool load(const Draw& draw) override;
};
class UniformGeometryMapping_U_NORMAL_MATRIX3 : public UniformAttributeLoader {
 public:
  using UniformAttributeLoader::UniformAttributeLoader;
  bool load(const Draw& draw) override;

 private:
  float mCache[9] = {};
};
class UniformGeometryMapping_U_EYE_POS3 : public UniformAttributeLoader {
 public:
  using UniformAttributeLoader::UniformAttributeLoader;
  bool load(const Draw& draw) override;

 private:
  float mCache[3] = {};
};

// A float vector of the record (material values), sent with glUniform1f/4f.
class UniformFloatsLoader : public UniformAttributeLoader {
 public:
  UniformFloatsLoader(GLES20Op& op, int location, int mapping, GLenum type, int count,
                      const float* (*source)(const Draw&), int size)
      : UniformAttributeLoader(op, location, mapping, type, count), mSource(source), mSize(size) {}
  bool load(const Draw& draw) override;

 protected:
  bool send(const float* values);

 private:
  const float* (*mSource)(const Draw&);
  int mSize;
  float mCache[4] = {};
};

#define TAVRIN_MATERIAL_LOADER(name, member, size)                        \
  class name : public UniformFloatsLoader {                               \
   public:                                                                \
    name(GLES20Op& op, int location, int mapping, GLenum type, int count) \
        : UniformFloatsLoader(                                            \
              op, location, mapping, type, count,                         \
              [](const Draw& draw) -> const float* {                      \
                return reinterpret_cast<const float*>(&draw.member);      \
              },                                                          \
              size) {}                                                    \
  };
TAVRIN_MATERIAL_LOADER(UniformMaterialMapping_U_MATERIAL_AMBIENT_COLOR, mAmbient, 4)
TAVRIN_MATERIAL_LOADER(UniformMaterialMapping_U_MATERIAL_DIFFUSE_COLOR, mDiffuse, 4)
TAVRIN_MATERIAL_LOADER(UniformMaterialMapping_U_MATERIAL_SPECULAR_COLOR, mSpecular, 4)
TAVRIN_MATERIAL_LOADER(UniformMaterialMapping_U_MATERIAL_EMISSIVE_COLOR, mEmissive, 4)
TAVRIN_MATERIAL_LOADER(UniformMaterialMapping_U_MATERIAL_SPECULAR_EXPONENT, mSpecularExponent, 1)
#undef TAVRIN_MATERIAL_LOADER

// One value of the light the code's info byte names. A colour of a missing or
// disabled light loads zero (the light gives nothing); any other value keeps
// what the program holds.
class UniformLightLoader : public UniformAttributeLoader {
 public:
  enum Kind {
    POSITION,
    DIRECTION,
    ATTENUATION,
    AMBIENT,
    DIFFUSE,
    SPECULAR,
    SPOT_EXPONENT,
    SPOT_CUTOFF,
    COMPUTE_ATTENUATION
  };
  UniformLightLoader(GLES20Op& op, int location, int mapping, GLenum type, int count, Kind kind)
      : UniformAttributeLoader(op, location, mapping, type, count), mKind(kind) {}
  bool load(const Draw& draw) override;

 private:
  Kind mKind;
  float mCache[4] = {};
};

#define TAVRIN_LIGHT_LOADER(name, kind)                                                       \
  class name : public UniformLightLoader {                                                    \
   public:                                                                                    \
    name(GLES20Op& op, int location, int mapping, GLenum type, int count)                     \
        : UniformLightLoader(op, location, mapping, type, count, UniformLightLoader::kind) {} \
  };
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_POSITION, POSITION)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_DIRECTION, DIRECTION)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_ATTENUATION_FACTORS, ATTENUATION)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_AMBIENT_COLOR, AMBIENT)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_DIFFUSE_COLOR, DIFFUSE)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_SPECULAR_COLOR, SPECULAR)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_SPOT_EXPONENT, SPOT_EXPONENT)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_SPOT_CUTOFF_ANGLE, SPOT_CUTOFF)
TAVRIN_LIGHT_LOADER(UniformLightMapping_U_LIGHT_COMPUTE_DISTANCE_ATTENUATION, COMPUTE_ATTENUATION)
#undef TAVRIN_LIGHT_LOADER

// A sampler: binds the draw's texture of this code on a unit of its own and
// sends the unit.
class UniformTextureMapping : public UniformAttributeLoader {
 public:
  using UniformAttributeLoader::UniformAttributeLoader;
  bool load(const Draw& draw) override;

 private:
  int chooseUnit(GLenum target, GLuint name) const;
  int mLastUnit = -1;  // the unit last sent
};

// Any other uniform: the draw's custom value of this code, else (when
// allowed) the global one.
class UniformCustomMapping : public UniformAttributeLoader {
 public:
  UniformCustomMapping(GLES20Op& op, int location, int mapping, GLenum type, int count,
                       bool useGlobals)
      : UniformAttributeLoader(op, location, mapping, type, count), mUseGlobals(useGlobals) {}
  bool load(const Draw& draw) override;

 private:
  bool mUseGlobals;
  std::vector<unsigned char> mCache;
};
