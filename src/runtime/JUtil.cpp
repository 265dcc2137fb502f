/*
 * Converts text between std::string and Java strings and names the class of a Java object.
 * java.lang.Class and its getName method are looked up once through the bootstrap load hook and
 * cleared by the destroy hook. Every public call first asks javaEnv for an environment and does
 * nothing without one. UTF-8 decoding is done here into UTF-16 units, so that strings with zero
 * bytes or four-byte sequences reach Java intact.
 */
#include "runtime/JUtil.h"

#include <cstdint>
#include <new>
#include <vector>

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

namespace {

// Filled by onLoad and cleared by onDestroy; getClassName answers an empty string while sGetName
// is null.
JClassRef sClassClass;
jmethodID sGetName;

void onLoad(JNIEnv* env) {
  // FindClass must not run with an exception pending, so the lookup is skipped then.
  if (env == nullptr || env->ExceptionCheck() || !sClassClass.load(env, "java/lang/Class")) return;
  sGetName = sClassClass.method(env, "getName", "()Ljava/lang/String;");
}

void onDestroy(JNIEnv* env) {
  sClassClass.release(env);
  sGetName = nullptr;
}

// The value is never read; the initialiser exists so that both handlers are registered during
// static initialisation.
const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// Also null with an exception pending, so that callers make no further JNI call then.
JNIEnv* javaEnv() {
  JNIEnv* env = bootstrap::getEnv();
  return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

constexpr jchar kReplacement = 0xfffd;

// Decodes UTF-8 into UTF-16 units. Accepts what Java hands out as well: the
// two-byte zero (C0 80) and surrogates encoded one by one. Anything else
// that is not UTF-8 becomes one U+FFFD per bad byte.
void decodeUtf8(const std::string& text, std::vector<jchar>& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  size_t i = 0;
  // True only inside the text and for a 10xxxxxx byte, so a sequence cut off at the end falls
  // through to the replacement branch.
  auto continuation = [&](size_t at) { return at < size && (bytes[at] & 0xc0) == 0x80; };
  while (i < size) {
    unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(lead);
      i += 1;
    } else if (lead >= 0xc0 && lead < 0xe0 && continuation(i + 1)) {
      unsigned value = (lead & 0x1fu) << 6 | (bytes[i + 1] & 0x3fu);
      // An overlong form such as C1 81 gives 0x41, which is below 0x80: one U+FFFD, one byte
      // consumed, then 81 hits the last branch and gives a second U+FFFD.
      bool valid = value >= 0x80 || value == 0;  // C0 80 is Java's zero
      out.push_back(valid ? static_cast<jchar>(value) : kReplacement);
      i += valid ? 2 : 1;
    } else if (lead >= 0xe0 && lead < 0xf0 && continuation(i + 1) && continuation(i + 2)) {
      unsigned value = (lead & 0x0fu) << 12 | (bytes[i + 1] & 0x3fu) << 6 | (bytes[i + 2] & 0x3fu);
      // Surrogates are not rejected here: ED A0 80 gives 0xD800 as is, which is how Java's
      // one-by-one encoded pairs come back together.
      bool valid = value >= 0x800;
      out.push_back(valid ? static_cast<jchar>(value) : kReplacement);
      i += valid ? 3 : 1;
    } else if (lead >= 0xf0 && lead < 0xf5 && continuation(i + 1) && continuation(i + 2) &&
               continuation(i + 3)) {
      unsigned value = (lead & 0x07u) << 18 | (bytes[i + 1] & 0x3fu) << 12 |
                       (bytes[i + 2] & 0x3fu) << 6 | (bytes[i + 3] & 0x3fu);
      // Rejects overlong four-byte forms and values past U+10FFFF, such as F4 90 80 80 giving
      // 0x110000.
      if (value < 0x10000 || value > 0x10ffff) {
        out.push_back(kReplacement);
        i += 1;
        continue;
      }
      // F0 9F 98 80 gives 0x1F600, minus 0x10000 is 0xF600: high unit 0xD800 + 0x3D = 0xD83D, low
      // unit 0xDC00 + 0x200 = 0xDE00.
      value -= 0x10000;
      out.push_back(static_cast<jchar>(0xd800 + (value >> 10)));
      out.push_back(static_cast<jchar>(0xdc00 + (value & 0x3ff)));
      i += 4;
    } else {
      out.push_back(kReplacement);
      i += 1;
    }
  }
}

}  // namespace

jstring JUtil::toJavaUTFString(const std::string& text) {
  JNIEnv* env = javaEnv();
  if (env == nullptr) return nullptr;
  // Built from UTF-16: NewStringUTF would take only modified UTF-8 and
  // stop at the first zero byte.
  std::vector<jchar> units;
  try {
    // No input byte makes more than one unit (four bytes give two), so this reserve covers the
    // whole decode.
    units.reserve(text.size());
    decodeUtf8(text, units);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // NewString takes a jsize length, which is 32-bit.
  if (units.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string JUtil::fromJavaUTFString(jstring text) {
  JNIEnv* env = javaEnv();
  std::string result;
  if (env == nullptr || text == nullptr) return result;
  // The byte length without a terminator, passed to assign so that the copy does not depend on
  // one.
  jsize length = env->GetStringUTFLength(text);
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) return result;
  try {
    result.assign(chars, static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    result.clear();
  }
  env->ReleaseStringUTFChars(text, chars);
  return result;
}

std::string JUtil::getClassName(jobject object) {
  // Answered before any VM check, so it works without an environment.
  if (object == nullptr) return "null";
  JNIEnv* env = javaEnv();
  std::string result;
  if (env == nullptr || sGetName == nullptr) return result;
  jclass cls = env->GetObjectClass(object);
  // Class.getName on the object's class gives the dotted name.
  auto name = static_cast<jstring>(env->CallObjectMethod(cls, sGetName));
  if (!env->ExceptionCheck()) result = fromJavaUTFString(name);
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(cls);
  return result;
}
