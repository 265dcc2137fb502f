/*
 * Implements RenderState's setters, its overlay of one state on another, and its transfer of a
 * state to the GL context. Each setter writes one field of the value block, sets that field's
 * presence bit and reports a change. Field positions in the block are computed at compile time
 * from mValueSizes and checked against the member offsets of Values. Because of that check,
 * combine and applyGL can copy and compare any value field as a run of bytes without naming it.
 * applyGL updates a mirror state as it goes, so fields the context already holds cost no call, and
 * setGL is the one place that turns a value field into its GL call.
 */
#include "render/RenderState.h"

#include <cstddef>
#include <cstring>

#include "platform/GLFunctions.h"

namespace {

// Word counts per field bit; every flag bit has 0.
constexpr const uint8_t* kSizes = RenderState::mValueSizes;

// Each field's first word in Values, built once at compile time by summing the sizes of the fields
// before it.
struct Offsets {
  int word[RenderState::FIELD_COUNT];
  // word() zero-initialises the array, so flag bits 0 to 11 keep offset 0, which valueOffset then
  // reports for a flag.
  constexpr Offsets() : word() {
    int next = 1;  // after the enable-flag word
    for (int bit = RenderState::FIRST_VALUE_FIELD; bit < RenderState::FIELD_COUNT; ++bit) {
      // Example: BLEND_COLOR starts at word 1 and takes 4, so BLEND_EQUATION starts at 5 and
      // BLEND_FUNC at 7, and so on up to CLEAR at 47.
      word[bit] = next;
      next += kSizes[bit];
    }
  }
};
constexpr Offsets kOffsets;

using V = RenderState::Values;
// True when a field's word offset, in bytes, equals the offset of the matching member. The
// static_assert below then fails the build if a member of Values is added, removed or resized
// without mValueSizes following it.
constexpr bool at(int bit, size_t byteOffset) {
  return static_cast<size_t>(kOffsets.word[bit]) * 4 == byteOffset;
}
// The walk by word counts lands on the named members.
static_assert(at(RenderState::BLEND_COLOR, offsetof(V, blendColor)) &&
                  at(RenderState::BLEND_EQUATION, offsetof(V, blendEquation)) &&
                  at(RenderState::BLEND_FUNC, offsetof(V, blendFunc)) &&
                  at(RenderState::CLEAR_COLOR, offsetof(V, clearColor)) &&
                  at(RenderState::CLEAR_DEPTH, offsetof(V, clearDepth)) &&
                  at(RenderState::CLEAR_STENCIL, offsetof(V, clearStencil)) &&
                  at(RenderState::COLOR_MASK, offsetof(V, colorMask)) &&
                  at(RenderState::CULL_FACE, offsetof(V, cullFace)) &&
                  at(RenderState::DEPTH_FUNC, offsetof(V, depthFunc)) &&
                  at(RenderState::DEPTH_MASK, offsetof(V, depthMask)) &&
                  at(RenderState::DEPTH_RANGE, offsetof(V, depthRange)) &&
                  at(RenderState::LINE_WIDTH, offsetof(V, lineWidth)) &&
                  at(RenderState::POLYGON_OFFSET, offsetof(V, polygonOffset)) &&
                  at(RenderState::SAMPLE_COVERAGE, offsetof(V, sampleCoverageValue)) &&
                  at(RenderState::SCISSOR, offsetof(V, scissor)) &&
                  at(RenderState::STENCIL_FUNC, offsetof(V, stencilFunc)) &&
                  at(RenderState::STENCIL_OP, offsetof(V, stencilOp)) &&
                  at(RenderState::CLEAR, offsetof(V, clearFlags)) &&
                  kOffsets.word[RenderState::CLEAR] + 2 == RenderState::VALUE_WORDS,
              "value fields and word counts agree");

// Mask of bits 0 to 11, the flags whose values live in enableFlags: (1 << 12) - 1 = 0xFFF.
constexpr uint32_t kFlagBits = (1u << RenderState::FIRST_VALUE_FIELD) - 1;

// GL's initial stencil function and operations. setDefaults uses them, and so does the first
// stencil setter on a state where that field is absent.
constexpr RenderState::StencilFunc kDefaultStencilFunc{GL_ALWAYS, 0, 0xFFFFFFFFu};
constexpr RenderState::StencilOp kDefaultStencilOp{GL_KEEP, GL_KEEP, GL_KEEP};

// Index of the face a stencil getter reads, or -1.
int faceIndex(uint32_t face) {
  // GL_FRONT_AND_BACK reads the front entry. An unknown face gives -1, which each getter turns
  // into a result of 0 instead of an array index.
  if (face == GL_FRONT || face == GL_FRONT_AND_BACK) return 0;
  if (face == GL_BACK) return 1;
  return -1;
}

// Stored booleans are whole words; any nonzero word becomes GL_TRUE.
GLboolean glBool(uint32_t word) {
  return word != 0 ? GL_TRUE : GL_FALSE;
}

}  // namespace

