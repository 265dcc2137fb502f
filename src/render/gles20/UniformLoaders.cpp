/*
 * Implements the loaders that copy a draw record's values into the current GL program's uniforms,
 * and the factory that picks one loader for each active uniform. create splits the mapping code
 * into a kind and a value. A known geometry, light or material pair gets its own loader, a sampler
 * type gets a texture loader, and anything else gets a custom loader. Most loaders compare the new
 * value with a cache of their own through changed, and they issue a GL call only when the value
 * differs. The texture loader instead shares GLES20State with the other samplers, so texture units
 * can be handed out within one draw.
 */
#include "render/gles20/UniformLoaders.h"

#include <cstring>

#include "math/Matrix3.h"
#include "render/gles20/GLES20Op.h"
#include "render/gles20/GLES20State.h"
#include "resources/ShaderMapping.h"

// The op's state and the mapping's info value are looked up once here, so they are not looked up
// again on every draw. The light loader uses mInfo as its light index.
UniformAttributeLoader::UniformAttributeLoader(GLES20Op& op, int location, int mapping, GLenum type,
                                               int count)
    : mOp(op),
      mState(op.getState()),
      mLocation(location),
      mMapping(mapping),
      mInfo(ShaderMapping::getMappingInfo(mapping)),
      mType(type),
      mCount(count) {}

namespace {

// Copies values into cache and answers true when they differ from it.
bool changed(float* cache, const float* values, size_t count) {
  // memcmp compares bit patterns. So -0.0 after 0.0 counts as a change, and a NaN with the same
  // bits as the cache counts as unchanged. The first call against the zeroed cache sends nothing
  // when the value is all zero bits.
  if (std::memcmp(cache, values, count * sizeof(float)) == 0) return false;
  std::memcpy(cache, values, count * sizeof(float));
  return true;
}

bool isSampler(GLenum type) {
  return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == 0x8D66;
}

}  // namespace

bool UniformMatrix4Loader::load(const Draw& draw) {
  // mSource points at a Matrix4 member, so this one class serves every matrix field of the record.
  // The 16 floats are sent as stored, with transpose GL_FALSE.
  const float* values = (draw.*mSource).data();
  if (changed(mCache, values, 16)) gl::api().glUniformMatrix4fv(mLocation, 1, GL_FALSE, values);
  return true;
}

bool UniformGeometryMapping_U_I_MV_MATRIX4::load(const Draw& draw) {
  if (!changed(mCache, draw.mMV.data(), 16)) return true;
  Matrix4 inverse;
  // A singular MV cannot be inverted, so the uniform receives a zero matrix instead. The cache has
  // already recorded that MV, so the inversion is not retried until MV changes.
  if (!inverse.invert(draw.mMV)) inverse.setZero();
  gl::api().glUniformMatrix4fv(mLocation, 1, GL_FALSE, inverse.data());
  return true;
}

bool UniformGeometryMapping_U_IT_MV_MATRIX4::load(const Draw& draw) {
  if (!changed(mCache, draw.mMV.data(), 16)) return true;
  Matrix4 inverse;
  if (!inverse.invert(draw.mMV)) inverse.setZero();
  // Transposing the inverse gives the inverse-transpose. This step is the only difference from the
  // base class's load.
  inverse.transpose();
  gl::api().glUniformMatrix4fv(mLocation, 1, GL_FALSE, inverse.data());
  return true;
}

bool UniformGeometryMapping_U_NORMAL_MATRIX3::load(const Draw& draw) {
  Matrix3 upper;
  // Only the upper-left 3x3 of MV is cached. A change confined to MV's translation column
  // therefore neither recomputes nor resends the normal matrix.
  draw.mMV.get3x3(upper);
  if (!changed(mCache, upper.data(), 9)) return true;
  Matrix3 normal;
  // A singular 3x3 falls back to zero, as the 4x4 loaders do, and the transpose leaves it zero.
  if (!normal.invert(upper)) normal.setZero();
  normal.transpose();
  gl::api().glUniformMatrix3fv(mLocation, 1, GL_FALSE, normal.data());
  return true;
}

