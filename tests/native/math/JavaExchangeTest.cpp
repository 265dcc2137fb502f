/*
 * Tests exchanging math types with their Java counterparts in an embedded JVM. Vector3 and Vector4
 * fields round-trip, while a null environment, a null object or an object of another class is
 * ignored with no exception pending. Matrix3 and Matrix4 exchange through a float array field v
 * only when it holds at least 9 or 16 values. It also checks that the active vecmath kernel table
 * is the one chosen for this CPU.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EmbeddedJvm.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "math/vecmath.h"
#include "platform/CpuFeatures.h"

namespace {

using tavrintest::floatField;
using tavrintest::newObject;

// Replaces a matrix object's v by a new array of length elements counting from 0.
jfloatArray setValues(JNIEnv* env, jobject matrix, int length) {
  // The field is looked up on the object's own class, so one helper serves Matrix3 and Matrix4.
  jclass cls = env->GetObjectClass(matrix);
  jfieldID field = env->GetFieldID(cls, "v", "[F");
  env->DeleteLocalRef(cls);
  // A negative length stores null in v.
  jfloatArray array = length < 0 ? nullptr : env->NewFloatArray(length);
  for (int i = 0; i < length; ++i) {
    // Element i holds i, so the tests can tell which values moved.
    float value = float(i);
    env->SetFloatArrayRegion(array, i, 1, &value);
  }
  env->SetObjectField(matrix, field, array);
  return array;
}

TEST(JavaExchange, LoadChoosesTheKernelSet) {
  ASSERT_NE(tavrintest::jvmEnv(), nullptr);
  const VecmathTable& expected = vecmath_choose(android_getCpuFamily(), android_getCpuFeatures());
  // The active table must equal, byte for byte, the table vecmath_choose picks for this CPU family
  // and features.
  EXPECT_EQ(std::memcmp(&vecmath, &expected, sizeof vecmath), 0);
}

TEST(JavaExchange, VectorsRoundTripAndNullOrForeignObjectsAreIgnored) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jobject java3 = newObject(env, "com/brindlewaxen/tavrin/math/Vector3", "(FFF)V", 1.0, 2.0, 3.0);
  Vector3 v;
  v.readJavaObject(env, java3);
  EXPECT_EQ(v, Vector3(1, 2, 3));
  Vector3(-4, 5.5f, 6).writeJavaObject(env, java3);
  EXPECT_EQ(floatField(env, java3, "x"), -4.0f);
  EXPECT_EQ(floatField(env, java3, "y"), 5.5f);
  EXPECT_EQ(floatField(env, java3, "z"), 6.0f);

  jobject java4 =
      newObject(env, "com/brindlewaxen/tavrin/math/Vector4", "(FFFF)V", 1.0, 2.0, 3.0, 4.0);
  Vector4 v4;
  v4.readJavaObject(env, java4);
  EXPECT_EQ(v4, Vector4(1, 2, 3, 4));
  Vector4(9, 8, 7, 6).writeJavaObject(env, java4);
  EXPECT_EQ(floatField(env, java4, "w"), 6.0f);

  // A null object or a null environment does nothing, so v keeps 1 2 3.
  v.readJavaObject(env, nullptr);
  Vector3().writeJavaObject(env, nullptr);
  v.readJavaObject(nullptr, java3);
  EXPECT_EQ(v, Vector3(1, 2, 3));
  // Reading a Vector4 into a Vector3 leaves v as it was.
  v.readJavaObject(env, java4);  // a Vector4 is not a Vector3
  EXPECT_EQ(v, Vector3(1, 2, 3));
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(java3);
  env->DeleteLocalRef(java4);
}

TEST(JavaExchange, MatricesNeedAnArrayLongEnough) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jobject java = newObject(env, "com/brindlewaxen/tavrin/math/Matrix4", "()V");

  // A longer array: the first sixteen are exchanged, the rest stays.
  jfloatArray longer = setValues(env, java, 20);
  Matrix4 m;
  m.readJavaObject(env, java);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], float(i));
  Matrix4::identity().writeJavaObject(env, java);
  float back[20];
  env->GetFloatArrayRegion(longer, 0, 20, back);
  // The identity's 1s sit at 0, 5, 10 and 15, the elements where i % 5 == 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  for (int i = 16; i < 20; ++i) EXPECT_EQ(back[i], float(i)) << i;

  // Too short or null: nothing read, nothing written.
  jfloatArray shorter = setValues(env, java, 15);
  Matrix4 kept = Matrix4::identity();
  kept.readJavaObject(env, java);
  EXPECT_EQ(kept, Matrix4::identity());
  // Writing a zero matrix into a 15-long array leaves its values 0 to 14 in place.
  Matrix4().writeJavaObject(env, java);
  float shortBack[15];
  env->GetFloatArrayRegion(shorter, 0, 15, shortBack);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(shortBack[i], float(i));
  setValues(env, java, -1);
  kept.readJavaObject(env, java);
  // With v null, read and write both leave kept unchanged.
  kept.writeJavaObject(env, java);
  EXPECT_EQ(kept, Matrix4::identity());

  jobject java3 = newObject(env, "com/brindlewaxen/tavrin/math/Matrix3", "()V");
  jfloatArray nine = setValues(env, java3, 9);
  Matrix3 m3;
  m3.readJavaObject(env, java3);
  EXPECT_EQ(m3[8], 8.0f);
  m3.transpose();
  m3.writeJavaObject(env, java3);
  float back3[9];
  env->GetFloatArrayRegion(nine, 0, 9, back3);
  // After the transpose, element 1 holds the former element 3, which was 3.
  EXPECT_EQ(back3[1], 3.0f);
  setValues(env, java3, 8);
  // An 8-long array is too short for a Matrix3, so m3 keeps 3 at index 1.
  m3.readJavaObject(env, java3);
  EXPECT_EQ(m3[1], 3.0f);
  m3.readJavaObject(env, java);  // a Matrix4 is not a Matrix3
  EXPECT_EQ(m3[1], 3.0f);
  EXPECT_FALSE(env->ExceptionCheck());
  for (jobject local : {java, java3, static_cast<jobject>(longer), static_cast<jobject>(shorter),
                        static_cast<jobject>(nine)}) {
    env->DeleteLocalRef(local);
  }
}

}  // namespace
