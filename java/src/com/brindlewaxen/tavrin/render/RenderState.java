package com.brindlewaxen.tavrin.render;

import com.brindlewaxen.tavrin.util.NativeClass;

/**
 * A partial description of OpenGL ES 2.0 pipeline state, attached to scene
 * nodes, materials and render calls. Every field is either set or absent; only
 * set fields take effect. Along the scene the states are combined so that the
 * later, more specific state wins field by field, and the GL thread applies the
 * result making only the GL calls that change something.
 *
 * <p>Enumerants are the OpenGL ES ones ({@code android.opengl.GLES20}) and are
 * passed to GL unchecked. The getters answer the stored value whether the field
 * is set or not. Three fields
 * steer the render graph instead of GL: frustum culling, depth sorting and how a
 * render target is cleared.
 *
 * <p>A state is changed on the application thread; every change is reported to
 * the scene nodes that use it. On a closed state the methods do nothing and
 * answer 0 or false.
 */
public class RenderState extends NativeClass {
  /** A new state with no field set. */
  public RenderState() {
    super(alloc());
    init();
  }

  /** Wraps a native render state; called from runtime/NativeClass.cpp. */
  protected RenderState(long address) {
    super(address);
  }

  private static native long alloc();

  /**
   * Copies every field of {@code o}, set or not, with its presence; a null or
   * closed {@code o} changes nothing.
   */
  public native void set(RenderState o);

  /**
   * Makes this state {@code a} overridden field by field by {@code b}: a field
   * set in {@code b} takes b's value, any other keeps a's. This state may be
   * {@code a} or {@code b}; a null or closed argument changes nothing.
   */
  public native void combine(RenderState a, RenderState b);

  /**
   * Makes every field present with OpenGL ES's initial value (the scissor box keeps its values),
   * with dithering on, counter-clockwise front faces, frustum culling and depth sorting on, and a
   * clear of colour, depth and stencil (flags 0x4500, index 0).
   */
  public native void setDefaults();

  /**
   * Whether the render graph culls geometry under this state against the camera frustum. No GL
   * state.
   */
  public native void setFrustumCullEnabled(boolean on);

  /** Whether the render graph sorts geometry under this state by depth. No GL state. */
  public native void setDepthSortEnabled(boolean on);

  /** The constant blend colour ({@code glBlendColor}). */
  public native void setBlendColor(float r, float g, float b, float a);

  /** One blend equation for colour and alpha ({@code glBlendEquation}). */
  public native void setBlendEquation(int mode);

  /** The blend equations for colour and alpha ({@code glBlendEquationSeparate}). */
  public native void setBlendEquationSeparate(int rgb, int alpha);

  /** One pair of blend factors for colour and alpha ({@code glBlendFunc}). */
  public native void setBlendFunc(int src, int dst);

  /** The blend factors for colour and alpha ({@code glBlendFuncSeparate}). */
  public native void setBlendFuncSeparate(int srcRGB, int dstRGB, int srcAlpha, int dstAlpha);

  /** The colour that clears use ({@code glClearColor}). */
  public native void setClearColor(float r, float g, float b, float a);

  /**
   * How a render target under this state is cleared: the GL buffer bits to clear (0 for none) and
   * a clear index. No GL call of its own.
   */
  public native void setClear(int flags, int index);

  /** The depth that clears use ({@code glClearDepthf}). */
  public native void setClearDepth(float depth);

  /** The stencil value that clears use ({@code glClearStencil}). */
  public native void setClearStencil(int stencil);

  /** Which colour channels are written ({@code glColorMask}). */
  public native void setColorMask(boolean r, boolean g, boolean b, boolean a);

  /**
   * Which faces are culled when culling is on: GL_FRONT, GL_BACK or GL_FRONT_AND_BACK ({@code
   * glCullFace}).
   */
  public native void setCullFace(int mode);

  /** The depth comparison ({@code glDepthFunc}). */
  public native void setDepthFunc(int func);

  /** Whether depth is written ({@code glDepthMask}). */
  public native void setDepthMask(boolean write);

  /** The depth range ({@code glDepthRangef}). */
  public native void setDepthRange(float near, float far);

  /** Blending ({@code GL_BLEND}). */
  public native void setBlendEnabled(boolean on);

  /** Face culling ({@code GL_CULL_FACE}). */
  public native void setCullFaceEnabled(boolean on);

  /** The depth test ({@code GL_DEPTH_TEST}). */
  public native void setDepthTestEnabled(boolean on);

  /** Dithering ({@code GL_DITHER}). */
  public native void setDitherEnabled(boolean on);

  /**
   * Which winding faces the viewer: GL_CCW (0x901); any other value means GL_CW (0x900) ({@code
   * glFrontFace}).
   */
  public native void setFrontFace(int mode);

  /** Polygon offset of filled polygons ({@code GL_POLYGON_OFFSET_FILL}). */
  public native void setPolygonOffsetFillEnabled(boolean on);

