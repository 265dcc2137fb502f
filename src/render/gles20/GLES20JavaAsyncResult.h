#pragma once

#include <jni.h>

#include "render/gles20/GLES20AsyncResult.h"
#include "runtime/JavaObject.h"

// Query answers written into Java arrays on the GL thread. Each writes only
// what fits its arrays and lets go of an array after its last part.

// Texture id or program binary length: part 0 into element 0, part 1 into
// element 1.
class GLES20JavaAsyncResultInts : public GLES20AsyncResult {
 public:
  void set(jintArray ints) { mInts.assign(ints); }
  void writeResult(int index, const char* data, int length) override;

 private:
  JavaObject mInts;
};

using GLES20JavaAsyncResultTextureId = GLES20JavaAsyncResultInts;
using GLES20JavaAsyncResultProgramBinaryLength = GLES20JavaAsyncResultInts;

// Program binary: part 0 the bytes into the byte array, part 1 the format
// into element 0 and part 2 the GL error into element 1 of the int array.
class GLES20JavaAsyncResultProgramBinary : public GLES20AsyncResult {
 public:
  void set(jbyteArray bytes, jintArray ints) {
    mBytes.assign(bytes);
    mInts.assign(ints);
  }
  void writeResult(int index, const char* data, int length) override;

 private:
  JavaObject mBytes;
  JavaObject mInts;
};
