/*
 * Tests of TextureLoaderContext on a headless GL context: argument checks and level sizes,
 * byte-exact read-back, uploads from bitmap rectangles and padded rows, allocation records, the
 * rule that only the activating thread loads and only inside the callback, and Java-implemented
 * texture data. Loader owns a texture name, a GLES20State cache and a context; its load wraps a
 * test lambda in FunctionData and calls loadTexture, which calls back loadTextureData with the
 * context as the TextureLoader. readBack reads level 0 through a framebuffer. GLRecorder counts GL
 * calls, and PixelPointers swaps the installed GL function table to catch the pixel pointers
 * passed to uploads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "EmbeddedJvm.h"
#include "GLRecorder.h"
#include "HeadlessGL.h"
#include "platform/GLFunctions.h"
#include "render/gles20/GLES20State.h"
#include "render/gles20/TextureLoaderContext.h"
#include "resources/JavaTextureData.h"
#include "runtime/Bitmap.h"

namespace {

using tavrintest::GLRecorder;
using tavrintest::HeadlessGL;
using Bytes = std::vector<unsigned char>;

const GLFunctions& sys() {
  return gl::system();
}

// Native texture data that runs a test's function.
class FunctionData : public TextureData {
 public:
  // The stored function runs when the loader calls loadTextureData, with that loader as its
  // argument.
  explicit FunctionData(std::function<void(TextureLoader&)> load) : mLoad(std::move(load)) {}
  // No Java peer: both the class access and the Java object are null.
  const JAccess* getClassAccess() const override { return nullptr; }
  jobject getJavaImplLocal() const override { return nullptr; }
  void loadTextureData(TextureLoader& loader) override { mLoad(loader); }

 private:
  std::function<void(TextureLoader&)> mLoad;
};

// A GL texture, the state cache and a loader context, on the test's context.
struct Loader {
  Loader() { sys().glGenTextures(1, &mName); }
  ~Loader() { sys().glDeleteTextures(1, &mName); }

  // Width and height are kept for readBack; the body runs only inside loadTexture.
  void load(int width, int height, std::function<void(TextureLoader&)> body,
            int target = GL_TEXTURE_2D, int format = GL_RGBA) {
    mWidth = width;
    mHeight = height;
    FunctionData data(std::move(body));
    // Without the extra reference, reference counting could delete an object that lives on the
    // stack.
    data.addRef();  // on the stack: no reference may delete it
    mContext->loadTexture(data, &mState, static_cast<int>(mName), target, format, width, height,
                          GL_UNSIGNED_BYTE, false);
  }

  // Level 0 of the 2D texture through a framebuffer, rows bottom first.
  Bytes readBack() const {
    const GLFunctions& g = sys();
    GLuint framebuffer = 0;
    g.glGenFramebuffers(1, &framebuffer);
    g.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mName, 0);
    // Pre-filled with 0xEE so an incomplete framebuffer returns the fill rather than texels.
    Bytes pixels(static_cast<size_t>(mWidth * mHeight * 4), 0xEE);
    if (g.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      // Pack alignment 1 keeps read rows tight at width * 4 bytes.
      g.glPixelStorei(GL_PACK_ALIGNMENT, 1);
      g.glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    g.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.glDeleteFramebuffers(1, &framebuffer);
    return pixels;
  }

  GLuint mName = 0;
  int mWidth = 0;
  int mHeight = 0;
  GLES20State mState;
  // Held by reference: a Java peer made in a callback may outlive the test.
  SmartPointer<TextureLoaderContext> mContext = new TextureLoaderContext();
};

// Byte i is seed + 7 * i truncated to 8 bits; with seed 1: 1, 8, 15, and so on, wrapping past 255.
Bytes pattern(size_t n, int seed) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(seed + 7 * i);
  return bytes;
}

// The texels of a rectangle of a packed RGBA image.
Bytes crop(const Bytes& image, int imageWidth, int x, int y, int width, int height) {
  Bytes out;
  for (int r = 0; r < height; ++r) {
    // Row y + r starts (y + r) * imageWidth * 4 bytes in, plus x * 4; the rectangle must lie
    // inside the image.
    auto from = image.begin() + ((y + r) * imageWidth + x) * 4;
    out.insert(out.end(), from, from + width * 4);
  }
  return out;
}

// Catches the pixel pointers of the uploads while it lives.
struct PixelPointers {
  // The table starts as a copy of the current one, and only the two upload entries are replaced;
  // the lambdas capture nothing, so they record into the static sSeen and forward to sys().
  PixelPointers() {
    mTable = sys();
    mTable.glTexImage2D = [](GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f,
                             GLenum ty, const void* p) {
      sSeen.push_back(p);
      sys().glTexImage2D(t, l, i, w, h, b, f, ty, p);
    };
    mTable.glTexSubImage2D = [](GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f,
                                GLenum ty, const void* p) {
      sSeen.push_back(p);
      sys().glTexSubImage2D(t, l, x, y, w, h, f, ty, p);
    };
    sSeen.clear();
    // Installed last, after the table is complete; the destructor puts the previous table back so
    // later code uses it again.
    mPrevious = gl::install(&mTable);
  }
  ~PixelPointers() { gl::install(mPrevious); }
  static std::vector<const void*> sSeen;
  GLFunctions mTable;
  const GLFunctions* mPrevious;
};
std::vector<const void*> PixelPointers::sSeen;

// An RGBA stand-in bitmap with the given row bytes, filled with bytes.
SmartPointer<Bitmap> makeBitmap(int width, int height, int rowBytes, const Bytes& bytes) {
  // Returns null without a JVM; callers assert on the result.
  JNIEnv* env = tavrintest::jvmEnv();
  if (env == nullptr) return nullptr;
  jclass cls = env->FindClass("android/graphics/Bitmap");
  jclass configs = env->FindClass("android/graphics/Bitmap$Config");
  jobject config = env->GetStaticObjectField(
      configs, env->GetStaticFieldID(configs, "ARGB_8888", "Landroid/graphics/Bitmap$Config;"));
  jmethodID create = env->GetStaticMethodID(
      cls, "createPaddedBitmap", "(IILandroid/graphics/Bitmap$Config;I)Landroid/graphics/Bitmap;");
  // Made with ARGB_8888 and the given row bytes, so rows can carry padding after the texels.
  jobject object = env->CallStaticObjectMethod(cls, create, width, height, config, rowBytes);
  EXPECT_FALSE(env->ExceptionCheck());
  SmartPointer<Bitmap> bitmap = Bitmap::fromJavaObject(object);
  // The local references are released once the Bitmap has been made from the object.
  for (jobject local : {static_cast<jobject>(cls), static_cast<jobject>(configs), config, object}) {
    env->DeleteLocalRef(local);
  }
  if (bitmap) {
    Bitmap::PixelLock lock = bitmap->lockPixels(true);
    // Copies bytes.size() bytes, so bytes must not exceed rowBytes * height.
    if (lock) std::memcpy(lock.getPixels(), bytes.data(), bytes.size());
  }
  return bitmap;
}

TEST(TextureLoaderGL, RawUploadsSizeLevelsAndCheckTheirBytes) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  Loader loader;
  GLRecorder recorder;
  // Level 2 of a 256 x 128 texture is 256 >> 2 by 128 >> 2, i.e. 64 x 32, so this is exactly one
  // RGBA level.
  Bytes big = pattern(64 * 32 * 4, 1);
  loader.load(256, 128, [&](TextureLoader& l) {
    EXPECT_EQ(l.getPixelSize(), 4);
    l.loadData(0, 2, big.data(), static_cast<int64_t>(big.size()));
  });
  ASSERT_EQ(recorder.count("glTexImage2D"), 1u) << recorder.describe();
  for (const GLRecorder::Call& call : recorder.calls()) {
    if (call.name != "glTexImage2D") continue;
    // Argument 1 is the level, arguments 3 and 4 the width and height.
    EXPECT_EQ(call.args[1], 2);
    EXPECT_EQ(call.args[3], 64);
    EXPECT_EQ(call.args[4], 32);
  }
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // 63 bytes for a 4 x 4 RGBA level; bytes that the alignment's row padding
  // needs (3 x 3 RGB at alignment 4 reads 33, not 27); requests out of range.
  recorder.clear();
  Bytes bytes = pattern(64, 3);
  loader.load(4, 4, [&](TextureLoader& l) {
    // A 4 x 4 RGBA level needs 64 bytes, so 63 is rejected; the rest use level -1, level 31, face
    // 6, face -1, negative x, negative width, and x 3 with width 2 on a width of 4.
    l.loadData(0, 0, bytes.data(), 63);
    l.loadData(0, -1, bytes.data(), 64);
    l.loadData(0, 31, bytes.data(), 64);
    l.loadData(6, 0, bytes.data(), 64);
    l.loadData(-1, 0, bytes.data(), 64);
    l.loadSubData(0, 0, -1, 0, 1, 1, bytes.data(), 64);
    l.loadSubData(0, 0, 0, 0, -1, 1, bytes.data(), 64);
    l.loadSubData(0, 0, 3, 0, 2, 2, bytes.data(), 64);  // past the level's edge
    // Rejected requests still count: all eight are counted.
    EXPECT_EQ(l.getLoadCount(), 8);
  });
  loader.load(
      3, 3,
      [&](TextureLoader& l) {
        l.setAlignment(4);
        // Rows of 9 bytes pad to 12 at alignment 4, the last row unpadded: 12 + 12 + 9 = 33, so 32
        // bytes are too few.
        l.loadData(0, 0, bytes.data(), 32);
      },
      GL_TEXTURE_2D, GL_RGB);
  // None of the requests above reached GL.
  EXPECT_EQ(recorder.count("glTexImage2D") + recorder.count("glTexSubImage2D"), 0u)
      << recorder.describe();
}

TEST(TextureLoaderGL, UploadsReadBackByteForByte) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  Loader loader;
  Bytes texels = pattern(2 * 2 * 4, 11);
  loader.load(2, 2, [&](TextureLoader& l) { l.loadData(0, 0, texels.data(), 16); });
  EXPECT_EQ(loader.readBack(), texels);

  // A sub rectangle replaces only its texels.
  Bytes image = pattern(4 * 4 * 4, 5);
  Bytes patch = pattern(2 * 2 * 4, 90);
  loader.load(4, 4, [&](TextureLoader& l) {
    l.loadData(0, 0, image.data(), static_cast<int64_t>(image.size()));
    // A 2 x 2 patch at x 1, y 2 of level 0 over the full image.
    l.loadSubData(0, 0, 1, 2, 2, 2, patch.data(), 16);
  });
  Bytes expected = image;
  for (int r = 0; r < 2; ++r) {
    // Patch row r lands at row 2 + r, column 1; for r = 0 that is byte (8 + 1) * 4 = 36, and 8
    // bytes per row.
    std::memcpy(&expected[((2 + r) * 4 + 1) * 4], &patch[r * 8], 8);
  }
  EXPECT_EQ(loader.readBack(), expected);
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureLoaderGL, BitmapRectanglesRowsAndPaddedRows) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  ASSERT_NE(tavrintest::jvmEnv(), nullptr);
  Loader loader;
  Bytes image = pattern(4 * 4 * 4, 21);
  SmartPointer<Bitmap> bitmap = makeBitmap(4, 4, 16, image);
  ASSERT_TRUE(bitmap);

  // A 2 x 2 rectangle at (1, 1) of the bitmap makes a 2 x 2 texture.
  loader.load(2, 2, [&](TextureLoader& l) { l.loadData(0, 0, bitmap, 1, 1); });
  EXPECT_EQ(loader.readBack(), crop(image, 4, 1, 1, 2, 2));

  // Whole rows from row 1 go up straight from the pixels, no copy.
  Bitmap::PixelLock lock = bitmap->lockPixels(false);
  const auto* pixels = static_cast<const unsigned char*>(lock.getPixels());
  {
    PixelPointers seen;
    loader.load(4, 3, [&](TextureLoader& l) {
      l.loadNullData(0, 0);
      // loadNullData allocates the level, then the 4 x 3 sub-upload from bitmap row 1 is expected
      // to pass pixels + 16, the start of row 1 at 16 bytes a row, with no intermediate copy.
      l.loadSubData(0, 0, 0, 0, 4, 3, bitmap, 0, 1);
    });
    ASSERT_EQ(PixelPointers::sSeen.size(), 2u);
    EXPECT_EQ(PixelPointers::sSeen[1], pixels + 16);
  }
  lock.release();
  EXPECT_EQ(loader.readBack(), crop(image, 4, 0, 1, 4, 3));

  // Rows padded to 24 bytes: the rows go through the copy, unskewed.
  Bytes padded(24 * 4, 0x55);
  // Each 24-byte row holds 16 texel bytes then 8 filler bytes of 0x55, which must not reach the
  // texture.
  for (int r = 0; r < 4; ++r) std::memcpy(&padded[r * 24], &image[r * 16], 16);
  SmartPointer<Bitmap> wide = makeBitmap(4, 4, 24, padded);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->getStride(), 24u);
  loader.load(4, 4, [&](TextureLoader& l) { l.loadData(0, 0, wide, 0, 0); });
  EXPECT_EQ(loader.readBack(), image);
  loader.load(4, 2, [&](TextureLoader& l) { l.loadData(0, 0, wide, 0, 2); });
  EXPECT_EQ(loader.readBack(), crop(image, 4, 0, 2, 4, 2));

  // A rectangle reaching past the bitmap uploads nothing.
  GLRecorder recorder;
  loader.load(4, 4, [&](TextureLoader& l) {
    // A 4 x 4 rectangle at (1, 0) and a 2 x 2 one at (3, 3) both run past the 4 x 4 bitmap.
    l.loadData(0, 0, bitmap, 1, 0);
    l.loadSubData(0, 0, 0, 0, 2, 2, bitmap, 3, 3);
  });
  EXPECT_EQ(recorder.count("glTexImage2D") + recorder.count("glTexSubImage2D"), 0u);
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureLoaderGL, AllocationRecordsFollowAllocateData) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  Loader loader;
  GLRecorder recorder;
  loader.load(8, 8, [&](TextureLoader& l) {
    EXPECT_FALSE(l.isAllocated(0, 0));
    l.loadNullData(0, 0);
    l.loadNullData(0, 3);
    EXPECT_TRUE(l.isAllocated(0, 0));
    EXPECT_TRUE(l.isAllocated(0, 3));
    EXPECT_FALSE(l.isAllocated(0, 1));
    EXPECT_FALSE(l.isAllocated(1, 0));
    // Level 31 is out of range: it is neither allocated nor uploaded, which leaves two
    // glTexImage2D calls.
    l.loadNullData(0, 31);
    EXPECT_FALSE(l.isAllocated(0, 31));
  });
  EXPECT_EQ(recorder.count("glTexImage2D"), 2u);
  // A cube map allocates per face, on the face's own target.
  GLuint cube = 0;
  sys().glGenTextures(1, &cube);
  FunctionData faces([&](TextureLoader& l) {
    // Face 4 of a cube map goes to GL_TEXTURE_CUBE_MAP_POSITIVE_X + 4, the last recorded call's
    // target.
    l.loadNullData(4, 0);
    EXPECT_TRUE(l.isAllocated(4, 0));
    EXPECT_FALSE(l.isAllocated(0, 0));
  });
  faces.addRef();
  loader.mContext->loadTexture(faces, &loader.mState, static_cast<int>(cube), GL_TEXTURE_CUBE_MAP,
                               GL_RGBA, 4, 4, GL_UNSIGNED_BYTE, false);
  EXPECT_EQ(recorder.calls().back().args[0], GL_TEXTURE_CUBE_MAP_POSITIVE_X + 4);
  // The record outlives the load: a new load of the same texture sees it.
  loader.load(8, 8, [&](TextureLoader& l) { EXPECT_TRUE(l.isAllocated(0, 3)); });
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  sys().glDeleteTextures(1, &cube);
}

TEST(TextureLoaderGL, OnlyTheActivatingThreadLoadsAndOnlyDuringTheCallback) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  Loader loader;
  Bytes bytes = pattern(16, 1);
  GLRecorder recorder;
  loader.load(2, 2, [&](TextureLoader& l) {
    // Calls from another thread are ignored: no upload, width reads 0 and nothing is allocated.
    std::thread other([&] {
      l.loadData(0, 0, bytes.data(), 16);
      EXPECT_EQ(l.getWidth(), 0);
      EXPECT_FALSE(l.isAllocated(0, 0));
    });
    other.join();
  });
  // Kept past its callback, the context does nothing.
  loader.mContext->loadData(0, 0, bytes.data(), 16);
  loader.mContext->loadNullData(0, 0);
  TextureLoaderContext fresh;
  fresh.loadData(0, 0, bytes.data(), 16);
  EXPECT_EQ(recorder.count(), 0u) << recorder.describe();
  EXPECT_EQ(loader.mContext->getLoadCount(), 0);
}

TEST(TextureLoaderGL, JavaTextureDataUploadsFromAnArrayAndADirectBuffer) {
  HeadlessGL context;
  TAVRIN_REQUIRE_GL(context);
  JNIEnv* env = tavrintest::jvmEnv();
  ASSERT_NE(env, nullptr);
  jclass cls = env->FindClass("com/brindlewaxen/tavrin/testing/ArrayTextureData");
  ASSERT_NE(cls, nullptr);
  jmethodID make = env->GetMethodID(cls, "<init>", "([BZ)V");
  jmethodID calls = env->GetMethodID(cls, "calls", "()I");
  Loader loader;
  // Set by hand because loadTexture is called directly rather than through load, and readBack
  // needs the size.
  loader.mWidth = loader.mHeight = 2;
  for (bool direct : {false, true}) {
    Bytes texels = pattern(16, direct ? 40 : 80);
    jbyteArray array = env->NewByteArray(16);
    env->SetByteArrayRegion(array, 0, 16, reinterpret_cast<const jbyte*>(texels.data()));
    // The Java test class takes the texels and whether to hand them over as a direct buffer
    // instead of the array.
    jobject java = env->NewObject(cls, make, array, static_cast<jboolean>(direct));
    ASSERT_NE(java, nullptr);
    SmartPointer<JavaTextureData> data = new JavaTextureData();
    data->set(java);
    loader.mContext->loadTexture(*data, &loader.mState, static_cast<int>(loader.mName),
                                 GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_UNSIGNED_BYTE, false);
    EXPECT_FALSE(env->ExceptionCheck());
    // The Java object must report exactly one call for this load.
    EXPECT_EQ(env->CallIntMethod(java, calls), 1);
    EXPECT_EQ(loader.readBack(), texels) << (direct ? "direct buffer" : "byte array");
    // The local reference returned here is released with the others below.
    jobject impl = data->getJavaImplLocal();
    EXPECT_TRUE(env->IsSameObject(impl, java));
    for (jobject local : {impl, java, static_cast<jobject>(array)}) env->DeleteLocalRef(local);
  }
  env->DeleteLocalRef(cls);
  EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