  /** Alpha to coverage ({@code GL_SAMPLE_ALPHA_TO_COVERAGE}). */
  public native void setSampleAlphaToCoverageEnabled(boolean on);

  /** Sample coverage ({@code GL_SAMPLE_COVERAGE}). */
  public native void setSampleCoverageEnabled(boolean on);

  /** The scissor test ({@code GL_SCISSOR_TEST}). */
  public native void setScissorTestEnabled(boolean on);

  /** The stencil test ({@code GL_STENCIL_TEST}). */
  public native void setStencilTestEnabled(boolean on);

  /** The width of lines in pixels ({@code glLineWidth}). */
  public native void setLineWidth(float width);

  /** The polygon offset ({@code glPolygonOffset}). */
  public native void setPolygonOffset(float factor, float units);

  /** The sample coverage ({@code glSampleCoverage}). */
  public native void setSampleCoverage(float value, boolean invert);

  /** The scissor box in pixels ({@code glScissor}). */
  public native void setScissor(int x, int y, int width, int height);

  /** The stencil test of both faces ({@code glStencilFunc}). */
  public native void setStencilFunc(int func, int ref, int mask);

  /**
   * The stencil test of one face: GL_FRONT_AND_BACK sets both, GL_BACK the back, any other value
   * the front. The other face keeps its value, or GL's initial one while the field was not set
   * ({@code glStencilFuncSeparate}).
   */
  public native void setStencilFuncSeparate(int face, int func, int ref, int mask);

  /** The stencil operations of both faces ({@code glStencilOp}). */
  public native void setStencilOp(int sfail, int dpfail, int dppass);

  /**
   * The stencil operations of one face, chosen as by {@link #setStencilFuncSeparate} ({@code
   * glStencilOpSeparate}).
   */
  public native void setStencilOpSeparate(int face, int sfail, int dpfail, int dppass);

  /** Whether the blend colour field is set. */
  public native boolean hasBlendColor();

  /** Whether the blend equation field is set. */
  public native boolean hasBlendEquation();

  /** Whether the blend func field is set. */
  public native boolean hasBlendFunc();

  /** Whether the clear colour field is set. */
  public native boolean hasClearColor();

  /** Whether the clear depth field is set. */
  public native boolean hasClearDepth();

  /** Whether the clear stencil field is set. */
  public native boolean hasClearStencil();

  /** Whether the colour mask field is set. */
  public native boolean hasColorMask();

  /** Whether the cull face field is set. */
  public native boolean hasCullFace();

  /** Whether the depth func field is set. */
  public native boolean hasDepthFunc();

  /** Whether the depth mask field is set. */
  public native boolean hasDepthMask();

  /** Whether the depth range field is set. */
  public native boolean hasDepthRange();

  /** Whether the blend flag is set. */
  public native boolean hasBlendEnabled();

  /** Whether the cull face flag is set. */
  public native boolean hasCullFaceEnabled();

  /** Whether the depth test flag is set. */
  public native boolean hasDepthTestEnabled();

  /** Whether the stencil test flag is set. */
  public native boolean hasStencilTestEnabled();

  /** Whether the dither flag is set. */
  public native boolean hasDitherEnabled();

  /** Whether the front face field is set. */
  public native boolean hasFrontFace();

  /** Whether the polygon offset fill flag is set. */
  public native boolean hasPolygonOffsetFillEnabled();

  /** Whether the sample alpha to coverage flag is set. */
  public native boolean hasSampleAlphaToCoverageEnabled();

  /** Whether the sample coverage flag is set. */
  public native boolean hasSampleCoverageEnabled();

  /** Whether the scissor test flag is set. */
  public native boolean hasScissorTestEnabled();

  /** Whether the line width field is set. */
  public native boolean hasLineWidth();

  /** Whether the polygon offset field is set. */
  public native boolean hasPolygonOffset();

  /** Whether the sample coverage field is set. */
  public native boolean hasSampleCoverage();

  /** Whether the scissor field is set. */
  public native boolean hasScissor();

  /** Whether the stencil func field is set. */
  public native boolean hasStencilFunc();

  /** Whether the stencil op field is set. */
  public native boolean hasStencilOp();

  /** Whether the frustum cull flag is set. */
  public native boolean hasFrustumCullEnabled();

  /** Whether the depth sort flag is set. */
  public native boolean hasDepthSortEnabled();

  /** Whether the clear field is set. */
  public native boolean hasClear();

  /** Red of the constant blend colour. */
  public native float getBlendColorR();

  /** Green of the constant blend colour. */
  public native float getBlendColorG();

  /** Blue of the constant blend colour. */
  public native float getBlendColorB();

  /** Alpha of the constant blend colour. */
  public native float getBlendColorA();

  /** The colour blend equation. */
  public native int getBlendEquation();

  /** The colour blend equation. */
  public native int getBlendEquationRGB();

  /** The alpha blend equation. */
  public native int getBlendEquationAlpha();

  /** The colour source blend factor. */
  public native int getBlendFuncS();

  /** The colour destination blend factor. */
  public native int getBlendFuncD();

