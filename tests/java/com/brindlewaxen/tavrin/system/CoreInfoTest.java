package com.brindlewaxen.tavrin.system;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The CoreInfo natives reach their switches (the switches themselves have a native suite). */
class CoreInfoTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void switchesAndDiagnosticsWithoutEffect() {
    assertEquals(4, CoreInfo.getLibraryVersionMajor());
    assertTrue(CoreInfo.isCompileFlagSet(CoreInfo.FLAG_ALWAYS_SET));
    if (!System.getProperty("os.arch").equals("arm")) {
      assertFalse(CoreInfo.isCompileFlagSet(CoreInfo.FLAG_NEON), "no NEON flag off 32-bit ARM");
    }
    CoreInfo.setLogTaskEnabled(3, true);
    assertTrue(CoreInfo.getLogTaskEnabled(3));
    assertFalse(CoreInfo.getLogTaskEnabled(2));
    CoreInfo.setLogTaskEnabled(3, false);
    float before = CoreInfo.getFpsLogFrequency();
    CoreInfo.setFpsLogFrequency(1.5f);
    assertEquals(1.5f, CoreInfo.getFpsLogFrequency());
    CoreInfo.setFpsLogFrequency(before);

    CoreInfo.setLogLevelEnabled(1, true);
    assertFalse(CoreInfo.getLogLevelEnabled(1));
    CoreInfo.enableWarning(1, true);
    assertFalse(CoreInfo.isWarningEnabled(1));
    CoreInfo.startProfiling();
    CoreInfo.stopProfiling();
    CoreInfo.printMemoryUsage();
    CoreInfo.listNativeObjects();
    assertEquals(0, CoreInfo.getMemoryUsageBytes());
    assertEquals(0, CoreInfo.getGLBufferMemoryUsage());
    assertEquals(0, CoreInfo.getGLTextureMemoryUsage());
  }
}
