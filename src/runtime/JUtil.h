#pragma once

#include <jni.h>

#include <string>

// Java strings and class names for native code.
class JUtil {
 public:
  // A new local Java string of UTF-8 text (the modified UTF-8 that
  // fromJavaUTFString gives is read too); bytes that are no UTF-8 become
  // U+FFFD. Null without a VM or when Java cannot make the string.
  static jstring toJavaUTFString(const std::string& text);
  // The string's modified UTF-8 bytes; empty for null.
  static std::string fromJavaUTFString(jstring text);
  // The name of the object's class ("java.lang.String"); "null" for null.
  static std::string getClassName(jobject object);
};
