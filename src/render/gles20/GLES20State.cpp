/*
 * Mirrors the GL ES 2 bindings so that redundant GL calls are skipped: each setter compares its
 * argument with the cached value and calls GL only when they differ. clear puts the cache into an
 * unknown state, so later calls reach GL again. Texture units are tracked per unit alongside
 * per-texture data, whose allocated mip levels are kept as a bit mask per layer. During a draw,
 * chooseTextureUnit and bindTexture share out units through each unit's used flag. The forget
 * methods reset cached names when objects are deleted, and detectWorkarounds reads the extension
 * string once.
 */
#include "render/gles20/GLES20State.h"

#include <cstring>

namespace {

bool isCubeMap(GLenum target) {
  return target == GL_TEXTURE_CUBE_MAP;
}

}  // namespace

bool GLES20State::TextureData::isAllocated(int layer, int level) const {
  // Level n is bit n of the layer's mask; level 3, for example, tests 0b1000. Indices out of range
  // read as not allocated.
  if (layer < 0 || layer >= MAX_LAYERS || level < 0 || level >= MAX_LEVELS) return false;
  return (mAllocated[layer] >> level) & 1u;
}

void GLES20State::TextureData::setAllocated(int layer, int level) {
  // Indices out of range are ignored.
  if (layer < 0 || layer >= MAX_LAYERS || level < 0 || level >= MAX_LEVELS) return;
  mAllocated[layer] |= 1u << level;
}

GLES20State::GLES20State() {
  clear();
}

void GLES20State::clear() {
  mRenderState.clear();
  // UNKNOWN stands in for every cached binding, so the next setter call differs from the cache and
  // reaches GL (unless it passes UNKNOWN itself).
  mViewportWidth = mViewportHeight = mViewportX = mViewportY = UNKNOWN;
  mFrameBuffer = mProgram = mActiveTexture = UNKNOWN;
  mArrayBuffer = mElementArrayBuffer = UNKNOWN;
  // Units are emptied here and rebuilt on demand by initTextureUnits at the next bind or choice.
  mTextureUnits.clear();
  mInDraw = false;
  // All attributes are treated as disabled; the next enable for each location reaches GL.
  mEnabledAttributes = 0;
  mTextureData.clear();
  mTextureUnitCount = 0;
}

void GLES20State::initTextureUnits() {
  GLint units = 0;
  gl::api().glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  // GLES 2 guarantees 8 units for fragment shaders.
  mTextureUnitCount = units > 0 ? units : 8;
  mTextureUnits.assign(static_cast<size_t>(mTextureUnitCount), TextureUnitData());
}

GLES20State::TextureData& GLES20State::textureData(GLuint name) {
  // The first lookup of a name creates its default entry.
  return mTextureData[name];
}

void GLES20State::forgetTexture(GLuint name) {
  // Slots that point at this texture's data are cleared before the entry is erased, so no slot
  // keeps a pointer to erased data.
  for (TextureUnitData& unit : mTextureUnits) {
    if (unit.mTexture2D == name) {
      unit.mTexture2D = 0;
      unit.mTexture2DData = nullptr;
    }
    if (unit.mTextureCube == name) {
      unit.mTextureCube = 0;
      unit.mTextureCubeData = nullptr;
    }
  }
  mTextureData.erase(name);
}