// Indexed by flag bits 0 to 8 in Field order; applyGL picks the capability for glEnable and
// glDisable by bit, so this list and the enum must stay in the same order.
const uint32_t RenderState::glEnableEnum[CAPABILITY_COUNT] = {
    GL_BLEND,           GL_CULL_FACE,           GL_DEPTH_TEST,
    GL_DITHER,          GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,        GL_STENCIL_TEST};

// Bits out of range give 0, the same answer as a flag.
int RenderState::valueOffset(int bit) {
  return bit >= 0 && bit < FIELD_COUNT ? kOffsets.word[bit] : 0;
}

void RenderState::setEnableFlag(int bit, bool on) {
  // Only flag bits have their value inside enableFlags, so value-field bits are rejected here.
  if (bit < 0 || bit >= FIRST_VALUE_FIELD) return;
  const uint32_t b = 1u << bit;
  // Only bit b changes; the other flags keep both their values and their presence.
  mValues.enableFlags = on ? (mValues.enableFlags | b) : (mValues.enableFlags & ~b);
  mMask |= b;
  changed();
}

// Any mode other than GL_CCW is stored as GL_CW.
void RenderState::setFrontFace(uint32_t mode) {
  setEnableFlag(FRONT_FACE, mode == GL_CCW);
}

uint32_t RenderState::getFrontFace() const {
  return getFlag(FRONT_FACE) ? GL_CCW : GL_CW;
}

void RenderState::setBlendColor(float r, float g, float b, float a) {
  mValues.blendColor[0] = r;
  mValues.blendColor[1] = g;
  mValues.blendColor[2] = b;
  mValues.blendColor[3] = a;
  // Every value setter writes all words of its field before marking it present, because combine
  // and applyGL move and compare a field only as a whole run of words.
  mMask |= 1u << BLEND_COLOR;
  changed();
}

void RenderState::setBlendEquationSeparate(uint32_t rgb, uint32_t alpha) {
  mValues.blendEquation[0] = rgb;
  mValues.blendEquation[1] = alpha;
  mMask |= 1u << BLEND_EQUATION;
  changed();
}

void RenderState::setBlendFuncSeparate(uint32_t srcRGB, uint32_t dstRGB, uint32_t srcAlpha,
                                       uint32_t dstAlpha) {
  mValues.blendFunc[0] = srcRGB;
  mValues.blendFunc[1] = dstRGB;
  mValues.blendFunc[2] = srcAlpha;
  mValues.blendFunc[3] = dstAlpha;
  mMask |= 1u << BLEND_FUNC;
  changed();
}

void RenderState::setClearColor(float r, float g, float b, float a) {
  mValues.clearColor[0] = r;
  mValues.clearColor[1] = g;
  mValues.clearColor[2] = b;
  mValues.clearColor[3] = a;
  mMask |= 1u << CLEAR_COLOR;
  changed();
}

void RenderState::setClearDepth(float d) {
  mValues.clearDepth = d;
  mMask |= 1u << CLEAR_DEPTH;
  changed();
}

void RenderState::setClearStencil(int32_t s) {
  mValues.clearStencil = s;
  mMask |= 1u << CLEAR_STENCIL;
  changed();
}

