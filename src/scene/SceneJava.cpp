/*
 * Helpers that move strings and list elements between native code and the JVM. The java/util/List
 * class and its add method are looked up by a load handler and dropped by a destroy handler, both
 * registered with bootstrap. toModifiedUtf8 replaces every byte NewStringUTF cannot take with '?'.
 */
#include "scene/SceneJava.h"

#include <new>

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

JClassRef sList;
jmethodID sListAdd;

void onLoad(JNIEnv* env) {
  if (!sList.load(env, "java/util/List")) return;
  sListAdd = sList.method(env, "add", "(Ljava/lang/Object;)Z");
}

void onDestroy(JNIEnv* env) {
  sList.release(env);
  sListAdd = nullptr;
}

// The sum has no meaning; it only makes both registrations run during static initialisation.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// NewStringUTF takes modified UTF-8 only: no NUL byte, no four-byte forms.
std::string toModifiedUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    // NUL, stray continuation bytes and lead bytes of four-byte forms get length 0 and turn into
    // '?'. Example: 0x41 0xC3 0xA9 is kept whole, while 0xC3 0x41 gives '?' and then 'A'.
    if (c >= 0x01 && c <= 0x7F) {
      length = 1;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
    }
    // A sequence cut short by the end of the text fails this check, and each of its bytes then
    // becomes a separate '?'.
    bool valid = length > 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
      valid = isContinuation(static_cast<unsigned char>(text[i + k]));
    }
    if (valid) {
      out.append(text, i, length);
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

}  // namespace

namespace scenejava {

jstring toJavaString(JNIEnv* env, const std::string& text) {
  if (env == nullptr || env->ExceptionCheck()) return nullptr;
  try {
    return env->NewStringUTF(toModifiedUtf8(text).c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool fromJavaString(JNIEnv* env, jstring text, std::string& out) {
  if (env == nullptr || text == nullptr || env->ExceptionCheck()) return false;
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) return false;
  // The length in bytes of the modified UTF-8, without a terminator, so the copy stops at the real
  // end of the string.
  const jsize length = env->GetStringUTFLength(text);
  bool ok = true;
  try {
    out.assign(chars, static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Runs on both paths, so the characters are released even when assign threw.
  env->ReleaseStringUTFChars(text, chars);
  return ok;
}

bool addToList(JNIEnv* env, jobject list, jobject element) {
  // sListAdd stays null when onLoad could not load List.
  if (env == nullptr || list == nullptr || sListAdd == nullptr || env->ExceptionCheck()) {
    return false;
  }
  env->CallBooleanMethod(list, sListAdd, element);
  // The boolean add returns is ignored; only an exception counts as failure.
  return !env->ExceptionCheck();
}

}  // namespace scenejava
