/*
 * Checks ShaderMapping's codes and names. A code keeps its type in the top byte, an info byte
 * under it and a value in the low 16 bits; for example 0x02010004 has type 2, info 1 and value 4.
 * Custom names get type 5 codes numbered from 1 in order of registration, and registering the same
 * name again returns the same code, even from several threads. Built-in codes map to fixed uniform
 * names and back, and parseCustomShaderName normalises the names GL reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "EmbeddedJvm.h"
#include "resources/ShaderMapping.h"

namespace {

// Registered while the binary loads, before any test runs: the first two
// names of the process.
const int kFirst = ShaderMapping::addCustomMapping("mapping_first");
const int kSecond = ShaderMapping::addCustomMapping("mapping_second");

TEST(ShaderMapping, CustomCodesCountFromOneAndNeverChange) {
  // Registered first and second in the process, they get values 1 and 2 under type 5.
  EXPECT_EQ(kFirst, 0x05000001);
  EXPECT_EQ(kSecond, 0x05000002);
  EXPECT_EQ(ShaderMapping::addCustomMapping("mapping_first"), kFirst);
  EXPECT_EQ(ShaderMapping::getCustomMapping("mapping_second"), kSecond);
  EXPECT_EQ(ShaderMapping::getCustomMapping("mapping_never"), 0);
  std::string name;
  ASSERT_TRUE(ShaderMapping::_getCustomMappingName(name, kSecond));
  EXPECT_EQ(name, "mapping_second");
  // Value 0xFFFF was never handed out, and a custom code with an info byte set is not a registered
  // code, so neither has a name.
  EXPECT_FALSE(ShaderMapping::_getCustomMappingName(name, 0x0500FFFF));
  EXPECT_FALSE(ShaderMapping::_getCustomMappingName(name, kFirst | 0x00010000));

  // Through the natives too: a code never handed out has no name.
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jclass cls = env->FindClass("com/brindlewaxen/tavrin/shaders/ShaderMapping");
  jmethodID nameOf = env->GetStaticMethodID(cls, "_getCustomMappingName", "(I)Ljava/lang/String;");
  // Through Java, the same unknown codes answer null without throwing.
  for (jint never : {0x0500FFFF, 0}) {
    EXPECT_EQ(env->CallStaticObjectMethod(cls, nameOf, never), nullptr);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  env->DeleteLocalRef(cls);
}

TEST(ShaderMapping, CodeBitsAndUniformNames) {
  const int code = 0x02010004;
  EXPECT_EQ(ShaderMapping::getMappingType(code), 2);
  EXPECT_EQ(ShaderMapping::getMappingInfo(code), 1);
  EXPECT_EQ(ShaderMapping::getMappingValue(code), 4);
  // setInfo keeps only 8 bits: 0x1FF becomes 0xFF.
  EXPECT_EQ(ShaderMapping::setInfo(0x02000004, 0x1FF), 0x02FF0004);
  EXPECT_EQ(ShaderMapping::setType(ShaderMapping::setInfo(7, 0), 5), 0x05000007);
  // The type comes back as 0xFF, not sign-extended, even though 0xFF000000 is negative as an int.
  EXPECT_EQ(ShaderMapping::getMappingType(0xFF000000), 0xFF);

  // In these cases, trailing indices are stripped from a plain name, but names with a dot are
  // returned whole.
  EXPECT_EQ(parseCustomShaderName("u_Tex[0]"), "u_Tex");
  EXPECT_EQ(parseCustomShaderName("u_Tex[2][1]"), "u_Tex");
  EXPECT_EQ(parseCustomShaderName("s.a[1]"), "s.a[1]");
  EXPECT_EQ(parseCustomShaderName("u_Lights[1].diffuse"), "u_Lights[1].diffuse");
  EXPECT_EQ(parseCustomShaderName("u_Color"), "u_Color");
  EXPECT_EQ(parseCustomShaderName(nullptr), "");
}

TEST(ShaderMapping, EveryBuiltInNameRoundTrips) {
  ASSERT_NE(tavrintest::jvmEnv(), nullptr);
  std::vector<int> codes;
  // These build every built-in code: ten type 1 values, type 2 values 1 to 9 for lights 0, 1 and
  // 255, and type 4 values 1 to 5.
  for (int value : {1, 2, 3, 4, 5, 7, 8, 10, 11, 12}) codes.push_back(0x01000000 | value);
  for (int value = 1; value <= 9; ++value) {
    for (int light : {0, 1, 255})
      codes.push_back(ShaderMapping::setInfo(0x02000000 | value, light));
  }
  for (int value = 1; value <= 5; ++value) codes.push_back(0x04000000 | value);
  std::vector<std::string> names;
  for (int code : codes) {
    std::string name = ShaderMapping::getMappingName(code);
    ASSERT_FALSE(name.empty()) << std::hex << code;
    EXPECT_EQ(ShaderMapping::getMapping(name), code) << name;
    // GL reports these names as they are: they must survive normalisation.
    EXPECT_EQ(parseCustomShaderName(name.c_str()), name);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a name for two codes";
  // The light index in the info byte shows up as the index in the name.
  EXPECT_EQ(ShaderMapping::getMappingName(0x02000004), "u_Lights[0].diffuse");
  EXPECT_EQ(ShaderMapping::getMapping("u_Lights[1].diffuse"), 0x02010004);

  // Codes without a variable have no name; other names answer their custom code or 0.
  for (int code : {0, 0x01000006, 0x01000009, 0x0200000A, 0x04000006, 0x03000001, 0x01010002}) {
    EXPECT_EQ(ShaderMapping::getMappingName(code), "") << std::hex << code;
  }
  // These are rejected, in order: index 256 does not fit the info byte, a leading zero, an unknown
  // member, an empty index, a missing dot, and a name never registered.
  for (const char* name : {"u_Lights[256].diffuse", "u_Lights[01].diffuse", "u_Lights[1].glow",
                           "u_Lights[].diffuse", "u_Lights[1]diffuse", "u_mvpmatrix"}) {
    EXPECT_EQ(ShaderMapping::getMapping(name), 0) << name;
  }
  EXPECT_EQ(ShaderMapping::getMapping("mapping_first"), kFirst);
  EXPECT_EQ(ShaderMapping::getMappingName(kSecond), "mapping_second");
}

TEST(ShaderMapping, ThreadsRegisterSameNames) {
  constexpr int kThreads = 8;
  constexpr int kNames = 1000;
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) names.push_back("threads_" + std::to_string(i));
  std::vector<std::vector<int>> codes(kThreads, std::vector<int>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<int> order(kNames);
      for (int i = 0; i < kNames; ++i) order[i] = i;
      // Each thread registers the same 1000 names in its own order, seeded by its index.
      std::shuffle(order.begin(), order.end(), std::mt19937(t));
      for (int i : order) codes[t][i] = ShaderMapping::addCustomMapping(names[i]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Every thread must have got the same code for each name, whatever its order.
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(codes[t], codes[0]) << "thread " << t;
  std::vector<int> sorted = codes[0];
  std::sort(sorted.begin(), sorted.end());
  // No two names share a code.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (int i = 0; i < kNames; ++i) {
    EXPECT_EQ(ShaderMapping::getMappingType(codes[0][i]), ShaderMapping::TYPE_CUSTOM);
    EXPECT_EQ(ShaderMapping::getCustomMapping(names[i]), codes[0][i]);
  }
}

}  // namespace