// The clear description is stored, combined and mirrored like any value field, but setGL makes no
// GL call for it; its two words end the block.
void RenderState::setClear(uint32_t flags, int32_t index) {
  mValues.clearFlags = flags;
  mValues.clearIndex = index;
  mMask |= 1u << CLEAR;
  changed();
}

void RenderState::setColorMask(bool r, bool g, bool b, bool a) {
  mValues.colorMask[0] = r;
  mValues.colorMask[1] = g;
  mValues.colorMask[2] = b;
  mValues.colorMask[3] = a;
  mMask |= 1u << COLOR_MASK;
  changed();
}

void RenderState::setCullFace(uint32_t mode) {
  mValues.cullFace = mode;
  mMask |= 1u << CULL_FACE;
  changed();
}

void RenderState::setDepthFunc(uint32_t func) {
  mValues.depthFunc = func;
  mMask |= 1u << DEPTH_FUNC;
  changed();
}

void RenderState::setDepthMask(bool flag) {
  mValues.depthMask = flag;
  mMask |= 1u << DEPTH_MASK;
  changed();
}

void RenderState::setDepthRange(float nearValue, float farValue) {
  mValues.depthRange[0] = nearValue;
  mValues.depthRange[1] = farValue;
  mMask |= 1u << DEPTH_RANGE;
  changed();
}

void RenderState::setLineWidth(float width) {
  mValues.lineWidth = width;
  mMask |= 1u << LINE_WIDTH;
  changed();
}

void RenderState::setPolygonOffset(float factor, float units) {
  mValues.polygonOffset[0] = factor;
  mValues.polygonOffset[1] = units;
  mMask |= 1u << POLYGON_OFFSET;
  changed();
}

void RenderState::setSampleCoverage(float value, bool invert) {
  mValues.sampleCoverageValue = value;
  mValues.sampleCoverageInvert = invert;
  mMask |= 1u << SAMPLE_COVERAGE;
  changed();
}

void RenderState::setScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  mValues.scissor[0] = x;
  mValues.scissor[1] = y;
  mValues.scissor[2] = width;
  mValues.scissor[3] = height;
  mMask |= 1u << SCISSOR;
  changed();
}

void RenderState::setStencilFunc(uint32_t func, int32_t ref, uint32_t mask) {
  setStencilFuncSeparate(GL_FRONT_AND_BACK, func, ref, mask);
}

void RenderState::setStencilFuncSeparate(uint32_t face, uint32_t func, int32_t ref, uint32_t mask) {
  // Presence makes both faces meaningful: a face never set must not go to GL
  // as whatever the block held.
  if (!has(STENCIL_FUNC)) mValues.stencilFunc[0] = mValues.stencilFunc[1] = kDefaultStencilFunc;
  const StencilFunc f{func, ref, mask};
  // Example: on a state without STENCIL_FUNC, setting only GL_BACK to GL_EQUAL, ref 1 leaves the
  // front at GL_ALWAYS, ref 0, so setGL later issues two separate calls.
  if (face == GL_FRONT_AND_BACK) {
    mValues.stencilFunc[0] = mValues.stencilFunc[1] = f;
  } else {
    mValues.stencilFunc[face == GL_BACK ? 1 : 0] = f;
  }
  mMask |= 1u << STENCIL_FUNC;
  changed();
}

void RenderState::setStencilOp(uint32_t sfail, uint32_t dpfail, uint32_t dppass) {
  setStencilOpSeparate(GL_FRONT_AND_BACK, sfail, dpfail, dppass);
}

void RenderState::setStencilOpSeparate(uint32_t face, uint32_t sfail, uint32_t dpfail,
                                       uint32_t dppass) {
  // Same reset as for the stencil function: the first op set on an absent field starts both faces
  // at GL_KEEP.
  if (!has(STENCIL_OP)) mValues.stencilOp[0] = mValues.stencilOp[1] = kDefaultStencilOp;
  const StencilOp op{sfail, dpfail, dppass};
  if (face == GL_FRONT_AND_BACK) {
    mValues.stencilOp[0] = mValues.stencilOp[1] = op;
  } else {
    mValues.stencilOp[face == GL_BACK ? 1 : 0] = op;
  }
  mMask |= 1u << STENCIL_OP;
  changed();
}

