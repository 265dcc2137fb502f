// Clears, textures, programs and buffer bindings through the backend, read
// back from a real headless context.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLRecorder.h"
#include "GLThread.h"
#include "resources/FrameBuffer.h"
#include "resources/RenderBuffer.h"
#include "resources/ShaderProgram.h"
#include "resources/Texture.h"
#include "resources/TextureLoader.h"
#include "resources/VertexBuffer.h"

using tavrintest::GLRecorder;
using tavrintest::GLThread;
using tavrintest::readPixel;
using Backend = GLES20QueuedRenderBackend;
using Bytes = std::vector<unsigned char>;

namespace {

const GLFunctions& sys() {
  return gl::system();
}

// Records a frame's worth of work, ends it and replays it.
void frame(GLThread& thread, Backend& backend) {
  backend.frameCompleted();
  thread.call([&backend] {
    backend.runFrame();
    EXPECT_EQ(sys().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  });
}

// Level 0 of a 2D texture, 2 x 2 RGBA, uploaded from bytes; counts its calls.
class CountingData : public TextureData {
 public:
  explicit CountingData(Bytes bytes) : mBytes(std::move(bytes)) {}
  const JAccess* getClassAccess() const override { return nullptr; }
  jobject getJavaImplLocal() const override { return nullptr; }
  void loadTextureData(TextureLoader& loader) override {
    ++mCalls;
    loader.loadData(0, 0, mBytes.data(), static_cast<int64_t>(mBytes.size()));
  }
  int mCalls = 0;

 private:
  Bytes mBytes;
};

// Answers of the GL thread's queries, by part.
class CapturedResult : public GLES20AsyncResult {
 public:
  void writeResult(int index, const char* data, int length) override {
    if (index < 0 || index > 2) return;
    mParts[index].assign(data, data + (data != nullptr && length > 0 ? length : 0));
  }
  int intAt(int index) const {
    int value = -1;
    if (mParts[index].size() == 4) std::memcpy(&value, mParts[index].data(), 4);
    return value;
  }
  std::vector<char> mParts[3];
};

const char* kVertex =
    "attribute vec2 a_Position; void main() { gl_Position = vec4(a_Position, 0.0, 1.0); }";
const char* kFragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";

// A white quad over the viewport at window depth 0.5, drawn with raw GL and
// stencil test GL_EQUAL 5, depth test GL_LESS.
void drawTestedQuad() {
  const GLFunctions& g = sys();
  GLuint vs = g.glCreateShader(GL_VERTEX_SHADER), fs = g.glCreateShader(GL_FRAGMENT_SHADER);
  g.glShaderSource(vs, 1, &kVertex, nullptr);
  g.glShaderSource(fs, 1, &kFragment, nullptr);
  g.glCompileShader(vs);
  g.glCompileShader(fs);
  GLuint program = g.glCreateProgram();
  g.glAttachShader(program, vs);
  g.glAttachShader(program, fs);
  g.glBindAttribLocation(program, 0, "a_Position");
  g.glLinkProgram(program);
  g.glUseProgram(program);
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  g.glBindBuffer(GL_ARRAY_BUFFER, 0);
  g.glEnableVertexAttribArray(0);
  g.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
  g.glEnable(GL_STENCIL_TEST);
  g.glStencilFunc(GL_EQUAL, 5, 0xff);
  g.glEnable(GL_DEPTH_TEST);
  g.glDepthFunc(GL_LESS);
  g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  g.glDisable(GL_STENCIL_TEST);
  g.glDisable(GL_DEPTH_TEST);
  g.glDisableVertexAttribArray(0);
  g.glDeleteProgram(program);
  g.glDeleteShader(vs);
  g.glDeleteShader(fs);
}

}  // namespace

// A clear changes only the buffers its mask names, each whole.
TEST(Backend, ClearKeepsUnnamedBuffers) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  thread.call([&] { backend->onSurfaceCreated(); });
  RenderTarget* screen = backend->getDefaultRenderTarget();
  backend->clearRenderTarget(screen,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 5,
                             1.0f, 0, 0, 0, 1);
  backend->clearRenderTarget(screen, GL_COLOR_BUFFER_BIT, 3, 0.0f, 0, 0, 1, 1);
  frame(thread, *backend);
  thread.call([&] {
    drawTestedQuad();
    tavrintest::Pixel p = readPixel(32, 32);
    EXPECT_EQ(p.r, 255) << "stencil or depth was cleared by a colour-only clear";
    EXPECT_EQ(p.b, 255);
    backend->destroy();
  });
}

