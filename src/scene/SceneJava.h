#pragma once

#include <jni.h>

#include <string>

// Java strings and lists for the scene natives.
namespace scenejava {

// A new Java string of the bytes; bytes that are not modified UTF-8 become
// '?'. Null when the VM cannot make it (its exception is then pending).
jstring toJavaString(JNIEnv* env, const std::string& text);
// The string's modified UTF-8 bytes; false for null or a pending exception.
bool fromJavaString(JNIEnv* env, jstring text, std::string& out);
// list.add(element); false for a null list or when add threw (the exception
// stays pending for the caller).
bool addToList(JNIEnv* env, jobject list, jobject element);

}  // namespace scenejava