int GLES20State::chooseTextureUnit(GLenum target, GLuint name) {
  // Outside a draw every texture goes on unit 0. Inside a draw, a unit already holding the name
  // for the same target is reused, then the first unused unit is taken. For example, with units 0
  // and 1 used by textures 5 and 7, texture 7 gets 1 and texture 9 gets 2.
  if (!mInDraw) return 0;
  if (mTextureUnits.empty()) initTextureUnits();
  bool cube = isCubeMap(target);
  for (size_t i = 0; i < mTextureUnits.size(); ++i) {
    const TextureUnitData& unit = mTextureUnits[i];
    if (unit.mUsed && (cube ? unit.mTextureCube : unit.mTexture2D) == name) {
      return static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < mTextureUnits.size(); ++i) {
    if (!mTextureUnits[i].mUsed) return static_cast<int>(i);
  }
  // Every unit is taken by the draw: the caller's texture goes on unit 0.
  return 0;
}

void GLES20State::setActiveTexture(int unit) {
  if (mActiveTexture == unit) return;
  // Units are numbered from GL_TEXTURE0, so unit 2 becomes GL_TEXTURE0 + 2.
  gl::api().glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  mActiveTexture = unit;
}

void GLES20State::bindTexture(int unit, GLenum target, GLuint name) {
  if (mTextureUnits.empty()) initTextureUnits();
  // A unit out of range is ignored without calling GL.
  if (unit < 0 || static_cast<size_t>(unit) >= mTextureUnits.size()) return;
  setActiveTexture(unit);
  const GLFunctions& gl = gl::api();
  TextureUnitData& slot = mTextureUnits[static_cast<size_t>(unit)];
  // Each slot holds one target at a time: binding a cube map first unbinds the slot's 2D texture,
  // and any other target first unbinds its cube map.
  if (isCubeMap(target)) {
    if (slot.mTexture2D != 0) {
      gl.glBindTexture(GL_TEXTURE_2D, 0);
      slot.mTexture2D = 0;
      slot.mTexture2DData = nullptr;
    }
    if (slot.mTextureCube != name) {
      gl.glBindTexture(target, name);
      slot.mTextureCube = name;
      slot.mTextureCubeData = name != 0 ? &textureData(name) : nullptr;
    }
  } else {
    if (slot.mTextureCube != 0) {
      gl.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
      slot.mTextureCube = 0;
      slot.mTextureCubeData = nullptr;
    }
    if (slot.mTexture2D != name) {
      gl.glBindTexture(target, name);
      slot.mTexture2D = name;
      slot.mTexture2DData = name != 0 ? &textureData(name) : nullptr;
    }
  }
  // A unit bound during a draw is marked as used, so chooseTextureUnit does not give it to another
  // texture in the same draw.
  if (mInDraw) slot.mUsed = true;
}

namespace {

// Matches whole names in the space-separated list. Searching "A_B" in "A_BC A_B" rejects the first
// hit because C follows it, then accepts the second, which starts after a space and ends at the
// terminator.
bool hasExtension(const char* extensions, const char* name) {
  if (extensions == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(extensions, name); at != nullptr;
       at = std::strstr(at + 1, name)) {
    // at[-1] is read only when at lies past the string's start.
    const bool starts = at == extensions || at[-1] == ' ';
    if (starts && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

}  // namespace

void GLES20State::detectWorkarounds() {
  const GLFunctions& gl = gl::api();
  const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
  mWorkarounds.mNoMapBuffer = !hasExtension(extensions, "GL_OES_mapbuffer");
  GLint formats = 0;
  // Program binaries are marked unavailable unless the extension is listed and reports at least
  // one format.
  if (hasExtension(extensions, "GL_OES_get_program_binary")) {
    gl.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
  }
  mWorkarounds.mNoProgramBinary = formats <= 0;
}

void GLES20State::setViewport(int x, int y, int width, int height) {
  // An unchanged viewport makes no GL call.
  if (mViewportX == x && mViewportY == y && mViewportWidth == width && mViewportHeight == height) {
    return;
  }
  gl::api().glViewport(x, y, width, height);
  mViewportX = x;
  mViewportY = y;
  mViewportWidth = width;
  mViewportHeight = height;
}

void GLES20State::bindFrameBuffer(GLuint name) {
  // Names are compared as int, the type of the cache that can also hold UNKNOWN.
  if (mFrameBuffer == static_cast<int>(name)) return;
  gl::api().glBindFramebuffer(GL_FRAMEBUFFER, name);
  mFrameBuffer = static_cast<int>(name);
}

void GLES20State::useProgram(GLuint name) {
  if (mProgram == static_cast<int>(name)) return;
  gl::api().glUseProgram(name);
  mProgram = static_cast<int>(name);
}

void GLES20State::bindArrayBuffer(GLuint name) {
  if (mArrayBuffer == static_cast<int>(name)) return;
  gl::api().glBindBuffer(GL_ARRAY_BUFFER, name);
  mArrayBuffer = static_cast<int>(name);
}

void GLES20State::bindElementArrayBuffer(GLuint name) {
  if (mElementArrayBuffer == static_cast<int>(name)) return;
  gl::api().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
  mElementArrayBuffer = static_cast<int>(name);
}

void GLES20State::enableAttribute(int location) {
  if (location < 0) return;
  // Only locations 0 to 31 fit in the bit mask; higher locations are not cached and always call
  // GL.
  const bool cached = location < 32;
  if (cached && (mEnabledAttributes >> location) & 1u) return;
  gl::api().glEnableVertexAttribArray(static_cast<GLuint>(location));
  if (cached) mEnabledAttributes |= 1u << location;
}

void GLES20State::disableAttribute(int location) {
  if (location < 0) return;
  const bool cached = location < 32;
  if (cached && !((mEnabledAttributes >> location) & 1u)) return;
  gl::api().glDisableVertexAttribArray(static_cast<GLuint>(location));
  if (cached) mEnabledAttributes &= ~(1u << location);
}

void GLES20State::forgetBuffer(GLuint name) {
  // GL resets a binding to 0 when the bound buffer is deleted, so the cache follows it.
  if (mArrayBuffer == static_cast<int>(name)) mArrayBuffer = 0;
  if (mElementArrayBuffer == static_cast<int>(name)) mElementArrayBuffer = 0;
}

void GLES20State::forgetFrameBuffer(GLuint name) {
  // Deleting the bound framebuffer returns GL to the default framebuffer, 0.
  if (mFrameBuffer == static_cast<int>(name)) mFrameBuffer = 0;
}

void GLES20State::forgetProgram(GLuint name) {
  if (mProgram == static_cast<int>(name)) mProgram = 0;
}
