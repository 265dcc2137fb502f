#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/GLFunctions.h"
#include "render/RenderState.h"

// The GL state of one context as last set by the library, so that a call
// that would change nothing is skipped. Defaults are GL's; a cached value of
// -1 (UNKNOWN, or UNKNOWN_NAME for names) is unknown and forces the next call.
// clear() marks everything unknown (a new context, or state changed behind
// the library's back). Belongs to the GL thread.
struct GLES20State {
  static constexpr int UNKNOWN = -1;
  static constexpr GLuint UNKNOWN_NAME = ~0u;
  // Mip levels with an allocation record: 0 to 30 (a 2^30 texel side).
  static constexpr int MAX_LEVELS = 31;
  static constexpr int MAX_LAYERS = 6;

  // What was last set on one texture object, and which of its levels have
  // storage, one bit per level for each layer (cube map face; 0 otherwise).
  struct TextureData {
    int mMinFilter = GL_NEAREST_MIPMAP_LINEAR;
    int mMagFilter = GL_LINEAR;
    int mWrapS = GL_REPEAT;
    int mWrapT = GL_REPEAT;
    uint32_t mAllocated[MAX_LAYERS] = {};

    // Outside 0..5 and 0..30 nothing is allocated, and nothing is recorded.
    bool isAllocated(int layer, int level) const;
    void setAllocated(int layer, int level);
  };

  // One texture unit: its 2D (or external) and cube map bindings, with the
  // parameter record of each bound texture, and whether the draw in progress
  // uses the unit.
  struct TextureUnitData {
    GLuint mTexture2D = UNKNOWN_NAME;
    TextureData* mTexture2DData = nullptr;
    GLuint mTextureCube = UNKNOWN_NAME;
    TextureData* mTextureCubeData = nullptr;
    bool mUsed = false;
  };

  // Driver quirks the executor works around, each found once per context by
  // detectWorkarounds() and named here with its cause.
  struct Workarounds {
    // The context lacks GL_OES_mapbuffer (its entry points are stubs that
    // answer null): maps answer null without binding anything.
    bool mNoMapBuffer = false;
    // The context lacks GL_OES_get_program_binary, or lists no binary format
    // (Mesa without a shader cache): a binary query answers length 0 and a
    // program made from a binary links from its sources.
    bool mNoProgramBinary = false;
  };

  GLES20State();
  GLES20State(const GLES20State&) = delete;
  GLES20State& operator=(const GLES20State&) = delete;

  // Everything unknown; no texture parameters; no texture units (the next
  // texture bind or initTextureUnits sizes the list again).
  void clear();

  // Reads the context's extensions into mWorkarounds (GL thread, context current).
  void detectWorkarounds();

  // Compare-then-call: each issues its GL call only when the cached value
  // differs (or is unknown), then caches the new value.
  void setViewport(int x, int y, int width, int height);
  void bindFrameBuffer(GLuint name);
  void useProgram(GLuint name);
  void bindArrayBuffer(GLuint name);
  void bindElementArrayBuffer(GLuint name);
  // Locations 0 to 31 are cached; others always call.
  void enableAttribute(int location);
  void disableAttribute(int location);
  // A deleted object: cached bindings that name it become 0 (GL's fallback).
  void forgetBuffer(GLuint name);
  void forgetFrameBuffer(GLuint name);
  void forgetProgram(GLuint name);

  // Sizes the unit list to GL_MAX_TEXTURE_IMAGE_UNITS, new units unknown.
  void initTextureUnits();
  // The parameter record of a texture name, made with GL's defaults.
  TextureData& textureData(GLuint name);
  // A deleted texture: its record goes, and units that held it hold 0.
  void forgetTexture(GLuint name);

  // The unit to bind a texture on. Outside a draw unit 0; in a draw a used
  // unit that has this texture bound in the slot of the target's kind, else
  // the first unused unit, else unit 0.
  int chooseTextureUnit(GLenum target, GLuint name);
  void setActiveTexture(int unit);
  // Binds name on unit for target (GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or the
  // external target), clearing the unit's other slot first, each call only
  // when the cached binding differs, and marks the unit used in a draw.
  void bindTexture(int unit, GLenum target, GLuint name);

  RenderState mRenderState;
  int mViewportWidth;
  int mViewportHeight;
  int mViewportX;
  int mViewportY;
  int mFrameBuffer;
  int mProgram;
  int mActiveTexture;
  int mArrayBuffer;
  int mElementArrayBuffer;
  std::vector<TextureUnitData> mTextureUnits;
  bool mInDraw;
  uint32_t mEnabledAttributes;  // bit per attribute location
  std::unordered_map<GLuint, TextureData> mTextureData;
  int mTextureUnitCount;
  Workarounds mWorkarounds;
};