bool UniformGeometryMapping_U_EYE_POS3::load(const Draw& draw) {
  const float* eye = draw.mEyePosition;
  if (changed(mCache, eye, 3)) gl::api().glUniform3f(mLocation, eye[0], eye[1], eye[2]);
  return true;
}

bool UniformFloatsLoader::send(const float* values) {
  // changed compares mSize floats. A size of 1 sends one float, and any other size sends four, so
  // such a source must point at four or more floats. The material loaders use sizes 1 and 4.
  if (!changed(mCache, values, static_cast<size_t>(mSize))) return true;
  if (mSize == 1) {
    gl::api().glUniform1f(mLocation, values[0]);
  } else {
    gl::api().glUniform4f(mLocation, values[0], values[1], values[2], values[3]);
  }
  return true;
}

bool UniformFloatsLoader::load(const Draw& draw) {
  // mSource returns a pointer into the draw record, so values is valid only for as long as draw
  // is.
  return send(mSource(draw));
}

bool UniformLightLoader::load(const Draw& draw) {
  const Draw::LightData* light = nullptr;
  // An index past the end of the draw's lights, or a disabled light, leaves light null. For
  // example, with two lights and mInfo 2, light stays null.
  if (mInfo < static_cast<int>(draw.mLights.size()) &&
      draw.mLights[static_cast<size_t>(mInfo)].mEnabled) {
    light = &draw.mLights[static_cast<size_t>(mInfo)];
  }
  static const float kZero[4] = {};
  const GLFunctions& gl = gl::api();
  switch (mKind) {
    case AMBIENT:
    case DIFFUSE:
    case SPECULAR: {
      const float* colour = kZero;
      if (light != nullptr) {
        colour = mKind == AMBIENT   ? light->mAmbient
                 : mKind == DIFFUSE ? light->mDiffuse
                                    : light->mSpecular;
      }
      if (changed(mCache, colour, 4))
        gl.glUniform4f(mLocation, colour[0], colour[1], colour[2], colour[3]);
      return true;
    }
    default:
      break;
  }
  // The non-colour values of a missing light return false and send nothing, and the cache keeps
  // its old contents. If the light returns with unchanged values, no call is made either, because
  // the uniform still holds them.
  if (light == nullptr) return false;
  switch (mKind) {
    case POSITION:
    case DIRECTION: {
      const float* v = mKind == POSITION ? light->mPosition : light->mDirection;
      if (changed(mCache, v, 3))
        gl.glUniform4f(mLocation, v[0], v[1], v[2], mKind == POSITION ? 1.0f : 0.0f);
      break;
    }
    case ATTENUATION: {
      const float* v = light->mAttenuation;
      if (changed(mCache, v, 3)) gl.glUniform3f(mLocation, v[0], v[1], v[2]);
      break;
    }
    case SPOT_EXPONENT:
    case SPOT_CUTOFF: {
      const float v = mKind == SPOT_EXPONENT ? light->mSpotExponent : light->mSpotCutoff;
      // The single float is compared through its address, and mCache[0] holds it.
      if (changed(mCache, &v, 1)) gl.glUniform1f(mLocation, v);
      break;
    }
    case COMPUTE_ATTENUATION: {
      const float* a = light->mAttenuation;
      // The flag is 1 when any attenuation factor is non-zero. For example, (0, 0, 0.5) gives 1
      // and (0, 0, 0) gives 0. It is cached as a float but sent as an integer.
      const float on = a[0] != 0.0f || a[1] != 0.0f || a[2] != 0.0f ? 1.0f : 0.0f;
      if (changed(mCache, &on, 1)) gl.glUniform1i(mLocation, static_cast<GLint>(on));
      break;
    }
    default:
      break;
  }
  return true;
}

