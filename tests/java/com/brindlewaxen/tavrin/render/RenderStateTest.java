package com.brindlewaxen.tavrin.render;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The RenderState natives: each setter reaches the field its getters read. */
class RenderStateTest {
  private static final int GL_FRONT = 0x404;
  private static final int GL_BACK = 0x405;
  private static final int GL_FRONT_AND_BACK = 0x408;
  private static final int GL_CW = 0x900;
  private static final int GL_CCW = 0x901;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  /** Invokes every public no-argument method whose name starts with prefix. */
  private static int countTrue(RenderState state, String prefix) throws Exception {
    int count = 0;
    for (Method m : RenderState.class.getDeclaredMethods()) {
      if (m.getName().startsWith(prefix) && m.getParameterCount() == 0
          && Modifier.isPublic(m.getModifiers()) && m.getReturnType() == boolean.class
          && (Boolean) m.invoke(state)) {
        ++count;
      }
    }
    return count;
  }

  @Test
  void everySetterReachesItsGetters() {
    try (RenderState s = new RenderState()) {
      s.setBlendColor(1, 2, 3, 4);
      s.setBlendEquationSeparate(5, 6);
      s.setBlendFuncSeparate(7, 8, 9, 10);
      s.setClearColor(11, 12, 13, 14);
      s.setClearDepth(15);
      s.setClearStencil(16);
      s.setClear(17, 18);
      s.setColorMask(true, false, false, true);
      s.setCullFace(19);
      s.setDepthFunc(20);
      s.setDepthMask(true);
      s.setDepthRange(21, 22);
      s.setLineWidth(23);
      s.setPolygonOffset(24, 25);
      s.setSampleCoverage(26, true);
      s.setScissor(27, 28, 29, 30);
      s.setStencilFuncSeparate(GL_FRONT, 31, 32, 33);
      s.setStencilFuncSeparate(GL_BACK, 34, 35, 36);
      s.setStencilOpSeparate(GL_FRONT, 37, 38, 39);
      s.setStencilOpSeparate(GL_BACK, 40, 41, 0xFFFFFFFF);

      float[] floats = {s.getBlendColorR(), s.getBlendColorG(), s.getBlendColorB(),
          s.getBlendColorA(), s.getClearColorR(), s.getClearColorG(), s.getClearColorB(),
          s.getClearColorA(), s.getClearDepth(), s.getDepthRangeNear(), s.getDepthRangeFar(),
          s.getLineWidth(), s.getPolygonOffsetFactor(), s.getPolygonOffsetUnits(),
          s.getSampleCoverageValue()};
      float[] expectedFloats = {1, 2, 3, 4, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 26};
      for (int i = 0; i < floats.length; ++i) {
        assertEquals(expectedFloats[i], floats[i], "float getter " + i);
      }
      int[] ints = {s.getBlendEquation(), s.getBlendEquationRGB(), s.getBlendEquationAlpha(),
          s.getBlendFuncS(), s.getBlendFuncD(), s.getBlendFuncRGBS(), s.getBlendFuncRGBD(),
          s.getBlendFuncAlphaS(), s.getBlendFuncAlphaD(), s.getClearStencil(),
          s.getClearFlags(), s.getClearIndex(), s.getCullFace(), s.getDepthFunc(),
          s.getScissorX(), s.getScissorY(), s.getScissorW(), s.getScissorH(),
          s.getStencilFunc(), s.getStencilFuncRef(), s.getStencilFuncMask(),
          s.getStencilOpSFail(), s.getStencilOpDPFail(), s.getStencilOpDPPass(),
          s.getStencilFuncSeparate(GL_BACK), s.getStencilFuncSeparateRef(GL_BACK),
          s.getStencilFuncSeparateMask(GL_BACK), s.getStencilOpSeparateSFail(GL_BACK),
          s.getStencilOpSeparateDPFail(GL_BACK), s.getStencilOpSeparateDPPass(GL_BACK),
          s.getStencilFuncSeparate(GL_FRONT_AND_BACK), s.getStencilOpSeparateDPPass(GL_FRONT),
          s.getStencilFuncSeparate(0x406)};
      int[] expectedInts = {5, 5, 6, 7, 8, 7, 8, 9, 10, 16, 17, 18, 19, 20, 27, 28, 29, 30, 31,
          32, 33, 37, 38, 39, 34, 35, 36, 40, 41, 0xFFFFFFFF, 31, 39, 0};
      for (int i = 0; i < ints.length; ++i) {
        assertEquals(expectedInts[i], ints[i], "int getter " + i);
      }
      assertTrue(s.getColorMaskR());
      assertFalse(s.getColorMaskG());
      assertFalse(s.getColorMaskB());
      assertTrue(s.getColorMaskA());
      assertTrue(s.getDepthMask());
      assertTrue(s.getSampleCoverageInvert());
    }
  }

  @Test
  void flagsPresenceAndDefaults() throws Exception {
    try (RenderState s = new RenderState()) {
      assertEquals(0, countTrue(s, "has"), "a new state has no field");
      s.setFrontFace(GL_CW);
      assertTrue(s.hasFrontFace());
      assertEquals(GL_CW, s.getFrontFace());
      s.setStencilTestEnabled(true);
      s.setFrustumCullEnabled(false);
      assertTrue(s.getStencilTestEnabled());
      assertTrue(s.hasFrustumCullEnabled());
      assertFalse(s.getFrustumCullEnabled());
      assertEquals(3, countTrue(s, "has"), "exactly the three set fields");
      assertEquals(1, countTrue(s, "get") - countTrue(s, "getColorMask"),
          "only the stencil test flag is on");

      s.setDefaults();
      assertEquals(30, countTrue(s, "has"), "every field present");
      assertEquals(GL_CCW, s.getFrontFace());
    }
  }

  @Test
  void setAndCombineTakeOtherStates() throws Exception {
    try (RenderState a = new RenderState(); RenderState b = new RenderState();
        RenderState r = new RenderState()) {
      a.setDepthTestEnabled(true);
      a.setCullFace(GL_FRONT);
      b.setBlendFunc(0x302, 0x303);
      b.setCullFace(GL_BACK);
      r.combine(a, b);
      assertTrue(r.hasDepthTestEnabled() && r.getDepthTestEnabled());
      assertEquals(GL_BACK, r.getCullFace());
      assertEquals(0x303, r.getBlendFuncAlphaD());
      assertEquals(3, countTrue(r, "has"));

      // Null and closed arguments change nothing.
      RenderState closed = new RenderState();
      closed.close();
      r.combine(null, b);
      r.combine(a, closed);
      r.set(null);
      r.set(closed);
      assertEquals(3, countTrue(r, "has"));
      r.set(a);
      assertEquals(2, countTrue(r, "has"));
      assertEquals(GL_FRONT, r.getCullFace());

      // A closed receiver answers the defaults of nothing.
      closed.setDefaults();
      assertEquals(0, countTrue(closed, "has"));
      assertEquals(0, closed.getClearFlags());
      assertEquals(0, closed.getFrontFace());
    }
  }
}