// The face getters read whatever is stored, whether the field is present or not.
uint32_t RenderState::getStencilFuncSeparate(uint32_t face) const {
  const int i = faceIndex(face);
  return i < 0 ? 0 : mValues.stencilFunc[i].func;
}

int32_t RenderState::getStencilFuncSeparateRef(uint32_t face) const {
  const int i = faceIndex(face);
  return i < 0 ? 0 : mValues.stencilFunc[i].ref;
}

uint32_t RenderState::getStencilFuncSeparateMask(uint32_t face) const {
  const int i = faceIndex(face);
  return i < 0 ? 0 : mValues.stencilFunc[i].mask;
}

uint32_t RenderState::getStencilOpSeparateSFail(uint32_t face) const {
  const int i = faceIndex(face);
  return i < 0 ? 0 : mValues.stencilOp[i].sfail;
}

uint32_t RenderState::getStencilOpSeparateDPFail(uint32_t face) const {
  const int i = faceIndex(face);
  return i < 0 ? 0 : mValues.stencilOp[i].dpfail;
}

uint32_t RenderState::getStencilOpSeparateDPPass(uint32_t face) const {
  const int i = faceIndex(face);
  return i < 0 ? 0 : mValues.stencilOp[i].dppass;
}

// The old values stay in the block, but has() reports every field absent, and combine and applyGL
// skip them until a setter marks them again.
void RenderState::clear() {
  mMask = 0;
  changed();
}

// Copies the mask and the whole block, values of absent fields included.
void RenderState::set(uint32_t mask, const Values& values) {
  mMask = mask;
  // Covers set(*this) or a call passing this object's own getValues(), where source and
  // destination are the same block.
  if (&values != &mValues) mValues = values;
  changed();
}

// Reads only o's mask and values; the change notification comes from this object.
void RenderState::set(const RenderState& o) {
  set(o.mMask, o.mValues);
}

void RenderState::setDefaults() {
  Values& v = mValues;
  // enableFlags is replaced outright. Dither, counter-clockwise front face, frustum culling and
  // depth sorting are on; every other flag, including blending, face culling and the depth and
  // stencil tests, is off.
  v.enableFlags = (1u << DITHER_ENABLED) | (1u << FRONT_FACE) | (1u << FRUSTUM_CULL_ENABLED) |
                  (1u << DEPTH_SORT_ENABLED);
  // All 30 bits become present, so applying the defaults to a mirror sends every field, including
  // the scissor box whose stored values this leaves as they were.
  mMask |= ALL_FIELDS;
  for (float& c : v.blendColor) c = 0.0f;
  v.blendEquation[0] = v.blendEquation[1] = GL_FUNC_ADD;
  v.blendFunc[0] = v.blendFunc[2] = GL_ONE;
  v.blendFunc[1] = v.blendFunc[3] = GL_ZERO;
  for (float& c : v.clearColor) c = 0.0f;
  v.clearDepth = 1.0f;
  v.clearStencil = 0;
  // All four colour channels writable; booleans are stored as words 1 or 0.
  for (uint32_t& m : v.colorMask) m = 1;
  v.cullFace = GL_BACK;
  v.depthFunc = GL_LESS;
  v.depthMask = 1;
  v.depthRange[0] = 0.0f;
  v.depthRange[1] = 1.0f;
  v.lineWidth = 1.0f;
  v.polygonOffset[0] = v.polygonOffset[1] = 0.0f;
  v.sampleCoverageValue = 1.0f;
  v.sampleCoverageInvert = 0;
  // The scissor box keeps its values: GL's initial box is the window's size.
  v.stencilFunc[0] = v.stencilFunc[1] = kDefaultStencilFunc;
  v.stencilOp[0] = v.stencilOp[1] = kDefaultStencilOp;
  // Clears all three buffers; a graph-side setting for which setGL sends nothing.
  v.clearFlags = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  v.clearIndex = 0;
  changed();
}

