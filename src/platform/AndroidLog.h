#pragma once

// The platform log. On Android this is <android/log.h>; on the host a
// stand-in writes "D/<tag>: <message>" lines to stderr.
#ifdef TAVRIN_ANDROID
#include <android/log.h>
#else
extern "C" {
enum { ANDROID_LOG_DEBUG = 3 };
int __android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
}
#endif
