#pragma once

#include <cstdint>
#include <string>

#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// A partial description of the GL ES 2.0 fixed-function state. Every field has
// a presence bit and only present fields mean anything; values of absent
// fields are kept but ignored. States are combined so that the later state wins
// field by field, and applied to the context against a mirror of what the
// context holds, so that only calls that change something are made.
//
// Bits 0 to 11 are flags whose value lives in the enable-flag word at the same
// bit; bits 12 to 29 are value fields laid back to back in Values, each a run of
// mValueSizes[bit] 32-bit words. Bits 10, 11 and 29 steer the render graph
// (frustum culling, depth sorting, how a target is cleared) and make no GL call.
// Every setter reports RENDER_STATE_CHANGED.
class RenderState : public NativeClass, public ChangeSource {
  TAVRIN_NATIVE_CLASS(RenderState)

  enum Field : int {
    BLEND_ENABLED = 0,
    CULL_FACE_ENABLED = 1,
    DEPTH_TEST_ENABLED = 2,
    DITHER_ENABLED = 3,
    POLYGON_OFFSET_FILL_ENABLED = 4,
    SAMPLE_ALPHA_TO_COVERAGE_ENABLED = 5,
    SAMPLE_COVERAGE_ENABLED = 6,
    SCISSOR_TEST_ENABLED = 7,
    STENCIL_TEST_ENABLED = 8,
    FRONT_FACE = 9,  // set: counter-clockwise
    FRUSTUM_CULL_ENABLED = 10,
    DEPTH_SORT_ENABLED = 11,
    BLEND_COLOR = 12,
    BLEND_EQUATION = 13,
    BLEND_FUNC = 14,
    CLEAR_COLOR = 15,
    CLEAR_DEPTH = 16,
    CLEAR_STENCIL = 17,
    COLOR_MASK = 18,
    CULL_FACE = 19,
    DEPTH_FUNC = 20,
    DEPTH_MASK = 21,
    DEPTH_RANGE = 22,
    LINE_WIDTH = 23,
    POLYGON_OFFSET = 24,
    SAMPLE_COVERAGE = 25,
    SCISSOR = 26,
    STENCIL_FUNC = 27,
    STENCIL_OP = 28,
    CLEAR = 29,
    FIELD_COUNT = 30,
    FIRST_VALUE_FIELD = BLEND_COLOR,
    CAPABILITY_COUNT = 9,  // bits 0 to 8 name GL capabilities
  };
  static constexpr uint32_t ALL_FIELDS = (1u << FIELD_COUNT) - 1;

  struct StencilFunc {
    uint32_t func;
    int32_t ref;
    uint32_t mask;
  };
  struct StencilOp {
    uint32_t sfail;
    uint32_t dpfail;
    uint32_t dppass;
  };

  // The value block: the enable-flag word, then the value fields in bit order.
  // Booleans take one word each (0 or 1); enums are GL enumerants.
  struct Values {
    uint32_t enableFlags;
    float blendColor[4];        // r, g, b, a
    uint32_t blendEquation[2];  // rgb, alpha
    uint32_t blendFunc[4];      // src rgb, dst rgb, src alpha, dst alpha
    float clearColor[4];
    float clearDepth;
    int32_t clearStencil;
    uint32_t colorMask[4];
    uint32_t cullFace;
    uint32_t depthFunc;
    uint32_t depthMask;
    float depthRange[2];  // near, far
    float lineWidth;
    float polygonOffset[2];  // factor, units
    float sampleCoverageValue;
    uint32_t sampleCoverageInvert;
    int32_t scissor[4];          // x, y, width, height
    StencilFunc stencilFunc[2];  // front, back
    StencilOp stencilOp[2];      // front, back
    uint32_t clearFlags;
    int32_t clearIndex;
  };
  static constexpr int VALUE_WORDS = 49;

  // Words per field, by bit (0 for the flags).
  static constexpr uint8_t mValueSizes[FIELD_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // flags
                                                       4, 2, 4, 4, 1, 1, 4, 1, 1, 1, 2, 1,
                                                       2, 2, 4, 6, 6, 2};
  // The capabilities of bits 0 to 8.
  static const uint32_t glEnableEnum[CAPABILITY_COUNT];
  // Word index of a value field in Values (its first word); 0 for a flag.
  static int valueOffset(int bit);

  RenderState() = default;
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;
  ~RenderState() override = default;

  uint32_t getMask() const { return mMask; }
  const Values& getValues() const { return mValues; }
  bool has(int bit) const { return bit >= 0 && bit < 32 && (mMask >> bit) & 1u; }
  bool getFlag(int bit) const { return bit >= 0 && bit < 32 && (mValues.enableFlags >> bit) & 1u; }

  // Flags: sets or clears the value bit and marks it present. Bits outside 0 to
  // 11 are ignored.
  void setEnableFlag(int bit, bool on);
  void setBlendEnabled(bool on) { setEnableFlag(BLEND_ENABLED, on); }
  void setCullFaceEnabled(bool on) { setEnableFlag(CULL_FACE_ENABLED, on); }
  void setDepthTestEnabled(bool on) { setEnableFlag(DEPTH_TEST_ENABLED, on); }
  void setDitherEnabled(bool on) { setEnableFlag(DITHER_ENABLED, on); }
  void setPolygonOffsetFillEnabled(bool on) { setEnableFlag(POLYGON_OFFSET_FILL_ENABLED, on); }
  void setSampleAlphaToCoverageEnabled(bool on) {
    setEnableFlag(SAMPLE_ALPHA_TO_COVERAGE_ENABLED, on);
  }
  void setSampleCoverageEnabled(bool on) { setEnableFlag(SAMPLE_COVERAGE_ENABLED, on); }
  void setScissorTestEnabled(bool on) { setEnableFlag(SCISSOR_TEST_ENABLED, on); }
  void setStencilTestEnabled(bool on) { setEnableFlag(STENCIL_TEST_ENABLED, on); }
  void setFrustumCullEnabled(bool on) { setEnableFlag(FRUSTUM_CULL_ENABLED, on); }
  void setDepthSortEnabled(bool on) { setEnableFlag(DEPTH_SORT_ENABLED, on); }
  // GL_CCW sets the front-face bit; any other mode clears it (GL_CW).
  void setFrontFace(uint32_t mode);