void RenderState::combine(const RenderState& a, const RenderState& b) {
  // Both inputs are read whole before this is written, so this may be either.
  const uint32_t bMask = b.mMask;
  // Starting from a's whole block means fields b lacks keep a's values, including a's values of
  // fields absent in a.
  Values result = a.mValues;
  const uint32_t bFlags = bMask & kFlagBits;
  // Flags are taken bit by bit: a flag present in b takes b's value, and every other bit keeps
  // a's. Example: a has blend on and present, b has blend off and present, depth test absent in b;
  // the result has blend off and a's depth-test bit.
  result.enableFlags = (a.mValues.enableFlags & ~bFlags) | (b.mValues.enableFlags & bFlags);
  // result is a local copy, so writing it never alters a or b while the loop still reads them.
  unsigned char* to = reinterpret_cast<unsigned char*>(&result);
  const unsigned char* from = b.bytes();
  // The loop stops once no higher bit of bMask is set, so a b holding only low fields ends early.
  for (int bit = FIRST_VALUE_FIELD; bit < FIELD_COUNT && (bMask >> bit) != 0; ++bit) {
    if ((bMask >> bit) & 1u) {
      // Example: bit 27 (STENCIL_FUNC) starts at word 35, byte 140, and copies 6 words, both faces
      // at once.
      const size_t at = static_cast<size_t>(kOffsets.word[bit]) * 4;
      std::memcpy(to + at, from + at, kSizes[bit] * 4u);
    }
  }
  // Presence is the union: a field present in either input is present in the result.
  mMask = a.mMask | bMask;
  // Written only after both inputs are fully read, which is what lets this be a or b.
  mValues = result;
  changed();
}

void RenderState::setGL(int bit) const {
  const GLFunctions& g = gl::api();
  const Values& v = mValues;
  // Each case passes the field's words in member order, which is the argument order of the GL
  // function.
  switch (bit) {
    case BLEND_COLOR:
      g.glBlendColor(v.blendColor[0], v.blendColor[1], v.blendColor[2], v.blendColor[3]);
      break;
    case BLEND_EQUATION:
      g.glBlendEquationSeparate(v.blendEquation[0], v.blendEquation[1]);
      break;
    case BLEND_FUNC:
      g.glBlendFuncSeparate(v.blendFunc[0], v.blendFunc[1], v.blendFunc[2], v.blendFunc[3]);
      break;
    case CLEAR_COLOR:
      g.glClearColor(v.clearColor[0], v.clearColor[1], v.clearColor[2], v.clearColor[3]);
      break;
    case CLEAR_DEPTH:
      g.glClearDepthf(v.clearDepth);
      break;
    case CLEAR_STENCIL:
      g.glClearStencil(v.clearStencil);
      break;
    case COLOR_MASK:
      g.glColorMask(glBool(v.colorMask[0]), glBool(v.colorMask[1]), glBool(v.colorMask[2]),
                    glBool(v.colorMask[3]));
      break;
    case CULL_FACE:
      g.glCullFace(v.cullFace);
      break;
    case DEPTH_FUNC:
      g.glDepthFunc(v.depthFunc);
      break;
    case DEPTH_MASK:
      g.glDepthMask(glBool(v.depthMask));
      break;
    case DEPTH_RANGE:
      g.glDepthRangef(v.depthRange[0], v.depthRange[1]);
      break;
    case LINE_WIDTH:
      g.glLineWidth(v.lineWidth);
      break;
    case POLYGON_OFFSET:
      g.glPolygonOffset(v.polygonOffset[0], v.polygonOffset[1]);
      break;
    case SAMPLE_COVERAGE:
      g.glSampleCoverage(v.sampleCoverageValue, glBool(v.sampleCoverageInvert));
      break;
    case SCISSOR:
      g.glScissor(v.scissor[0], v.scissor[1], v.scissor[2], v.scissor[3]);
      break;
    case STENCIL_FUNC: {
      const StencilFunc& front = v.stencilFunc[0];
      const StencilFunc& back = v.stencilFunc[1];
      // Both entries are three 32-bit words with no padding, so a byte compare compares the
      // values; equal faces need only the one-face call.
      if (std::memcmp(&front, &back, sizeof(front)) == 0) {
        g.glStencilFunc(front.func, front.ref, front.mask);
      } else {
        g.glStencilFuncSeparate(GL_FRONT, front.func, front.ref, front.mask);
        g.glStencilFuncSeparate(GL_BACK, back.func, back.ref, back.mask);
      }
      break;
    }
    case STENCIL_OP: {
      const StencilOp& front = v.stencilOp[0];
      const StencilOp& back = v.stencilOp[1];
      if (std::memcmp(&front, &back, sizeof(front)) == 0) {
        g.glStencilOp(front.sfail, front.dpfail, front.dppass);
      } else {
        g.glStencilOpSeparate(GL_FRONT, front.sfail, front.dpfail, front.dppass);
        g.glStencilOpSeparate(GL_BACK, back.sfail, back.dpfail, back.dppass);
      }
      break;
    }
    default:
      // Bits 0 to 11 and CLEAR reach here; applyGL still copies CLEAR into the mirror.
      break;  // flags and the clear description make no call here
  }
}