// A texture attached to a framebuffer made through the backend; after a lost
// context the framebuffer's next use makes both again, with the data of the
// last reset. Unused textures stay unmade.
TEST(Backend, TexturesComeBackAfterContextLoss) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  thread.call([&] { backend->onSurfaceCreated(); });
  const Bytes first = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 6};
  const Bytes second = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  SmartPointer<CountingData> data = new CountingData(first);
  SmartPointer<CountingData> replacement = new CountingData(second);
  SmartPointer<CountingData> unusedData = new CountingData(first);
  auto makeTexture = [](const SmartPointer<CountingData>& pixels) {
    SmartPointer<Texture> texture = new Texture();
    texture->setDimens(2, 2, false);
    texture->setData(pixels);
    return texture;
  };
  SmartPointer<Texture> texture = makeTexture(data);
  SmartPointer<Texture> unused = makeTexture(unusedData);
  unused->load(backend);
  SmartPointer<FrameBuffer> frameBuffer = new FrameBuffer();
  frameBuffer->addColorBuffer(texture);
  frameBuffer->create(backend);
  SmartPointer<CapturedResult> id = new CapturedResult();
  backend->getTextureId(*texture, id);
  frame(thread, *backend);
  EXPECT_EQ(data->mCalls, 1);
  EXPECT_EQ(id->intAt(1), 0);
  thread.call([&] { EXPECT_TRUE(sys().glIsTexture(static_cast<GLuint>(id->intAt(0)))); });

  // A clear of nothing binds the framebuffer: reads come from its texture.
  auto readThroughFrameBuffer = [&] {
    backend->clearRenderTarget(frameBuffer.get(), 0, 0, 1.0f, 0, 0, 0, 0);
    frame(thread, *backend);
    Bytes texels(16);
    thread.call([&] { sys().glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, texels.data()); });
    return texels;
  };
  EXPECT_EQ(readThroughFrameBuffer(), first);

  thread.loseContext(*backend);
  std::unique_ptr<GLRecorder> recorder;
  thread.call([&] { recorder.reset(new GLRecorder()); });
  EXPECT_EQ(readThroughFrameBuffer(), first);
  thread.call([&] {
    EXPECT_EQ(recorder->count("glGenFramebuffers"), 1u);
    EXPECT_EQ(recorder->count("glGenTextures"), 1u);
    recorder.reset();
  });
  EXPECT_EQ(data->mCalls, 2);
  EXPECT_EQ(unusedData->mCalls, 1) << "a texture unused since the loss was made again";

  // New data shows only once the texture is made again.
  texture->setData(replacement);
  EXPECT_EQ(readThroughFrameBuffer(), first);
  thread.loseContext(*backend);
  EXPECT_EQ(readThroughFrameBuffer(), second);
  EXPECT_EQ(replacement->mCalls, 1);
  EXPECT_EQ(data->mCalls, 2);
  frameBuffer = nullptr;
  texture = unused = nullptr;
  frame(thread, *backend);
  thread.call([&] { backend->destroy(); });
}

// Binary queries, programs made from binaries, and the fallback to sources.
TEST(Backend, ProgramBinaries) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  thread.call([&] { backend->onSurfaceCreated(); });
  GLES20Op& op = backend->getExecutor();
  SmartPointer<ShaderProgram> program = new ShaderProgram();
  program->setVertexSource(kVertex);
  program->setFragmentSource(kFragment);
  SmartPointer<CapturedResult> length = new CapturedResult();
  SmartPointer<CapturedResult> binary = new CapturedResult();
  backend->getShaderProgramBinaryLength(*program, length);
  backend->getShaderProgramBinary(*program, binary);
  frame(thread, *backend);
  EXPECT_GT(length->intAt(0), 0);
  EXPECT_EQ(length->intAt(1), 0);
  EXPECT_EQ(binary->intAt(2), 0);
  EXPECT_EQ(static_cast<int>(binary->mParts[0].size()), length->intAt(0));
  const std::vector<char> bytes = binary->mParts[0];
  const int format = binary->intAt(1);

  // The binary links on its own; corrupted it links from the sources, and
  // without sources it stays unregistered.
  auto fromBinary = [&](const std::vector<char>& blob, bool sources) {
    SmartPointer<ShaderProgram> p = new ShaderProgram();
    if (sources) {
      p->setVertexSource(kVertex);
      p->setFragmentSource(kFragment);
    }
    p->setBinary(blob.data(), static_cast<int>(blob.size()), format);
    backend->createShaderProgram(*p);
    SmartPointer<CapturedResult> answer = new CapturedResult();
    backend->getShaderProgramBinaryLength(*p, answer);
    frame(thread, *backend);
    bool registered = false;
    thread.call(
        [&] { registered = op.hasHandle(p->getId(), HandleLookup::HANDLE_SHADER_PROGRAM); });
    return std::make_pair(registered, answer->intAt(0));
  };
  std::vector<char> corrupted(bytes.size(), 0x5a);
  EXPECT_TRUE(fromBinary(bytes, false).first);
  EXPECT_TRUE(fromBinary(corrupted, true).first);
  auto unlinked = fromBinary(corrupted, false);
  EXPECT_FALSE(unlinked.first);
  EXPECT_EQ(unlinked.second, 0);

  // Loading again gives the old handle back.
  const int old = program->getId();
  program->load(backend);
  frame(thread, *backend);
  thread.call([&] {
    EXPECT_FALSE(op.hasHandle(old, HandleLookup::HANDLE_SHADER_PROGRAM));
    EXPECT_TRUE(op.hasHandle(program->getId(), HandleLookup::HANDLE_SHADER_PROGRAM));
    const GLES20Op::ShaderProgramData* data =
        op.getProgramData(op.lookupHandle(program->getId(), HandleLookup::HANDLE_SHADER_PROGRAM));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mAttributes.size(), 1u);
    backend->destroy();
  });
}

