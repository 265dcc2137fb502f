/*
 * Replays hand-built Draw records through GLES20Op on a headless GL context and checks the
 * resulting pixels and, with GLRecorder, the GL calls made. Replay owns the context, the op, a
 * camera and a render state, and uploads one shared interleaved quad with its indices. program,
 * buffer and createTexture work through client handles; quad fills a Draw the way the recorder
 * would; frame begins a frame and marks only the first record's target dirty, so only that draw
 * clears. Every test first skips itself through TAVRIN_REQUIRE_GL when no context can be made.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "GLRecorder.h"
#include "HeadlessGL.h"
#include "render/Camera.h"
#include "render/RenderState.h"
#include "render/gles20/GLES20Op.h"
#include "resources/ShaderMapping.h"
#include "resources/TextureData.h"
#include "resources/TextureLoader.h"

// Draw records replayed on a headless context: what the GL thread makes of a
// record, pixel by pixel and call by call.
namespace {

using tavrintest::HeadlessGL;
using Pixel = std::array<int, 4>;

// Transforms a_Position by u_MVPMatrix and passes the texture coordinate on to the fragment stage.
const char* kVertex =
    "attribute vec3 a_Position;\n"
    "attribute vec2 a_TexCoord0;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = a_TexCoord0; gl_Position = u_MVPMatrix * vec4(a_Position, 1.0); }\n";
// step(-1.0, v_uv.x) is 1 for the quad's coordinates of 0 to 1, so the output is u_Color while
// v_uv is still read.
const char* kColour =
    "precision mediump float;\n"
    "uniform vec4 u_Color;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = u_Color * step(-1.0, v_uv.x); }\n";

// When no context can be made, the constructor stops at once and leaves camera, state and buffers
// unset, so tests must check ok before using anything else.
class Replay {
 public:
  Replay() : mGL(64, 64) {
    if (!mGL.ok()) return;
    tavrintest::jvmEnv();  // the built-in names come from the Java table
    // initSurface prepares the op for the current context; the lost-context test calls it again
    // after switching contexts.
    mOp.initSurface();
    mCamera = new Camera();
    mCamera->setOrthoProjection(0, 10, -1, 1, -1, 1);
    mCamera->setViewPort(64, 64);
    mCamera->updateMatrices();
    mState = new RenderState();
    mState->setDefaults();
    // Depth testing is on and the clear colour is opaque blue, the background the pixel checks
    // expect.
    mState->setDepthTestEnabled(true);
    mState->setClearColor(0, 0, 1, 1);
    // A unit quad: position (3 floats) and texture coordinate (2), interleaved.
    const float vertices[] = {-0.5f, -0.5f, 0, 0, 0, 0.5f,  -0.5f, 0, 1, 0,
                              0.5f,  0.5f,  0, 1, 1, -0.5f, 0.5f,  0, 0, 1};
    const short indices[] = {0, 1, 2, 0, 2, 3};
    // Five floats per vertex make a 20-byte stride and 80 bytes for the quad; the six indices take
    // 12 bytes.
    mQuad = buffer(vertices, sizeof vertices, false);
    mIndices = buffer(indices, sizeof indices, true);
  }
  bool ok() const { return mGL.ok(); }

  int program(const char* vertex, const char* fragment) {
    // Builds the record the GL thread would receive, a fresh client handle plus sources, and
    // creates it at once; name maps the returned handle to the GL program.
    GLES20Op::CreateShaderProgram record;
    record.mHandle = mOp.genClientHandle(HandleLookup::HANDLE_SHADER_PROGRAM);
    record.mVertexSource = vertex;
    record.mFragmentSource = fragment;
    record.mHasSources = true;
    mOp.createShaderProgram(record);
    return record.mHandle;
  }
  int buffer(const void* data, int size, bool index) {
    GLES20Op::CreateVertexBuffer record;
    record.mIndexBuffer = index;
    record.mSize = size;
    // size is in bytes, and the data is copied into a new Buffer of that size.
    record.mData = new Buffer(size);
    std::memcpy(record.mData->getPtr(), data, static_cast<size_t>(size));
    record.mHandle = mOp.genClientHandle(HandleLookup::HANDLE_VERTEX_BUFFER);
    mOp.createVertexBuffer(record);
    return record.mHandle;
  }

  // The quad at (x, y, z), scaled by s, drawn with the given program.
  SmartPointer<Draw> quad(int program, float x, float y, float z, float s = 1.0f) {
    // Matrices are composed as PV = P·V, MV = V·M and MVP = PV·M, with M translated and then
    // scaled in x and y only.
    SmartPointer<Draw> d = new Draw();
    d->mViewport[2] = d->mViewport[3] = 64;
    d->mProgram = program;
    d->mStateMask = mState->getMask();
    d->mState = mState->getValues();
    d->mP = mCamera->getProjectionMatrix();
    d->mV = mCamera->getViewMatrix();
    d->mM.setIdentity().translate(x, y, z).scale(s, s, 1);
    d->mPV.multiply(d->mP, d->mV);
    d->mMV.multiply(d->mV, d->mM);
    d->mMVP.multiply(d->mPV, d->mM);
    d->mMode = GL_TRIANGLES;
    d->mCount = 6;
    d->mIndexBuffer = mIndices;
    // Slot 0 is the quad with stride 20: the position is 3 floats at offset 0 and the texture
    // coordinate 2 floats at offset 12, right after the position's 12 bytes.
    d->mVertexBuffers.push_back({mQuad, 20});
    d->mAttributes.push_back({0, ShaderMapping::addCustomMapping("a_Position"), 3, 0, GL_FLOAT});
    d->mAttributes.push_back({0, ShaderMapping::addCustomMapping("a_TexCoord0"), 2, 12, GL_FLOAT});
    return d;
  }
  static void colour(Draw& d, const char* name, float r, float g, float b, float a) {
    // Appends one element with type code 3 and the four floats as 16 bytes; entries added earlier
    // stay ahead of it in the list.
    Draw::SetCustomUniform value;
    value.mMapping = ShaderMapping::addCustomMapping(name);
    value.mCount = 1;
    value.mType = 3;
    value.mData.realloc(16);
    const float rgba[] = {r, g, b, a};
    std::memcpy(value.mData.getPtr(), rgba, 16);
    d.mCustomUniforms.push_back(value);
  }
  void blend(Draw& d) {
    // Works on a copy, so the shared state used by other draws stays without blending.
    SmartPointer<RenderState> s = new RenderState();
    s->set(*mState);
    s->setBlendEnabled(true);
    s->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d.mStateMask = s->getMask();
    d.mState = s->getValues();
  }

  // One frame: the first draw clears the screen.
  void frame(std::initializer_list<Draw*> draws) {
    mOp.beginFrame();
    bool first = true;
    for (Draw* d : draws) {
      d->mTargetDirty = first;
      first = false;
      // Adding a pending reference before draw and checking it afterwards requires draw to release
      // it.
      d->addPending();
      mOp.draw(d);
      EXPECT_EQ(d->getPending(), 0);
    }
    // Any GL error raised during the frame fails the test.
    EXPECT_EQ(gl::system().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  static Pixel pixel(int x, int y) {
    unsigned char rgba[4] = {};
    // Reads one pixel of the current framebuffer; as in glReadPixels, y counts from the bottom.
    gl::system().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  GLuint name(int program) {
    return mOp.lookupHandle(program, HandleLookup::HANDLE_SHADER_PROGRAM);
  }

  HeadlessGL mGL;
  GLES20Op mOp;
  SmartPointer<Camera> mCamera;
  SmartPointer<RenderState> mState;
  int mQuad = 0;
  int mIndices = 0;
};

// Compares each channel within the tolerance and prints the whole pixel on failure.
void expectNear(const Pixel& got, const Pixel& want, int tolerance = 2) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_LE(std::abs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]), tolerance)
        << "channel " << i << ": " << got[0] << "," << got[1] << "," << got[2] << "," << got[3];
  }
}

TEST(DrawReplay, QuadsDepthAndBlending) {
  Replay r;
  TAVRIN_REQUIRE_GL(r.mGL);
  const int colour = r.program(kVertex, kColour);
  SmartPointer<Draw> red = r.quad(colour, 0, 0, -5);
  Replay::colour(*red, "u_Color", 1, 0, 0, 1);
  r.frame({red.get()});
  expectNear(Replay::pixel(32, 32), {255, 0, 0, 255}, 0);
  // A corner pixel stays blue, showing the clear ran and the quad does not cover it.
  expectNear(Replay::pixel(4, 4), {0, 0, 255, 255}, 0);

  SmartPointer<Draw> green = r.quad(colour, 0, 0, -2);
  Replay::colour(*green, "u_Color", 0, 1, 0, 1);
  // Green at z -2 wins in both draw orders, so the depth test decides, not the order.
  r.frame({red.get(), green.get()});
  expectNear(Replay::pixel(32, 32), {0, 255, 0, 255}, 0);
  r.frame({green.get(), red.get()});
  expectNear(Replay::pixel(32, 32), {0, 255, 0, 255}, 0);

  // Half-transparent, far to near: green over red over blue.
  SmartPointer<Draw> red2 = r.quad(colour, 0, 0, -5);
  SmartPointer<Draw> green2 = r.quad(colour, 0, 0, -2);
  Replay::colour(*red2, "u_Color", 1, 0, 0, 0.5f);
  Replay::colour(*green2, "u_Color", 0, 1, 0, 0.5f);
  r.blend(*red2);
  r.blend(*green2);
  r.frame({red2.get(), green2.get()});
  Pixel p = Replay::pixel(32, 32);
  // Alpha is set to 255 because the blend also applies to alpha; red at 0.5 over blue gives about
  // (128, 0, 128), and green at 0.5 over that gives (64, 128, 64).
  expectNear({p[0], p[1], p[2], 255}, {64, 128, 64, 255}, 2);
  // Near to far: red fails the depth test behind green.
  r.frame({green2.get(), red2.get()});
  p = Replay::pixel(32, 32);
  // Green at 0.5 over blue gives (0, 128, 128) and writes depth, so the red drawn after it changes
  // nothing.
  expectNear({p[0], p[1], p[2], 255}, {0, 128, 128, 255}, 2);
}

// Four texels of RGBA, uploaded again whenever the texture is re-created.
class Texels : public TextureData {
 public:
  explicit Texels(std::array<unsigned char, 16> bytes) : mBytes(bytes) {}
  const JAccess* getClassAccess() const override { return nullptr; }
  void loadTextureData(TextureLoader& loader) override {
    // Counting each upload lets the lost-context test prove that the texture was created again.
    ++mCalls;
    loader.loadData(0, 0, mBytes.data(), 16);
  }
  std::array<unsigned char, 16> mBytes;
  int mCalls = 0;
};

TEST(DrawReplay, TexturesAndALostContext) {
  Replay r;
  TAVRIN_REQUIRE_GL(r.mGL);
  const int program = r.program(
      kVertex,
      "precision mediump float;\n"
      "uniform sampler2D u_Texture;\n"
      "uniform sampler2D u_Tint;\n"
      "varying vec2 v_uv;\n"
      "void main() { gl_FragColor = texture2D(u_Texture, v_uv) * texture2D(u_Tint, v_uv); }\n");
  // Rows bottom up: red, green; blue, white. The tint is yellow, so blue turns
  // black: a sampler left on the other texture shows at once.
  SmartPointer<Texels> image =
      new Texels({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  SmartPointer<Texels> tint =
      new Texels({255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255});
  // Scaled by 2, the quad covers every pixel the picture check reads.
  SmartPointer<Draw> d = r.quad(program, 0, 0, -5, 2);
  for (Texels* data : {image.get(), tint.get()}) {
    GLES20Op::CreateTexture record;
    record.mHandle = r.mOp.genClientHandle(HandleLookup::HANDLE_TEXTURE);
    record.mWidth = record.mHeight = 2;
    record.mData = data;
    r.mOp.createTexture(record);
    // Nearest filtering with clamped edges keeps each texel's colour exact, with no mixing at
    // quarter borders.
    d->mTextures.push_back(
        {ShaderMapping::addCustomMapping(data == image.get() ? "u_Texture" : "u_Tint"),
         GL_TEXTURE_2D, record.mHandle, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_NEAREST,
         GL_NEAREST});
  }
  // Bottom row (y 16): red and green pass the yellow tint unchanged; top row (y 48): blue turns
  // black and white turns yellow.
  auto expectPicture = [] {
    expectNear(Replay::pixel(16, 16), {255, 0, 0, 255}, 0);
    expectNear(Replay::pixel(48, 16), {0, 255, 0, 255}, 0);
    expectNear(Replay::pixel(16, 48), {0, 0, 0, 255}, 0);
    expectNear(Replay::pixel(48, 48), {255, 255, 0, 255}, 0);
  };
  r.frame({d.get()});
  expectPicture();
  // The whole frame is kept to compare with the one drawn on the new context.
  std::vector<unsigned char> before(64 * 64 * 4);
  gl::system().glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, before.data());

  // A second frame sends nothing for the textures: units, bindings and
  // parameters are cached.
  {
    tavrintest::GLRecorder calls;
    // A clean target skips the clear, so only the draw's own calls are counted.
    d->mTargetDirty = false;
    r.frame({d.get()});
    EXPECT_EQ(calls.count("glBindTexture") + calls.count("glTexParameteri") +
                  calls.count("glUniform1i") + calls.count("glActiveTexture"),
              0u)
        << calls.describe();
  }

  // A new context: the draw itself brings back exactly what it uses, each
  // texture re-created in the middle of the draw.
  HeadlessGL next(64, 64);
  ASSERT_TRUE(next.ok());
  // The op is prepared again for the new context before the draw runs on it.
  r.mOp.initSurface();
  tavrintest::GLRecorder calls;
  r.frame({d.get()});
  // The quad and index buffers, the one program and both textures are made again, and each
  // texture's data is loaded a second time; the pixels match the first frame.
  EXPECT_EQ(calls.count("glGenBuffers"), 2u);
  EXPECT_EQ(calls.count("glCreateProgram"), 1u);
  EXPECT_EQ(calls.count("glGenTextures"), 2u);
  EXPECT_EQ(image->mCalls, 2);
  EXPECT_EQ(tint->mCalls, 2);
  std::vector<unsigned char> after(64 * 64 * 4);
  gl::system().glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
  EXPECT_EQ(before, after);
}

TEST(DrawReplay, LightsMaterialsAndCustomValues) {
  Replay r;
  TAVRIN_REQUIRE_GL(r.mGL);
  // The probe sums light fields and u_Check only to set alpha to 1, so those uniforms are read
  // without changing the colour, which is the sum of the two diffuse colours.
  const char* fragment =
      "precision mediump float;\n"
      "struct Light { vec4 diffuse; vec4 position; vec4 direction; vec3 attenuation;\n"
      "  int computeDistanceAttenuation; };\n"
      "uniform Light u_Lights[2];\n"
      "uniform vec4 u_Check;\n"
      "void main() {\n"
      "  vec4 c = u_Lights[0].diffuse + u_Lights[1].diffuse;\n"
      "  float probe = u_Lights[0].position.x + u_Lights[1].direction.x + "
      "u_Lights[0].attenuation.x\n"
      "      + float(u_Lights[0].computeDistanceAttenuation) + u_Check.x;\n"
      "  gl_FragColor = vec4(c.rgb, step(-1e30, probe));\n"
      "}\n";
  // step(1e30, u_NormalMatrix[0].x) is zero for the matrices used here, so the position is
  // unchanged while the uniform is still read.
  const char* vertex =
      "attribute vec3 a_Position;\n"
      "uniform mat4 u_MVPMatrix;\n"
      "uniform mat3 u_NormalMatrix;\n"
      "void main() { gl_Position = u_MVPMatrix * vec4(a_Position + vec3(step(1e30, "
      "u_NormalMatrix[0].x)), 1.0); "
      "}\n";
  const int program = r.program(vertex, fragment);
  // The GL name lets the uniform values be read back after the frame.
  const GLuint glName = r.name(program);
  ASSERT_NE(glName, 0u);
  // Returns an enabled light with the given diffuse colour and every other field zero.
  auto light = [](float r0, float g0, float b0) {
    Draw::LightData l = {};
    l.mDiffuse[0] = r0;
    l.mDiffuse[1] = g0;
    l.mDiffuse[2] = b0;
    l.mDiffuse[3] = 1;
    l.mEnabled = true;
    return l;
  };
  SmartPointer<Draw> both = r.quad(program, 0, 0, -5);
  both->mLights.push_back(light(1, 0, 0));
  both->mLights.push_back(light(0, 1, 0));
  both->mLights[0].mPosition[0] = 1;
  both->mLights[0].mPosition[1] = 2;
  both->mLights[0].mPosition[2] = 3;
  both->mLights[1].mDirection[2] = -1;
  both->mLights[0].mAttenuation[2] = 0.5f;
  both->mM.setIdentity().translate(0, 0, -5).scale(2, 1, 1);
  // MV and MVP are rebuilt because quad computed them from the old M; scaling x by 2 is why the
  // normal matrix checked below starts with 0.5.
  both->mMV.multiply(both->mV, both->mM);
  both->mMVP.multiply(both->mPV, both->mM);
  r.frame({both.get()});
  // Red plus green diffuse gives yellow.
  expectNear(Replay::pixel(32, 32), {255, 255, 0, 255}, 0);

  const GLFunctions& gl = gl::system();
  float v[9] = {};
  gl.glGetUniformfv(glName, gl.glGetUniformLocation(glName, "u_Lights[0].position"), v);
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v[1], 2);
  EXPECT_FLOAT_EQ(v[2], 3);
  // The fourth component reads back 1 for the position and 0 for the direction.
  EXPECT_FLOAT_EQ(v[3], 1);
  gl.glGetUniformfv(glName, gl.glGetUniformLocation(glName, "u_Lights[1].direction"), v);
  EXPECT_FLOAT_EQ(v[2], -1);
  EXPECT_FLOAT_EQ(v[3], 0);
  GLint flag = -1;
  gl.glGetUniformiv(
      glName, gl.glGetUniformLocation(glName, "u_Lights[0].computeDistanceAttenuation"), &flag);
  // With attenuation (0, 0, 0.5) the flag reads 1; the next draw's (0, 0, 0) reads 0.
  EXPECT_EQ(flag, 1);
  gl.glGetUniformfv(glName, gl.glGetUniformLocation(glName, "u_NormalMatrix"), v);
  const float diag[9] = {0.5f, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(v[i], diag[i], 1e-6) << i;

  // The next node, same program, only the first light: light 1 loads zero colours.
  SmartPointer<Draw> one = r.quad(program, 0, 0, -5);
  one->mLights.push_back(light(1, 0, 0));  // attenuation (0,0,0)
  r.frame({one.get()});
  // Only red shows, so light 1's green from the previous draw was overwritten.
  expectNear(Replay::pixel(32, 32), {255, 0, 0, 255}, 0);
  gl.glGetUniformiv(
      glName, gl.glGetUniformLocation(glName, "u_Lights[0].computeDistanceAttenuation"), &flag);
  EXPECT_EQ(flag, 0);

  // Custom values: the record's first value of a code wins (the material's
  // comes first); a global value shows where the record has none.
  const int colour = r.program(kVertex, kColour);
  SmartPointer<Draw> custom = r.quad(colour, 0, 0, -5);
  Replay::colour(*custom, "u_Color", 0, 0, 1, 1);  // material
  Replay::colour(*custom, "u_Color", 1, 0, 0, 1);  // node
  r.frame({custom.get()});
  // The material's blue, appended first, wins over the node's red.
  expectNear(Replay::pixel(32, 32), {0, 0, 255, 255}, 0);
  Draw::SetCustomUniform global;
  global.mMapping = ShaderMapping::addCustomMapping("u_Color");
  global.mCount = 4;  // more elements than the data holds: only one is sent
  global.mType = 3;
  global.mData.realloc(16);
  const float green[] = {0, 1, 0, 1};
  std::memcpy(global.mData.getPtr(), green, 16);
  // setCustomUniform stores a value held outside any record; the plain draw has no u_Color of its
  // own, so green shows.
  r.mOp.setCustomUniform(global);
  SmartPointer<Draw> plain = r.quad(colour, 0, 0, -5);
  r.frame({plain.get()});
  expectNear(Replay::pixel(32, 32), {0, 255, 0, 255}, 0);
}

TEST(DrawReplay, UnusableRecordsDrawNothing) {
  Replay r;
  TAVRIN_REQUIRE_GL(r.mGL);
  const int colour = r.program(kVertex, kColour);
  SmartPointer<Draw> base = r.quad(colour, 0, 0, -5);
  Replay::colour(*base, "u_Color", 1, 0, 0, 1);
  // A vertex buffer without a GL name, an index buffer without one, an
  // unknown program and an attribute that names a missing slot.
  SmartPointer<Draw> noBuffer = r.quad(colour, 0, 0, -5);
  // 999, 998 and 997 were never produced by a create call, so lookup finds no GL name for them.
  noBuffer->mVertexBuffers[0].mHandle = 999;
  SmartPointer<Draw> noIndices = r.quad(colour, 0, 0, -5);
  noIndices->mIndexBuffer = 998;
  SmartPointer<Draw> noProgram = r.quad(997, 0, 0, -5);
  SmartPointer<Draw> badSlot = r.quad(colour, 0, 0, -5);
  badSlot->mAttributes[0].mBufferIndex = 3;
  // Each refused draw is the first in its frame, so the clear still runs and leaves blue, but no
  // draw call is made.
  for (Draw* d : {noBuffer.get(), noIndices.get(), noProgram.get()}) {
    Replay::colour(*d, "u_Color", 1, 0, 0, 1);
    tavrintest::GLRecorder calls;
    r.frame({d});
    EXPECT_EQ(calls.count("glDrawElements") + calls.count("glDrawArrays"), 0u);
    expectNear(Replay::pixel(32, 32), {0, 0, 255, 255}, 0);
  }
  // A slot index past the list feeds nothing: the array stays off.
  r.frame({badSlot.get()});
  // Starting at 1 makes the check fail if the query writes nothing.
  GLint enabled = 1;
  gl::system().glGetVertexAttribiv(
      static_cast<GLuint>(gl::system().glGetAttribLocation(r.name(colour), "a_Position")),
      GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  EXPECT_EQ(enabled, 0);
  // The valid record still draws red afterwards, so the refused ones left nothing behind that
  // blocks it.
  r.frame({base.get()});
  expectNear(Replay::pixel(32, 32), {255, 0, 0, 255}, 0);
}

}  // namespace

namespace {

TEST(DrawReplay, ClearsOfTargetsAndSlots) {
  Replay r;
  TAVRIN_REQUIRE_GL(r.mGL);
  const int colour = r.program(kVertex, kColour);
  // Builds a red quad whose state is a copy of the shared one with one change, leaving the shared
  // state as it was.
  auto withState = [&](const std::function<void(RenderState&)>& change) {
    SmartPointer<RenderState> s = new RenderState();
    s->set(*r.mState);
    change(*s);
    SmartPointer<Draw> d = r.quad(colour, 0, 0, -5);
    Replay::colour(*d, "u_Color", 1, 0, 0, 1);
    d->mStateMask = s->getMask();
    d->mState = s->getValues();
    return d;
  };
  // Slot 3 twice in a frame clears once; slots 0 and 32 never.
  SmartPointer<Draw> slot3 = withState([](RenderState& s) { s.setClear(GL_DEPTH_BUFFER_BIT, 3); });
  SmartPointer<Draw> slot0 = withState([](RenderState& s) { s.setClear(GL_DEPTH_BUFFER_BIT, 0); });
  SmartPointer<Draw> slot32 =
      withState([](RenderState& s) { s.setClear(GL_DEPTH_BUFFER_BIT, 32); });
  r.frame({slot3.get()});  // warm: the dirty target's clear counts the slot too
  {
    tavrintest::GLRecorder calls;
    r.mOp.beginFrame();
    // None of these draws is dirty, and after beginFrame slot 3 clears again, so slot clears start
    // over with each frame.
    for (Draw* d : {slot3.get(), slot3.get(), slot0.get(), slot32.get()}) {
      d->mTargetDirty = false;
      d->addPending();
      r.mOp.draw(d);
    }
    EXPECT_EQ(calls.count("glClear"), 1u) << calls.describe();
  }
  // A dirty target under depth writes off is cleared whole: the mask goes on
  // around the clear only. Without the field nothing is toggled.
  SmartPointer<Draw> noWrites = withState([](RenderState& s) { s.setDepthMask(false); });
  // The first frame leaves the cached depth mask off; the second, whose target is dirty again,
  // turns it on for the clear and off afterwards, two calls.
  r.frame({noWrites.get()});
  {
    tavrintest::GLRecorder calls;
    r.frame({noWrites.get()});
    EXPECT_EQ(calls.count("glDepthMask"), 2u) << calls.describe();
  }
  SmartPointer<Draw> absent = r.quad(colour, 0, 0, -5);
  // Removing the depth-mask bit from the record's mask leaves the op no depth-mask value to apply.
  absent->mStateMask &= ~(1u << RenderState::DEPTH_MASK);
  r.mOp.getState().mRenderState.set(0, RenderState::Values{});  // the cache holds no depth mask
  {
    tavrintest::GLRecorder calls;
    r.frame({absent.get()});
    EXPECT_EQ(calls.count("glDepthMask"), 0u) << calls.describe();
  }
}

}  // namespace
