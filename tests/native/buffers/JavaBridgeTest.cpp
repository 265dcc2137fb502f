/*
 * Tests JUtil's string and class-name conversions and the JavaList wrapper over java.util.List
 * through an embedded JVM. Strings go from UTF-8 into Java and come back as modified UTF-8, and
 * invalid bytes become replacement characters. JavaList is tried on no object, on an object that
 * is not a list, on an ArrayList, and on an unmodifiable list whose exception stays pending.
 */
#include <gtest/gtest.h>

#include <string>

#include "EmbeddedJvm.h"
#include "runtime/JUtil.h"
#include "runtime/JavaList.h"

namespace {

using tavrintest::newObject;

std::u16string javaChars(JNIEnv* env, jstring text) {
  // Copies the Java string's UTF-16 units directly, with no UTF-8 step, so the comparisons see
  // exactly what Java holds.
  std::u16string result(env->GetStringLength(text), u'\0');
  env->GetStringRegion(text, 0, static_cast<jsize>(result.size()),
                       reinterpret_cast<jchar*>(&result[0]));
  return result;
}

TEST(JUtil, StringsAndClassNamesIncludingNull) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  // A null object is named "null", and a null string converts to an empty one.
  EXPECT_EQ(JUtil::getClassName(nullptr), "null");
  EXPECT_EQ(JUtil::fromJavaUTFString(nullptr), "");
  jobject list = newObject(env, "java/util/ArrayList");
  EXPECT_EQ(JUtil::getClassName(list), "java.util.ArrayList");

  // Plain, two-, three- and four-byte UTF-8 and an embedded zero reach Java whole.
  std::string text("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 10);
  // The zero byte is appended separately because a string literal would end at it.
  text += std::string(1, '\0') + "z";
  jstring made = JUtil::toJavaUTFString(text);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(javaChars(env, made), u"a\u00e9\u20ac\U0001F600" + std::u16string(1, u'\0') + u"z");
  // Java hands out modified UTF-8, which goes back to the same string.
  std::string modified = JUtil::fromJavaUTFString(made);
  // In modified UTF-8 the four-byte character becomes two 3-byte surrogates and the zero byte
  // takes two bytes, giving 1 + 2 + 3 + 6 + 2 + 1.
  EXPECT_EQ(modified.size(), 1u + 2 + 3 + 6 + 2 + 1);
  // Feeding modified UTF-8 back in gives the same UTF-16, so surrogate pairs and the two-byte zero
  // are accepted on input.
  jstring again = JUtil::toJavaUTFString(modified);
  EXPECT_TRUE(javaChars(env, again) == javaChars(env, made));

  // Bytes that are no UTF-8 become replacement characters, one per bad byte.
  jstring bad = JUtil::toJavaUTFString("x\xff\xc3(\xe2\x82");
  // The expected text has one U+FFFD for each byte the conversion rejects.
  EXPECT_EQ(javaChars(env, bad), u"x\ufffd\ufffd(\ufffd\ufffd");
  jstring overlong = JUtil::toJavaUTFString("\xc1\xbf\xf8\x88\x80\x80\x80");
  // Only replacement characters may appear; how many is not checked.
  EXPECT_EQ(javaChars(env, overlong).find_first_not_of(u'\ufffd'), std::u16string::npos);
  for (jobject local : {list, static_cast<jobject>(made), static_cast<jobject>(again),
                        static_cast<jobject>(bad), static_cast<jobject>(overlong)}) {
    env->DeleteLocalRef(local);
  }
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JavaList, WorksOnListsAndIgnoresEverythingElse) {
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  JavaList none;
  // A default JavaList wraps no list: size answers -1, add does nothing and get returns null.
  EXPECT_EQ(none.size(), -1);
  none.add(nullptr);
  EXPECT_EQ(none.get(0), nullptr);
  jobject notAList = newObject(env, "java/lang/Object");
  JavaList wrong(notAList);
  EXPECT_EQ(wrong.size(), -1) << "an object that is no list is not called";

  jobject array = newObject(env, "java/util/ArrayList");
  JavaList list(array);
  EXPECT_EQ(list.size(), 0);
  list.add(notAList);
  // A null element is stored like any other, bringing the size to 2.
  list.add(nullptr);
  EXPECT_EQ(list.size(), 2);
  jobject first = list.get(0);
  EXPECT_TRUE(env->IsSameObject(first, notAList));
  list.set(1, array);
  jobject second = list.get(1);
  EXPECT_TRUE(env->IsSameObject(second, array));
  // Indices 2 and -1 fall outside 0 to 1, so get returns null and set changes nothing.
  EXPECT_EQ(list.get(2), nullptr);
  EXPECT_EQ(list.get(-1), nullptr);
  list.set(2, nullptr);
  list.set(-1, nullptr);
  EXPECT_EQ(list.size(), 2);
  EXPECT_FALSE(env->ExceptionCheck()) << "indices outside the list are not passed to Java";

  // An unmodifiable list throws; the exception is left for the Java caller.
  jclass collections = env->FindClass("java/util/Collections");
  jobject fixed = env->CallStaticObjectMethod(
      collections,
      env->GetStaticMethodID(collections, "unmodifiableList", "(Ljava/util/List;)Ljava/util/List;"),
      array);
  ASSERT_FALSE(env->ExceptionCheck());
  JavaList locked(fixed);
  locked.add(nullptr);
  // The failed add leaves Java's UnsupportedOperationException pending.
  EXPECT_TRUE(env->ExceptionCheck());
  EXPECT_EQ(locked.size(), -1) << "nothing more is called while it is pending";
  env->ExceptionClear();
  // Once the exception is cleared, calls go through again, and the view shows the 2 elements of
  // the list it wraps.
  EXPECT_EQ(locked.size(), 2);
  for (jobject local : {notAList, array, first, second, static_cast<jobject>(collections), fixed}) {
    env->DeleteLocalRef(local);
  }
}

}  // namespace