// The preferences are tried in order. Outside a draw, the choice is unit 0, or -1 when there are
// no units. Next comes this loader's last unit, if this draw has not claimed it yet. Then comes a
// unit already used in this draw with the same texture on the matching target. Last is the first
// unused unit.
int UniformTextureMapping::chooseUnit(GLenum target, GLuint name) const {
  const std::vector<GLES20State::TextureUnitData>& units = mState.mTextureUnits;
  const int count = static_cast<int>(units.size());
  if (!mState.mInDraw) return count > 0 ? 0 : -1;
  // Reusing the last unit keeps the sampler uniform's value unchanged, so load can skip
  // glUniform1i.
  if (mLastUnit >= 0 && mLastUnit < count && !units[static_cast<size_t>(mLastUnit)].mUsed) {
    return mLastUnit;
  }
  const bool cube = target == GL_TEXTURE_CUBE_MAP;
  for (int i = 0; i < count; ++i) {
    const GLES20State::TextureUnitData& unit = units[static_cast<size_t>(i)];
    // A second sampler that wants the same texture shares that unit instead of binding the texture
    // again.
    if (unit.mUsed && (cube ? unit.mTextureCube : unit.mTexture2D) == name) return i;
  }
  for (int i = 0; i < count; ++i) {
    if (!units[static_cast<size_t>(i)].mUsed) return i;
  }
  return -1;  // every unit is taken by this draw: the texture is skipped
}

bool UniformTextureMapping::load(const Draw& draw) {
  const Draw::TextureBinding* binding = nullptr;
  for (const Draw::TextureBinding& candidate : draw.mTextures) {
    if (candidate.mMapping == mMapping) {
      binding = &candidate;
      break;
    }
  }
  if (binding == nullptr) return false;
  // The record's handle is mapped to a GL name. A result of 0 or LOST means there is no usable
  // texture, so the call returns false without touching units or the uniform.
  const GLuint name = mOp.lookupOrRecreateHandle(binding->mHandle, HandleLookup::HANDLE_TEXTURE);
  if (name == 0 || name == GLES20Op::LOST) return false;
  // Units are set up lazily on the first texture load.
  if (mState.mTextureUnits.empty()) mState.initTextureUnits();
  const GLenum target = static_cast<GLenum>(binding->mTarget);
  const int unit = chooseUnit(target, name);
  if (unit < 0) return false;
  GLES20State::TextureUnitData& slot = mState.mTextureUnits[static_cast<size_t>(unit)];
  const bool cube = target == GL_TEXTURE_CUBE_MAP;
  // Take unit 1 holding name 5 as 2D and nothing as cube. A 2D request for 5 only marks the unit
  // used. If the cube target also held a texture, bindTexture would run.
  if ((cube ? slot.mTextureCube : slot.mTexture2D) == name &&
      (cube ? slot.mTexture2D : slot.mTextureCube) == 0) {
    slot.mUsed = true;  // bound already: no unit switch
  } else {
    mState.bindTexture(unit, target, name);
  }
  // textureData records the parameters last set on this texture name. Each of the four parameters
  // is therefore set only when the record asks for a different value, and the record is updated to
  // match.
  GLES20State::TextureData& data = mState.textureData(name);
  const GLFunctions& gl = gl::api();
  if (data.mWrapS != binding->mWrapS || data.mWrapT != binding->mWrapT ||
      data.mMagFilter != binding->mMagFilter || data.mMinFilter != binding->mMinFilter) {
    // glTexParameteri acts on the texture bound to the active unit, so the unit must be made
    // active first. When no parameter differs, the active unit is left alone.
    mState.setActiveTexture(unit);  // parameters go to the active unit's texture
  }
  if (data.mWrapS != binding->mWrapS) {
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, binding->mWrapS);
    data.mWrapS = binding->mWrapS;
  }
  if (data.mWrapT != binding->mWrapT) {
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, binding->mWrapT);
    data.mWrapT = binding->mWrapT;
  }
  if (data.mMagFilter != binding->mMagFilter) {
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, binding->mMagFilter);
    data.mMagFilter = binding->mMagFilter;
  }
  if (data.mMinFilter != binding->mMinFilter) {
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, binding->mMinFilter);
    data.mMinFilter = binding->mMinFilter;
  }
  // mLastUnit mirrors what the sampler uniform holds, and its initial -1 forces the first send.
  if (unit != mLastUnit) {
    gl.glUniform1i(mLocation, unit);
    mLastUnit = unit;
  }
  return true;
}

