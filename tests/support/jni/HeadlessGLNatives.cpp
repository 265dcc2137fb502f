// Natives of the test class com.brindlewaxen.tavrin.testing.HeadlessGL: a
// headless GL context for JVM tests, and the few GL calls a test needs to
// check what was drawn. Test code only: it links EGL and GLES directly.
#include <GLES2/gl2.h>
#include <jni.h>

#include <new>

#include "HeadlessGL.h"

using tavrintest::HeadlessGL;

namespace {

// Turns the jlong that create returned back into the context pointer. Handle 0 gives nullptr,
// which each caller below checks, except destroy, where deleting a null pointer does nothing.
HeadlessGL* fromHandle(jlong handle) {
  return reinterpret_cast<HeadlessGL*>(static_cast<intptr_t>(handle));
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_create(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
  // Sizes must be 1 to 4096 in each direction. Any other size returns handle 0, the same value a
  // failed allocation gives, so the Java side sees one failure value.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return 0;
  // nothrow new yields nullptr instead of throwing across the JNI boundary, and nullptr casts to
  // handle 0.
  HeadlessGL* gl = new (std::nothrow) HeadlessGL(width, height);
  return static_cast<jlong>(reinterpret_cast<intptr_t>(gl));
}

JNIEXPORT jstring JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_error(JNIEnv* env, jclass,
                                                                                jlong handle) {
  HeadlessGL* gl = fromHandle(handle);
  // Handle 0 reports "no context". Otherwise the context's own error text is copied into a new
  // Java string.
  return env->NewStringUTF(gl == nullptr ? "no context" : gl->error().c_str());
}

JNIEXPORT jboolean JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_isOk(JNIEnv*, jclass,
                                                                                jlong handle) {
  HeadlessGL* gl = fromHandle(handle);
  // A zero handle counts as not ok.
  return gl != nullptr && gl->ok() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_destroy(JNIEnv*, jclass,
                                                                               jlong handle) {
  delete fromHandle(handle);
}

JNIEXPORT jboolean JNICALL
Java_com_brindlewaxen_tavrin_testing_HeadlessGL_makeCurrent(JNIEnv*, jclass, jlong handle) {
  HeadlessGL* gl = fromHandle(handle);
  return gl != nullptr && gl->makeCurrent() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_release(JNIEnv*, jclass,
                                                                               jlong handle) {
  // release runs only for a nonzero handle.
  if (HeadlessGL* gl = fromHandle(handle)) gl->release();
}

JNIEXPORT jint JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_glGetError(JNIEnv*, jclass) {
  // This and the glIsTexture, glGetString, clear and readPixels natives act on whatever GL context
  // is current on the calling thread, so a test calls makeCurrent first.
  return static_cast<jint>(glGetError());
}

JNIEXPORT jboolean JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_glIsTexture(JNIEnv*,
                                                                                     jclass,
                                                                                     jint name) {
  return glIsTexture(static_cast<GLuint>(name)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_glGetString(JNIEnv* env,
                                                                                      jclass,
                                                                                      jint name) {
  const GLubyte* text = glGetString(static_cast<GLenum>(name));
  // glGetString returns null for an unknown name, and that becomes a null Java string.
  return text != nullptr ? env->NewStringUTF(reinterpret_cast<const char*>(text)) : nullptr;
}

JNIEXPORT void JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_clear(JNIEnv*, jclass,
                                                                             jfloat r, jfloat g,
                                                                             jfloat b, jfloat a) {
  glClearColor(r, g, b, a);
  // Clears colour, depth and stencil together, with the colour given.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// RGBA bytes of the rectangle into pixels, one int per pixel as 0xAARRGGBB,
// rows bottom up; false when the rectangle does not fit the array.
JNIEXPORT jboolean JNICALL Java_com_brindlewaxen_tavrin_testing_HeadlessGL_readPixels(
    JNIEnv* env, jclass, jint x, jint y, jint width, jint height, jintArray pixels) {
  // These are the same 1 to 4096 bounds as create.
  if (pixels == nullptr || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    return JNI_FALSE;
  }
  // At most 4096 by 4096, that is 16,777,216 pixels, which fits in a jsize.
  const jsize count = width * height;
  if (env->GetArrayLength(pixels) < count) return JNI_FALSE;
  jint* out = new (std::nothrow) jint[count];
  if (out == nullptr) return JNI_FALSE;
  // With 4-byte RGBA pixels and alignment 4, rows carry no padding, so pixel i lands exactly in
  // out[i]. For example, width 3 gives rows of 12 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  for (jsize i = 0; i < count; ++i) {
    // The loop reads each int's bytes in memory order R, G, B, A as GL wrote them, then repacks
    // them. For example, bytes 0x10, 0x20, 0x30, 0xFF become 0xFF102030.
    const auto* rgba = reinterpret_cast<const unsigned char*>(&out[i]);
    out[i] = static_cast<jint>((static_cast<uint32_t>(rgba[3]) << 24) | (rgba[0] << 16) |
                               (rgba[1] << 8) | rgba[2]);
  }
  // Fills only the first count elements; any further elements of a larger array keep their values.
  env->SetIntArrayRegion(pixels, 0, count, out);
  delete[] out;
  return JNI_TRUE;
}

}  // extern "C"
