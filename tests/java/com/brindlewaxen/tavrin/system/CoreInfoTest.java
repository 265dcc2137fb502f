package com.brindlewaxen.tavrin.system;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class CoreInfoTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @Test
  void versionAndFlags() {
    assertEquals(4, CoreInfo.getLibraryVersionMajor());
    assertEquals(0, CoreInfo.getLibraryVersionMinor());
    assertTrue(CoreInfo.isCompileFlagSet(CoreInfo.FLAG_ALWAYS_SET));
    assertFalse(CoreInfo.isCompileFlagSet(0));
    boolean arm = System.getProperty("os.arch").equals("arm");
    if (!arm) {
      assertFalse(CoreInfo.isCompileFlagSet(CoreInfo.FLAG_NEON), "no NEON flag off 32-bit ARM");
    }
  }

  @Test
  void logTasksAreKeptAndOthersIgnored() {
    for (int task = 1; task <= 4; ++task) {
      CoreInfo.setLogTaskEnabled(task, true);
      assertTrue(CoreInfo.getLogTaskEnabled(task));
      CoreInfo.setLogTaskEnabled(task, false);
      assertFalse(CoreInfo.getLogTaskEnabled(task));
    }
    float before = CoreInfo.getFpsLogFrequency();
    CoreInfo.setFpsLogFrequency(1.5f);
    assertEquals(1.5f, CoreInfo.getFpsLogFrequency());
    CoreInfo.setFpsLogFrequency(before);
  }

  @Test
  void diagnosticsWithoutEffectAnswerNothing() {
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