bool UniformCustomMapping::load(const Draw& draw) {
  const Draw::SetCustomUniform* value = nullptr;
  for (const Draw::SetCustomUniform& candidate : draw.mCustomUniforms) {
    if (candidate.mMapping == mMapping) {
      value = &candidate;
      break;
    }
  }
  // The draw's own custom value for this mapping is used first. The op's global value is used only
  // when mUseGlobals allows it, and create clears that flag for geometry, light and material
  // codes.
  if (value == nullptr && mUseGlobals) value = mOp.getCustomUniform(mMapping);
  if (value == nullptr) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(value->mData.getPtr());
  // A null data pointer counts as zero bytes. An empty value therefore matches an empty cache and
  // sends nothing.
  const size_t size = bytes != nullptr ? static_cast<size_t>(value->mData.getSize()) : 0;
  if (size == mCache.size() && (size == 0 || std::memcmp(mCache.data(), bytes, size) == 0)) {
    return true;
  }
  // The cache takes the new bytes before any GL call, so the same bytes on the next draw return at
  // the check above.
  mCache.assign(bytes, bytes + size);
  // Never more elements than the data holds, nor than the uniform has.
  static const int kWords[15] = {1, 2, 3, 4, 16, 9, 4, 1, 2, 3, 4, 1, 2, 3, 4};
  // Types outside 0 to 14 have no entry in kWords, so nothing is sent for them.
  if (value->mType < 0 || value->mType > 14) return true;
  const int perElement = kWords[value->mType];
  int count = value->mCount;
  // fits is the number of whole elements the bytes hold, at four bytes per word. For example, type
  // 3 has 4 words per element, so 40 bytes fit 2 elements and a count of 5 becomes 2. An mCount of
  // 1 then lowers it to 1.
  const int fits = static_cast<int>(size / (4u * static_cast<unsigned>(perElement)));
  if (count > fits) count = fits;
  if (count > mCount) count = mCount;
  if (count <= 0) return true;
  // Both pointers view the same bytes. Types 0 to 6 go to float calls and types 7 to 14 go to
  // integer calls.
  const float* f = reinterpret_cast<const float*>(bytes);
  const GLint* i = reinterpret_cast<const GLint*>(bytes);
  const GLFunctions& gl = gl::api();
  switch (value->mType) {
    case 0:
      gl.glUniform1fv(mLocation, count, f);
      break;
    case 1:
      gl.glUniform2fv(mLocation, count, f);
      break;
    case 2:
      gl.glUniform3fv(mLocation, count, f);
      break;
    case 3:
      gl.glUniform4fv(mLocation, count, f);
      break;
    case 4:
      gl.glUniformMatrix4fv(mLocation, count, GL_FALSE, f);
      break;
    case 5:
      gl.glUniformMatrix3fv(mLocation, count, GL_FALSE, f);
      break;
    case 6:
      gl.glUniformMatrix2fv(mLocation, count, GL_FALSE, f);
      break;
    case 7:
    case 11:
      gl.glUniform1iv(mLocation, count, i);
      break;
    case 8:
    case 12:
      gl.glUniform2iv(mLocation, count, i);
      break;
    case 9:
    case 13:
      gl.glUniform3iv(mLocation, count, i);
      break;
    default:
      gl.glUniform4iv(mLocation, count, i);
      break;
  }
  return true;
}