  /** The colour source blend factor. */
  public native int getBlendFuncRGBS();

  /** The colour destination blend factor. */
  public native int getBlendFuncRGBD();

  /** The alpha source blend factor. */
  public native int getBlendFuncAlphaS();

  /** The alpha destination blend factor. */
  public native int getBlendFuncAlphaD();

  /** Red of the clear colour. */
  public native float getClearColorR();

  /** Green of the clear colour. */
  public native float getClearColorG();

  /** Blue of the clear colour. */
  public native float getClearColorB();

  /** Alpha of the clear colour. */
  public native float getClearColorA();

  /** The depth that clears use. */
  public native float getClearDepth();

  /** The stencil value that clears use. */
  public native int getClearStencil();

  /** Whether red is written. */
  public native boolean getColorMaskR();

  /** Whether green is written. */
  public native boolean getColorMaskG();

  /** Whether blue is written. */
  public native boolean getColorMaskB();

  /** Whether alpha is written. */
  public native boolean getColorMaskA();

  /** Which faces culling removes. */
  public native int getCullFace();

  /** The depth comparison. */
  public native int getDepthFunc();

  /** Whether depth is written. */
  public native boolean getDepthMask();

  /** The near end of the depth range. */
  public native float getDepthRangeNear();

  /** The far end of the depth range. */
  public native float getDepthRangeFar();

  /** The line width. */
  public native float getLineWidth();

  /** The polygon offset factor. */
  public native float getPolygonOffsetFactor();

  /** The polygon offset units. */
  public native float getPolygonOffsetUnits();

  /** The sample coverage value. */
  public native float getSampleCoverageValue();

  /** Whether the sample coverage is inverted. */
  public native boolean getSampleCoverageInvert();

  /** Left of the scissor box, in pixels. */
  public native int getScissorX();

  /** Bottom of the scissor box, in pixels. */
  public native int getScissorY();

  /** Width of the scissor box, in pixels. */
  public native int getScissorW();

  /** Height of the scissor box, in pixels. */
  public native int getScissorH();

  /** The front face's stencil function. */
  public native int getStencilFunc();

  /** The front face's stencil reference value. */
  public native int getStencilFuncRef();

  /** The front face's stencil mask. */
  public native int getStencilFuncMask();

  /** The front face's operation when the stencil test fails. */
  public native int getStencilOpSFail();

  /** The front face's operation when the depth test fails. */
  public native int getStencilOpDPFail();

  /** The front face's operation when both tests pass. */
  public native int getStencilOpDPPass();

  /**
   * The back face's value for GL_BACK, the front face's for GL_FRONT or GL_FRONT_AND_BACK, 0 for
   * any other face.
   */
  public native int getStencilFuncSeparate(int face);

  /**
   * The back face's value for GL_BACK, the front face's for GL_FRONT or GL_FRONT_AND_BACK, 0 for
   * any other face.
   */
  public native int getStencilFuncSeparateRef(int face);

  /**
   * The back face's value for GL_BACK, the front face's for GL_FRONT or GL_FRONT_AND_BACK, 0 for
   * any other face.
   */
  public native int getStencilFuncSeparateMask(int face);

  /**
   * The back face's value for GL_BACK, the front face's for GL_FRONT or GL_FRONT_AND_BACK, 0 for
   * any other face.
   */
  public native int getStencilOpSeparateSFail(int face);

  /**
   * The back face's value for GL_BACK, the front face's for GL_FRONT or GL_FRONT_AND_BACK, 0 for
   * any other face.
   */
  public native int getStencilOpSeparateDPFail(int face);

  /**
   * The back face's value for GL_BACK, the front face's for GL_FRONT or GL_FRONT_AND_BACK, 0 for
   * any other face.
   */
  public native int getStencilOpSeparateDPPass(int face);

  /** The GL buffer bits that a clear under this state clears. */
  public native int getClearFlags();

  /** The clear index given with the clear flags. */
  public native int getClearIndex();

  /** GL_CCW (0x901) or GL_CW (0x900). */
  public native int getFrontFace();

  /** Whether blend is on. */
  public native boolean getBlendEnabled();

  /** Whether cull face is on. */
  public native boolean getCullFaceEnabled();

  /** Whether depth test is on. */
  public native boolean getDepthTestEnabled();

  /** Whether dither is on. */
  public native boolean getDitherEnabled();

  /** Whether polygon offset fill is on. */
  public native boolean getPolygonOffsetFillEnabled();

  /** Whether sample alpha to coverage is on. */
  public native boolean getSampleAlphaToCoverageEnabled();

  /** Whether sample coverage is on. */
  public native boolean getSampleCoverageEnabled();

  /** Whether scissor test is on. */
  public native boolean getScissorTestEnabled();

  /** Whether stencil test is on. */
  public native boolean getStencilTestEnabled();

  /** Whether frustum cull is on. */
  public native boolean getFrustumCullEnabled();

  /** Whether depth sort is on. */
  public native boolean getDepthSortEnabled();


  @Override
  public String toString() {
    return "RenderState";
  }
}
