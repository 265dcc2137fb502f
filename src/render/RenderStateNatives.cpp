/*
 * Implements the native methods of the Java RenderState class as thin wrappers over the C++
 * RenderState and registers them. Each wrapper fetches the object through state, converts JNI
 * booleans and ints, and forwards the call. When that lookup gives null, setters do nothing,
 * presence tests return false and getters return 0 or false. Value getters read the stored value
 * whether or not the field is present, so only the has methods tell whether a value means
 * anything. The per-face stencil getters pass the face on and get 0 for an unknown face, while the
 * plain stencil getters read the front entry.
 */
#include "math/JavaMath.h"
#include "render/RenderState.h"
#include "runtime/Natives.h"

// Uses the same class path string as the registerMethods call at the end of the file.
TAVRIN_BIND_CLASS(RenderState, "com/brindlewaxen/tavrin/render/RenderState");

namespace {

using RS = RenderState;

// Every wrapper treats a null result as a closed receiver and skips the call.
RS* state(JNIEnv* env, jobject self) {
  return natives::self<RS>(env, self);
}

// Any nonzero jboolean counts as true, not only JNI_TRUE.
bool on(jboolean b) {
  return b != JNI_FALSE;
}
// Conversion to unsigned is modulo 2^32, so a Java -1 arrives as 4294967295, all bits set.
uint32_t u(jint i) {
  return static_cast<uint32_t>(i);
}
// The reverse, for getters: on two's-complement targets a stored 4294967295 comes back to Java as
// -1.
jint j(uint32_t v) {
  return static_cast<jint>(v);
}

// Argument objects are looked up through javamath::peer rather than state; if either is null
// nothing is copied. Passing the receiver as other reaches RenderState::set with the object's own
// block, which its self-copy guard covers.
void JNICALL set(JNIEnv* env, jobject self, jobject other) {
  RS* s = state(env, self);
  RS* o = javamath::peer<RS>(env, other);
  if (s != nullptr && o != nullptr) s->set(*o);
}

// All three objects must resolve. self may be the same object as a or b, since combine reads both
// inputs before it writes.
void JNICALL combine(JNIEnv* env, jobject self, jobject a, jobject b) {
  RS* s = state(env, self);
  RS* first = javamath::peer<RS>(env, a);
  RS* second = javamath::peer<RS>(env, b);
  if (s != nullptr && first != nullptr && second != nullptr) s->combine(*first, *second);
}

// Marks every field present with GL's initial values; the scissor box keeps what it held.
void JNICALL setDefaults(JNIEnv* env, jobject self) {
  if (RS* s = state(env, self)) s->setDefaults();
}

// Setters: convert and forward; a closed receiver does nothing.
#define FLAG_SETTER(name)                                    \
  void JNICALL name(JNIEnv* env, jobject self, jboolean v) { \
    if (RS* s = state(env, self)) s->name(on(v));            \
  }
// One wrapper for each setter that takes a single boolean. setDepthMask is a value field rather
// than a flag, but has the same (Z)V shape, so it is generated here too. The macro's name is both
// the wrapper's name and the RenderState member it calls.
FLAG_SETTER(setFrustumCullEnabled)
FLAG_SETTER(setDepthSortEnabled)
FLAG_SETTER(setBlendEnabled)
FLAG_SETTER(setCullFaceEnabled)
FLAG_SETTER(setDepthTestEnabled)
FLAG_SETTER(setDitherEnabled)
FLAG_SETTER(setPolygonOffsetFillEnabled)
FLAG_SETTER(setSampleAlphaToCoverageEnabled)
FLAG_SETTER(setSampleCoverageEnabled)
FLAG_SETTER(setScissorTestEnabled)
FLAG_SETTER(setStencilTestEnabled)
FLAG_SETTER(setDepthMask)
#undef FLAG_SETTER

void JNICALL setFrontFace(JNIEnv* env, jobject self, jint mode) {
  // Any int other than GL_CCW is stored as GL_CW.
  if (RS* s = state(env, self)) s->setFrontFace(u(mode));
}
// Colour components pass through as given; neither this wrapper nor the setter clamps them.
void JNICALL setBlendColor(JNIEnv* env, jobject self, jfloat r, jfloat g, jfloat b, jfloat a) {
  if (RS* s = state(env, self)) s->setBlendColor(r, g, b, a);
}
// One mode for both the RGB and the alpha equation.
void JNICALL setBlendEquation(JNIEnv* env, jobject self, jint mode) {
  if (RS* s = state(env, self)) s->setBlendEquation(u(mode));
}
// The two equations may differ here; getBlendEquation later reads only the RGB one.
void JNICALL setBlendEquationSeparate(JNIEnv* env, jobject self, jint rgb, jint alpha) {
  if (RS* s = state(env, self)) s->setBlendEquationSeparate(u(rgb), u(alpha));
}
// The same source and destination factors for RGB and for alpha.
void JNICALL setBlendFunc(JNIEnv* env, jobject self, jint src, jint dst) {
  if (RS* s = state(env, self)) s->setBlendFunc(u(src), u(dst));
}
// Arguments keep GL's order: RGB source, RGB destination, alpha source, alpha destination.
// getBlendFuncS and getBlendFuncD read the RGB pair.
void JNICALL setBlendFuncSeparate(JNIEnv* env, jobject self, jint srcRGB, jint dstRGB,
                                  jint srcAlpha, jint dstAlpha) {
  if (RS* s = state(env, self))
    s->setBlendFuncSeparate(u(srcRGB), u(dstRGB), u(srcAlpha), u(dstAlpha));
}
// The clear colour is only stored; it makes a GL call when the state is applied.
void JNICALL setClearColor(JNIEnv* env, jobject self, jfloat r, jfloat g, jfloat b, jfloat a) {
  if (RS* s = state(env, self)) s->setClearColor(r, g, b, a);
}
// flags goes through u while index stays a signed int, matching the clearFlags and clearIndex
// members.
void JNICALL setClear(JNIEnv* env, jobject self, jint flags, jint index) {
  if (RS* s = state(env, self)) s->setClear(u(flags), index);
}
void JNICALL setClearDepth(JNIEnv* env, jobject self, jfloat d) {
  if (RS* s = state(env, self)) s->setClearDepth(d);
}
// The stencil clear value stays signed, as glClearStencil takes it.
void JNICALL setClearStencil(JNIEnv* env, jobject self, jint stencil) {
  if (RS* s = state(env, self)) s->setClearStencil(stencil);
}
void JNICALL setColorMask(JNIEnv* env, jobject self, jboolean r, jboolean g, jboolean b,
                          jboolean a) {
  // Each jboolean becomes one word, 0 or 1, of the colour mask.
  if (RS* s = state(env, self)) s->setColorMask(on(r), on(g), on(b), on(a));
}
void JNICALL setCullFace(JNIEnv* env, jobject self, jint mode) {
  // Enums are stored without a check; the value reaches GL only when applyGL sends the field.
  if (RS* s = state(env, self)) s->setCullFace(u(mode));
}
void JNICALL setDepthFunc(JNIEnv* env, jobject self, jint func) {
  if (RS* s = state(env, self)) s->setDepthFunc(u(func));
}
void JNICALL setDepthRange(JNIEnv* env, jobject self, jfloat nearValue, jfloat farValue) {
  // Near then far, stored without clamping.
  if (RS* s = state(env, self)) s->setDepthRange(nearValue, farValue);
}
void JNICALL setLineWidth(JNIEnv* env, jobject self, jfloat width) {
  if (RS* s = state(env, self)) s->setLineWidth(width);
}
void JNICALL setPolygonOffset(JNIEnv* env, jobject self, jfloat factor, jfloat units) {
  if (RS* s = state(env, self)) s->setPolygonOffset(factor, units);
}
void JNICALL setSampleCoverage(JNIEnv* env, jobject self, jfloat value, jboolean invert) {
  // invert is stored as a word, 0 or 1.
  if (RS* s = state(env, self)) s->setSampleCoverage(value, on(invert));
}
void JNICALL setScissor(JNIEnv* env, jobject self, jint x, jint y, jint w, jint h) {
  // Position and size pass straight through as signed ints.
  if (RS* s = state(env, self)) s->setScissor(x, y, w, h);
}
void JNICALL setStencilFunc(JNIEnv* env, jobject self, jint func, jint ref, jint mask) {
  // Writes both faces, through setStencilFuncSeparate with GL_FRONT_AND_BACK.
  if (RS* s = state(env, self)) s->setStencilFunc(u(func), ref, u(mask));
}
void JNICALL setStencilFuncSeparate(JNIEnv* env, jobject self, jint face, jint func, jint ref,
                                    jint mask) {
  // Example: face GL_BACK writes only the back entry. On a state without a stencil function, the
  // front then starts from GL_ALWAYS with ref 0.
  if (RS* s = state(env, self)) s->setStencilFuncSeparate(u(face), u(func), ref, u(mask));
}
void JNICALL setStencilOp(JNIEnv* env, jobject self, jint sfail, jint dpfail, jint dppass) {
  // Like setStencilFunc, this writes both faces at once.
  if (RS* s = state(env, self)) s->setStencilOp(u(sfail), u(dpfail), u(dppass));
}
void JNICALL setStencilOpSeparate(JNIEnv* env, jobject self, jint face, jint sfail, jint dpfail,
                                  jint dppass) {
  // An unknown face writes the front entry, as in the core setter.
  if (RS* s = state(env, self)) s->setStencilOpSeparate(u(face), u(sfail), u(dpfail), u(dppass));
}

// Presence tests, by field bit.
#define HAS(name, bit)                                             \
  jboolean JNICALL name(JNIEnv* env, jobject self) {               \
    RS* s = state(env, self);                                      \
    return s != nullptr && s->has(RS::bit) ? JNI_TRUE : JNI_FALSE; \
  }
// Each test reads one presence bit. false covers both an absent field and a closed receiver.
HAS(hasBlendColor, BLEND_COLOR)
HAS(hasBlendEquation, BLEND_EQUATION)
HAS(hasBlendFunc, BLEND_FUNC)
HAS(hasClearColor, CLEAR_COLOR)
HAS(hasClearDepth, CLEAR_DEPTH)
HAS(hasClearStencil, CLEAR_STENCIL)
HAS(hasColorMask, COLOR_MASK)
HAS(hasCullFace, CULL_FACE)
HAS(hasDepthFunc, DEPTH_FUNC)
HAS(hasDepthMask, DEPTH_MASK)
HAS(hasDepthRange, DEPTH_RANGE)
HAS(hasBlendEnabled, BLEND_ENABLED)
HAS(hasCullFaceEnabled, CULL_FACE_ENABLED)
HAS(hasDepthTestEnabled, DEPTH_TEST_ENABLED)
HAS(hasStencilTestEnabled, STENCIL_TEST_ENABLED)
HAS(hasDitherEnabled, DITHER_ENABLED)
HAS(hasFrontFace, FRONT_FACE)
HAS(hasPolygonOffsetFillEnabled, POLYGON_OFFSET_FILL_ENABLED)
HAS(hasSampleAlphaToCoverageEnabled, SAMPLE_ALPHA_TO_COVERAGE_ENABLED)
HAS(hasSampleCoverageEnabled, SAMPLE_COVERAGE_ENABLED)
HAS(hasScissorTestEnabled, SCISSOR_TEST_ENABLED)
HAS(hasLineWidth, LINE_WIDTH)
HAS(hasPolygonOffset, POLYGON_OFFSET)
HAS(hasSampleCoverage, SAMPLE_COVERAGE)
HAS(hasScissor, SCISSOR)
HAS(hasStencilFunc, STENCIL_FUNC)
HAS(hasStencilOp, STENCIL_OP)
HAS(hasFrustumCullEnabled, FRUSTUM_CULL_ENABLED)
HAS(hasDepthSortEnabled, DEPTH_SORT_ENABLED)
HAS(hasClear, CLEAR)
#undef HAS

// Value getters: the stored value, present or not; 0 on a closed receiver.
#define GET_FLOAT(name, expr)                         \
  jfloat JNICALL name(JNIEnv* env, jobject self) {    \
    const RS* s = state(env, self);                   \
    return s != nullptr ? s->getValues().expr : 0.0f; \
  }
#define GET_INT(name, expr)                           \
  jint JNICALL name(JNIEnv* env, jobject self) {      \
    const RS* s = state(env, self);                   \
    return s != nullptr ? j(s->getValues().expr) : 0; \
  }
#define GET_BOOL(name, expr)                                                \
  jboolean JNICALL name(JNIEnv* env, jobject self) {                        \
    const RS* s = state(env, self);                                         \
    return s != nullptr && s->getValues().expr != 0 ? JNI_TRUE : JNI_FALSE; \
  }
GET_FLOAT(getBlendColorR, blendColor[0])
GET_FLOAT(getBlendColorG, blendColor[1])
GET_FLOAT(getBlendColorB, blendColor[2])
GET_FLOAT(getBlendColorA, blendColor[3])
GET_INT(getBlendEquation, blendEquation[0])
GET_INT(getBlendEquationRGB, blendEquation[0])
GET_INT(getBlendEquationAlpha, blendEquation[1])
GET_INT(getBlendFuncS, blendFunc[0])
GET_INT(getBlendFuncD, blendFunc[1])
GET_INT(getBlendFuncRGBS, blendFunc[0])
GET_INT(getBlendFuncRGBD, blendFunc[1])
GET_INT(getBlendFuncAlphaS, blendFunc[2])
GET_INT(getBlendFuncAlphaD, blendFunc[3])
GET_FLOAT(getClearColorR, clearColor[0])
GET_FLOAT(getClearColorG, clearColor[1])
GET_FLOAT(getClearColorB, clearColor[2])
GET_FLOAT(getClearColorA, clearColor[3])
GET_FLOAT(getClearDepth, clearDepth)
GET_INT(getClearStencil, clearStencil)
GET_BOOL(getColorMaskR, colorMask[0])
GET_BOOL(getColorMaskG, colorMask[1])
GET_BOOL(getColorMaskB, colorMask[2])
GET_BOOL(getColorMaskA, colorMask[3])
GET_INT(getCullFace, cullFace)
GET_INT(getDepthFunc, depthFunc)
GET_BOOL(getDepthMask, depthMask)
GET_FLOAT(getDepthRangeNear, depthRange[0])
GET_FLOAT(getDepthRangeFar, depthRange[1])
GET_FLOAT(getLineWidth, lineWidth)
GET_FLOAT(getPolygonOffsetFactor, polygonOffset[0])
GET_FLOAT(getPolygonOffsetUnits, polygonOffset[1])
GET_FLOAT(getSampleCoverageValue, sampleCoverageValue)
GET_BOOL(getSampleCoverageInvert, sampleCoverageInvert)
GET_INT(getScissorX, scissor[0])
GET_INT(getScissorY, scissor[1])
GET_INT(getScissorW, scissor[2])
GET_INT(getScissorH, scissor[3])
GET_INT(getStencilFunc, stencilFunc[0].func)
GET_INT(getStencilFuncRef, stencilFunc[0].ref)
GET_INT(getStencilFuncMask, stencilFunc[0].mask)
GET_INT(getStencilOpSFail, stencilOp[0].sfail)
GET_INT(getStencilOpDPFail, stencilOp[0].dpfail)
GET_INT(getStencilOpDPPass, stencilOp[0].dppass)
GET_INT(getClearFlags, clearFlags)
GET_INT(getClearIndex, clearIndex)
#undef GET_FLOAT
#undef GET_INT
#undef GET_BOOL

// Stencil by face: GL_FRONT and GL_FRONT_AND_BACK the front, GL_BACK the back, else 0.
#define GET_BY_FACE(name)                                   \
  jint JNICALL name(JNIEnv* env, jobject self, jint face) { \
    const RS* s = state(env, self);                         \
    return s != nullptr ? j(s->name(u(face))) : 0;          \
  }
GET_BY_FACE(getStencilFuncSeparate)
GET_BY_FACE(getStencilFuncSeparateRef)
GET_BY_FACE(getStencilFuncSeparateMask)
GET_BY_FACE(getStencilOpSeparateSFail)
GET_BY_FACE(getStencilOpSeparateDPFail)
GET_BY_FACE(getStencilOpSeparateDPPass)
#undef GET_BY_FACE

jint JNICALL getFrontFace(JNIEnv* env, jobject self) {
  const RS* s = state(env, self);
  // A closed receiver gives 0, which is neither GL_CW nor GL_CCW.
  return s != nullptr ? j(s->getFrontFace()) : 0;
}

// Flag getters read the stored bit and ignore presence like the value getters, so an absent flag
// reads as whatever its bit holds, which is false on a state no setter has touched.
#define GET_FLAG(name)                                       \
  jboolean JNICALL name(JNIEnv* env, jobject self) {         \
    const RS* s = state(env, self);                          \
    return s != nullptr && s->name() ? JNI_TRUE : JNI_FALSE; \
  }
GET_FLAG(getBlendEnabled)
GET_FLAG(getCullFaceEnabled)
GET_FLAG(getDepthTestEnabled)
GET_FLAG(getDitherEnabled)
GET_FLAG(getPolygonOffsetFillEnabled)
GET_FLAG(getSampleAlphaToCoverageEnabled)
GET_FLAG(getSampleCoverageEnabled)
GET_FLAG(getScissorTestEnabled)
GET_FLAG(getStencilTestEnabled)
GET_FLAG(getFrustumCullEnabled)
GET_FLAG(getDepthSortEnabled)
#undef GET_FLAG

#define STATE "Lcom/brindlewaxen/tavrin/render/RenderState;"
#define M(name, signature) TAVRIN_METHOD(#name, signature, name)

const JNINativeMethod kMethods[] = {
    TAVRIN_METHOD("alloc", "()J", natives::alloc<RS>),
    M(set, "(" STATE ")V"),
    M(combine, "(" STATE STATE ")V"),
    M(setDefaults, "()V"),

    M(setFrustumCullEnabled, "(Z)V"),
    M(setDepthSortEnabled, "(Z)V"),
    M(setBlendColor, "(FFFF)V"),
    M(setBlendEquation, "(I)V"),
    M(setBlendEquationSeparate, "(II)V"),
    M(setBlendFunc, "(II)V"),
    M(setBlendFuncSeparate, "(IIII)V"),
    M(setClearColor, "(FFFF)V"),
    M(setClear, "(II)V"),
    M(setClearDepth, "(F)V"),
    M(setClearStencil, "(I)V"),
    M(setColorMask, "(ZZZZ)V"),
    M(setCullFace, "(I)V"),
    M(setDepthFunc, "(I)V"),
    M(setDepthMask, "(Z)V"),
    M(setDepthRange, "(FF)V"),
    M(setBlendEnabled, "(Z)V"),
    M(setCullFaceEnabled, "(Z)V"),
    M(setDepthTestEnabled, "(Z)V"),
    M(setDitherEnabled, "(Z)V"),
    M(setFrontFace, "(I)V"),
    M(setPolygonOffsetFillEnabled, "(Z)V"),
    M(setSampleAlphaToCoverageEnabled, "(Z)V"),
    M(setSampleCoverageEnabled, "(Z)V"),
    M(setScissorTestEnabled, "(Z)V"),
    M(setStencilTestEnabled, "(Z)V"),
    M(setLineWidth, "(F)V"),
    M(setPolygonOffset, "(FF)V"),
    M(setSampleCoverage, "(FZ)V"),
    M(setScissor, "(IIII)V"),
    M(setStencilFunc, "(III)V"),
    M(setStencilFuncSeparate, "(IIII)V"),
    M(setStencilOp, "(III)V"),
    M(setStencilOpSeparate, "(IIII)V"),

    M(hasBlendColor, "()Z"),
    M(hasBlendEquation, "()Z"),
    M(hasBlendFunc, "()Z"),
    M(hasClearColor, "()Z"),
    M(hasClearDepth, "()Z"),
    M(hasClearStencil, "()Z"),
    M(hasColorMask, "()Z"),
    M(hasCullFace, "()Z"),
    M(hasDepthFunc, "()Z"),
    M(hasDepthMask, "()Z"),
    M(hasDepthRange, "()Z"),
    M(hasBlendEnabled, "()Z"),
    M(hasCullFaceEnabled, "()Z"),
    M(hasDepthTestEnabled, "()Z"),
    M(hasStencilTestEnabled, "()Z"),
    M(hasDitherEnabled, "()Z"),
    M(hasFrontFace, "()Z"),
    M(hasPolygonOffsetFillEnabled, "()Z"),
    M(hasSampleAlphaToCoverageEnabled, "()Z"),
    M(hasSampleCoverageEnabled, "()Z"),
    M(hasScissorTestEnabled, "()Z"),
    M(hasLineWidth, "()Z"),
    M(hasPolygonOffset, "()Z"),
    M(hasSampleCoverage, "()Z"),
    M(hasScissor, "()Z"),
    M(hasStencilFunc, "()Z"),
    M(hasStencilOp, "()Z"),
    M(hasFrustumCullEnabled, "()Z"),
    M(hasDepthSortEnabled, "()Z"),
    M(hasClear, "()Z"),

    M(getBlendColorR, "()F"),
    M(getBlendColorG, "()F"),
    M(getBlendColorB, "()F"),
    M(getBlendColorA, "()F"),
    M(getBlendEquation, "()I"),
    M(getBlendEquationRGB, "()I"),
    M(getBlendEquationAlpha, "()I"),
    M(getBlendFuncS, "()I"),
    M(getBlendFuncD, "()I"),
    M(getBlendFuncRGBS, "()I"),
    M(getBlendFuncRGBD, "()I"),
    M(getBlendFuncAlphaS, "()I"),
    M(getBlendFuncAlphaD, "()I"),
    M(getClearColorR, "()F"),
    M(getClearColorG, "()F"),
    M(getClearColorB, "()F"),
    M(getClearColorA, "()F"),
    M(getClearDepth, "()F"),
    M(getClearStencil, "()I"),
    M(getColorMaskR, "()Z"),
    M(getColorMaskG, "()Z"),
    M(getColorMaskB, "()Z"),
    M(getColorMaskA, "()Z"),
    M(getCullFace, "()I"),
    M(getDepthFunc, "()I"),
    M(getDepthMask, "()Z"),
    M(getDepthRangeNear, "()F"),
    M(getDepthRangeFar, "()F"),
    M(getLineWidth, "()F"),
    M(getPolygonOffsetFactor, "()F"),
    M(getPolygonOffsetUnits, "()F"),
    M(getSampleCoverageValue, "()F"),
    M(getSampleCoverageInvert, "()Z"),
    M(getScissorX, "()I"),
    M(getScissorY, "()I"),
    M(getScissorW, "()I"),
    M(getScissorH, "()I"),
    M(getStencilFunc, "()I"),
    M(getStencilFuncRef, "()I"),
    M(getStencilFuncMask, "()I"),
    M(getStencilOpSFail, "()I"),
    M(getStencilOpDPFail, "()I"),
    M(getStencilOpDPPass, "()I"),
    M(getStencilFuncSeparate, "(I)I"),
    M(getStencilFuncSeparateRef, "(I)I"),
    M(getStencilFuncSeparateMask, "(I)I"),
    M(getStencilOpSeparateSFail, "(I)I"),
    M(getStencilOpSeparateDPFail, "(I)I"),
    M(getStencilOpSeparateDPPass, "(I)I"),
    M(getClearFlags, "()I"),
    M(getClearIndex, "()I"),
    M(getFrontFace, "()I"),

    M(getBlendEnabled, "()Z"),
    M(getCullFaceEnabled, "()Z"),
    M(getDepthTestEnabled, "()Z"),
    M(getDitherEnabled, "()Z"),
    M(getPolygonOffsetFillEnabled, "()Z"),
    M(getSampleAlphaToCoverageEnabled, "()Z"),
    M(getSampleCoverageEnabled, "()Z"),
    M(getScissorTestEnabled, "()Z"),
    M(getStencilTestEnabled, "()Z"),
    M(getFrustumCullEnabled, "()Z"),
    M(getDepthSortEnabled, "()Z"),
};
// Counts the table entries, so adding or removing a native without changing this number fails the
// build. M passes each wrapper's own name as its string beside the function.
static_assert(sizeof(kMethods) / sizeof(kMethods[0]) == 131, "every native of RenderState");

// This call runs when the file's namespace-scope variables are initialised.
const int sRegistered =
    natives::registerMethods("com/brindlewaxen/tavrin/render/RenderState", kMethods);

}  // namespace