UniformAttributeLoader* UniformAttributeLoader::create(GLES20Op& op, int location, int mapping,
                                                       GLenum type, int count) {
  // A known kind and value pair gets its dedicated loader whatever GL reports as the type. A
  // sampler type is therefore recognised only for codes that match no such pair.
  const int kind = ShaderMapping::getMappingType(mapping);
  const int value = ShaderMapping::getMappingValue(mapping);
  if (kind == ShaderMapping::TYPE_GEOMETRY) {
    switch (value) {
      case 1:
        return new UniformGeometryMapping_U_V_MATRIX4(op, location, mapping, type, count);
      case 2:
        return new UniformGeometryMapping_U_MVP_MATRIX4(op, location, mapping, type, count);
      case 3:
        return new UniformGeometryMapping_U_MV_MATRIX4(op, location, mapping, type, count);
      case 4:
        return new UniformGeometryMapping_U_IT_MV_MATRIX4(op, location, mapping, type, count);
      case 5:
        return new UniformGeometryMapping_U_I_MV_MATRIX4(op, location, mapping, type, count);
      case 7:
        return new UniformGeometryMapping_U_EYE_POS3(op, location, mapping, type, count);
      case 8:
        return new UniformGeometryMapping_U_NORMAL_MATRIX3(op, location, mapping, type, count);
      case 10:
        return new UniformGeometryMapping_U_P_MATRIX4(op, location, mapping, type, count);
      case 11:
        return new UniformGeometryMapping_U_M_MATRIX4(op, location, mapping, type, count);
      case 12:
        return new UniformGeometryMapping_U_PV_MATRIX4(op, location, mapping, type, count);
      default:
        break;
    }
  } else if (kind == ShaderMapping::TYPE_LIGHT) {
    switch (value) {
      case 1:
        return new UniformLightMapping_U_LIGHT_AMBIENT_COLOR(op, location, mapping, type, count);
      case 2:
        return new UniformLightMapping_U_LIGHT_ATTENUATION_FACTORS(op, location, mapping, type,
                                                                   count);
      case 3:
        return new UniformLightMapping_U_LIGHT_COMPUTE_DISTANCE_ATTENUATION(op, location, mapping,
                                                                            type, count);
      case 4:
        return new UniformLightMapping_U_LIGHT_DIFFUSE_COLOR(op, location, mapping, type, count);
      case 5:
        return new UniformLightMapping_U_LIGHT_POSITION(op, location, mapping, type, count);
      case 6:
        return new UniformLightMapping_U_LIGHT_SPECULAR_COLOR(op, location, mapping, type, count);
      case 7:
        return new UniformLightMapping_U_LIGHT_SPOT_CUTOFF_ANGLE(op, location, mapping, type,
                                                                 count);
      case 8:
        return new UniformLightMapping_U_LIGHT_DIRECTION(op, location, mapping, type, count);
      case 9:
        return new UniformLightMapping_U_LIGHT_SPOT_EXPONENT(op, location, mapping, type, count);
      default:
        break;
    }
  } else if (kind == ShaderMapping::TYPE_MATERIAL) {
    switch (value) {
      case 1:
        return new UniformMaterialMapping_U_MATERIAL_DIFFUSE_COLOR(op, location, mapping, type,
                                                                   count);
      case 2:
        return new UniformMaterialMapping_U_MATERIAL_EMISSIVE_COLOR(op, location, mapping, type,
                                                                    count);
      case 3:
        return new UniformMaterialMapping_U_MATERIAL_SPECULAR_COLOR(op, location, mapping, type,
                                                                    count);
      case 4:
        return new UniformMaterialMapping_U_MATERIAL_SPECULAR_EXPONENT(op, location, mapping, type,
                                                                       count);
      case 5:
        return new UniformMaterialMapping_U_MATERIAL_AMBIENT_COLOR(op, location, mapping, type,
                                                                   count);
      default:
        break;
    }
  }
  // A sampler type whose code matched nothing above gets a texture loader.
  if (isSampler(type)) return new UniformTextureMapping(op, location, mapping, type, count);
  // A built-in code without a loader of its own reads only the draw's values.
  const bool builtIn = kind == ShaderMapping::TYPE_GEOMETRY || kind == ShaderMapping::TYPE_LIGHT ||
                       kind == ShaderMapping::TYPE_MATERIAL;
  return new UniformCustomMapping(op, location, mapping, type, count, !builtIn);
}
