/*
 * Prints each log call to stderr as a priority letter, a slash, the tag and the message,
 * truncating messages to 1023 characters.
 */
#include "platform/AndroidLog.h"

#include <cstdarg>
#include <cstdio>

extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
  static const char kLetters[] = "??VDIWEF";
  char letter = priority >= 0 && priority < 8 ? kLetters[priority] : '?';
  char message[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  return fprintf(stderr, "%c/%s: %s\n", letter, tag ? tag : "", message);
}