  void setBlendColor(float r, float g, float b, float a);
  void setBlendEquation(uint32_t mode) { setBlendEquationSeparate(mode, mode); }
  void setBlendEquationSeparate(uint32_t rgb, uint32_t alpha);
  void setBlendFunc(uint32_t src, uint32_t dst) { setBlendFuncSeparate(src, dst, src, dst); }
  void setBlendFuncSeparate(uint32_t srcRGB, uint32_t dstRGB, uint32_t srcAlpha, uint32_t dstAlpha);
  void setClearColor(float r, float g, float b, float a);
  void setClearDepth(float d);
  void setClearStencil(int32_t s);
  void setClear(uint32_t flags, int32_t index);
  void setColorMask(bool r, bool g, bool b, bool a);
  void setCullFace(uint32_t mode);
  void setDepthFunc(uint32_t func);
  void setDepthMask(bool flag);
  void setDepthRange(float nearValue, float farValue);
  void setLineWidth(float width);
  void setPolygonOffset(float factor, float units);
  void setSampleCoverage(float value, bool invert);
  void setScissor(int32_t x, int32_t y, int32_t width, int32_t height);
  void setStencilFunc(uint32_t func, int32_t ref, uint32_t mask);
  // face GL_FRONT_AND_BACK sets both faces, GL_BACK the back, anything else the
  // front. While the field is absent the other face starts from GL's default.
  void setStencilFuncSeparate(uint32_t face, uint32_t func, int32_t ref, uint32_t mask);
  void setStencilOp(uint32_t sfail, uint32_t dpfail, uint32_t dppass);
  void setStencilOpSeparate(uint32_t face, uint32_t sfail, uint32_t dpfail, uint32_t dppass);

  bool getBlendEnabled() const { return getFlag(BLEND_ENABLED); }
  bool getCullFaceEnabled() const { return getFlag(CULL_FACE_ENABLED); }
  bool getDepthTestEnabled() const { return getFlag(DEPTH_TEST_ENABLED); }
  bool getDitherEnabled() const { return getFlag(DITHER_ENABLED); }
  bool getPolygonOffsetFillEnabled() const { return getFlag(POLYGON_OFFSET_FILL_ENABLED); }
  bool getSampleAlphaToCoverageEnabled() const { return getFlag(SAMPLE_ALPHA_TO_COVERAGE_ENABLED); }
  bool getSampleCoverageEnabled() const { return getFlag(SAMPLE_COVERAGE_ENABLED); }
  bool getScissorTestEnabled() const { return getFlag(SCISSOR_TEST_ENABLED); }
  bool getStencilTestEnabled() const { return getFlag(STENCIL_TEST_ENABLED); }
  bool getFrustumCullEnabled() const { return getFlag(FRUSTUM_CULL_ENABLED); }
  bool getDepthSortEnabled() const { return getFlag(DEPTH_SORT_ENABLED); }
  // GL_CCW when the front-face bit is set, else GL_CW.
  uint32_t getFrontFace() const;

  // The stencil getters by face: GL_FRONT or GL_FRONT_AND_BACK give the front
  // value, GL_BACK the back value, anything else 0.
  uint32_t getStencilFuncSeparate(uint32_t face) const;
  int32_t getStencilFuncSeparateRef(uint32_t face) const;
  uint32_t getStencilFuncSeparateMask(uint32_t face) const;
  uint32_t getStencilOpSeparateSFail(uint32_t face) const;
  uint32_t getStencilOpSeparateDPFail(uint32_t face) const;
  uint32_t getStencilOpSeparateDPPass(uint32_t face) const;

  // Empties the presence mask; the values stay.
  void clear();
  // Replaces the mask and the whole value block.
  void set(uint32_t mask, const Values& values);
  void set(const RenderState& o);
  // Every field present with GL's initial value (the scissor box is left as it
  // is); frustum culling and depth sorting on, clearing colour, depth and stencil.
  void setDefaults();
  // this = a overridden field by field by b; this may be a or b.
  void combine(const RenderState& a, const RenderState& b);

  // Issues the GL call of one value field (bits 12 to 28); other bits issue
  // nothing. GL thread only.
  void setGL(int bit) const;
  // Brings the context, mirrored by current, to this state: only fields present
  // here that current lacks or holds differently are set, and current learns
  // them. GL thread only; current is not notified.
  void applyGL(RenderState& current) const;

  std::string toString() const { return "RenderState"; }

 private:
  void changed() { notifyChange(RENDER_STATE_CHANGED); }
  // The value block as bytes, for walking fields by word offset.
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(&mValues); }
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(&mValues); }

  uint32_t mMask = 0;
  Values mValues{};
};

static_assert(sizeof(RenderState::Values) == RenderState::VALUE_WORDS * 4,
              "the value block is 49 words");