void RenderState::applyGL(RenderState& current) const {
  // Applied onto itself, every field would already match; returning early skips the walk.
  if (&current == this) return;
  // had is the mirror's presence before this call: a field absent there is always sent, since the
  // mirror's stored value for it means nothing.
  const uint32_t had = current.mMask;
  // The mirror's mask is widened first; the loops below decide what to send from had, not from
  // this widened mask.
  current.mMask |= mMask;
  const GLFunctions& g = gl::api();
  uint32_t& flags = current.mValues.enableFlags;
  // Only capability bits 0 to 8 go through glEnable and glDisable.
  for (int bit = 0; bit < CAPABILITY_COUNT; ++bit) {
    const uint32_t b = 1u << bit;
    if (!(mMask & b)) continue;
    const uint32_t want = mValues.enableFlags & b;
    // Skipped only when the mirror already had this bit present with the same value.
    if ((had & b) && (flags & b) == want) continue;
    if (want) {
      g.glEnable(glEnableEnum[bit]);
    } else {
      g.glDisable(glEnableEnum[bit]);
    }
    // Record what was sent, so the next apply of the same value skips it.
    flags = (flags & ~b) | want;
  }
  constexpr uint32_t frontFace = 1u << FRONT_FACE;
  // FRONT_FACE is a flag but maps to glFrontFace rather than to a capability.
  if (mMask & frontFace) {
    const uint32_t want = mValues.enableFlags & frontFace;
    if (!(had & frontFace) || (flags & frontFace) != want) {
      g.glFrontFace(want ? GL_CCW : GL_CW);
      flags = (flags & ~frontFace) | want;
    }
  }
  // Culling and sorting steer the render graph, not GL: the mirror only learns them.
  constexpr uint32_t graphFlags = (1u << FRUSTUM_CULL_ENABLED) | (1u << DEPTH_SORT_ENABLED);
  // Example: with FRUSTUM_CULL present here and off and DEPTH_SORT absent, the mirror's frustum
  // bit is cleared and its depth-sort bit kept.
  flags = (flags & ~(mMask & graphFlags)) | (mValues.enableFlags & mMask & graphFlags);

  const unsigned char* from = bytes();
  unsigned char* to = current.bytes();
  // Same walk as in combine, ending after the highest present bit.
  for (int bit = FIRST_VALUE_FIELD; bit < FIELD_COUNT && (mMask >> bit) != 0; ++bit) {
    if (!((mMask >> bit) & 1u)) continue;
    const size_t at = static_cast<size_t>(kOffsets.word[bit]) * 4;
    const size_t size = kSizes[bit] * 4u;
    // Example: the mirror holds LINE_WIDTH 1.0 present and this state holds 2.0 present; the bytes
    // differ, so glLineWidth(2.0) is called and 2.0 is copied into the mirror, and a second apply
    // skips it.
    if (((had >> bit) & 1u) && std::memcmp(to + at, from + at, size) == 0) continue;
    // setGL reads this state's values, not the mirror's, so the copy into the mirror may come
    // after it.
    setGL(bit);
    // CLEAR is copied here too, although setGL sent nothing for it.
    std::memcpy(to + at, from + at, size);
  }
}