// A deleted buffer that was the cached array binding makes the next bind call GL.
TEST(Backend, DeletedBufferForgetsItsBinding) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  thread.call([&] {
    GLES20Op op;
    op.initSurface();
    GLES20Op::CreateVertexBuffer record;
    record.mSize = 16;
    record.mHandle = 2;
    op.createVertexBuffer(record);
    record.mHandle = 3;
    op.createVertexBuffer(record);
    GLRecorder recorder;
    GLuint second = op.lookupHandle(3, HandleLookup::HANDLE_VERTEX_BUFFER);
    op.getState().bindArrayBuffer(second);
    EXPECT_EQ(recorder.count("glBindBuffer"), 0u);
    op.deleteVertexBuffer(3);
    // GL hands the freed name out again: a stale cache would skip this bind.
    record.mHandle = 4;
    op.createVertexBuffer(record);
    EXPECT_EQ(recorder.count("glBindBuffer"), 1u) << recorder.describe();
    op.deleteVertexBuffer(4);
    op.deleteVertexBuffer(2);
    EXPECT_EQ(recorder.count("glDeleteBuffers"), 3u);
  });
}

// Creating again gives the old GL object back; mipmaps are made on the
// texture itself; a program that never linked answers an empty binary.
TEST(Backend, CreatingAgainAndMipmaps) {
  GLThread thread;
  TAVRIN_REQUIRE_GL_THREAD(thread);
  SmartPointer<Backend> backend = new Backend();
  std::unique_ptr<GLRecorder> recorder;
  thread.call([&] {
    backend->onSurfaceCreated();
    recorder.reset(new GLRecorder());
  });
  SmartPointer<RenderBuffer> depth = new RenderBuffer();
  depth->set(2, 2, GL_DEPTH_COMPONENT16);
  backend->createRenderBuffer(*depth);
  backend->createRenderBuffer(*depth);
  SmartPointer<Texture> texture = new Texture();
  texture->setDimens(2, 2, false);
  texture->setData(new CountingData(Bytes(16, 7)));
  texture->setGenerateMipmap(true);
  SmartPointer<FrameBuffer> frameBuffer = new FrameBuffer();
  frameBuffer->addColorBuffer(texture);
  frameBuffer->setDepthBuffer(depth);
  backend->createFrameBuffer(*frameBuffer);
  backend->createFrameBuffer(*frameBuffer);
  SmartPointer<ShaderProgram> broken = new ShaderProgram();
  broken->setVertexSource("not glsl");
  broken->setFragmentSource(kFragment);
  SmartPointer<CapturedResult> binary = new CapturedResult();
  backend->getShaderProgramBinary(*broken, binary);
  frame(thread, *backend);
  thread.call([&] {
    EXPECT_EQ(recorder->count("glDeleteRenderbuffers"), 1u);
    EXPECT_EQ(recorder->count("glDeleteFramebuffers"), 1u);
    EXPECT_EQ(sys().glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The mipmap call follows a bind of the texture to its target.
    const auto& calls = recorder->calls();
    size_t mipmap = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name == "glGenerateMipmap") mipmap = i;
    }
    ASSERT_LT(mipmap, calls.size());
    ASSERT_GT(mipmap, 0u);
    GLuint name =
        backend->getExecutor().lookupHandle(texture->getHandle(), HandleLookup::HANDLE_TEXTURE);
    bool bound = false;
    for (size_t i = 0; i < mipmap; ++i) {
      if (calls[i].name == "glBindTexture" && calls[i].args[1] == name) bound = true;
    }
    EXPECT_TRUE(bound) << recorder->describe();
    recorder.reset();
  });
  EXPECT_TRUE(binary->mParts[0].empty());
  EXPECT_EQ(binary->intAt(1), 0);
  EXPECT_EQ(binary->intAt(2), 0);

  // On the GL thread a map or unmap queues nothing.
  SmartPointer<VertexBuffer> buffer = new VertexBuffer();
  buffer->allocate(VertexBuffer::TYPE_VERTEX, GL_FLOAT, 64);
  backend->createVertexBuffer(*buffer);
  frame(thread, *backend);
  thread.call([&] {
    EXPECT_EQ(backend->mapVertexBuffer(*buffer), nullptr);
    EXPECT_EQ(backend->getPendingCodes(), 0);
    backend->destroy();
  });
}
