/*
 * Drives DrawRecorder::record over a small scene of fakes and a recording backend, then inspects
 * the Draw it fills. Scene builds a four-vertex quad with six indices, an orthographic camera and
 * a default state, and each test changes one input and records again into the same or a fresh
 * Draw. The checks cover which fields are refreshed only when their source's generation moves, how
 * custom uniforms from material and node are gathered, and which mesh layouts make record return
 * false.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EmbeddedJvm.h"
#include "RecordingBackend.h"
#include "render/gles20/DrawRecorder.h"
#include "resources/CustomUniform.h"
#include "resources/ShaderMapping.h"

// Recording a draw record: what is copied, what is skipped, and which meshes
// never reach the GL thread.
namespace {

using tavrintest::RecordingBackend;

// The recorder's view of a geometry node and a material, nothing more.
class FakeNode : public SceneNode {
 public:
  const JAccess* getClassAccess() const override { return nullptr; }
  const CustomUniformContainer& getCustomUniforms() const { return mUniforms; }
  CustomUniformContainer mUniforms;
};
// Every getter answers a constant except the shader and the diffuse colour, and setDiffuse calls
// nextGeneration so the recorder can see that the material changed.
class FakeMaterial : public ObjectBase, public Generational {
 public:
  const SmartPointer<ShaderProgram>& getShader() const { return mShader; }
  bool isLoaded() const { return true; }
  void load(const SmartPointer<RenderBackend>&) {}
  int getNumTextures() const { return 0; }
  SmartPointer<Texture> getTexture(unsigned) const { return nullptr; }
  int getTextureAttributeMapping(unsigned) const { return -1; }
  Vector4 getAmbient() const { return Vector4(1, 1, 1, 1); }
  Vector4 getDiffuse() const { return mDiffuse; }
  Vector4 getSpecular() const { return Vector4(0, 0, 0, 0); }
  Vector4 getEmissive() const { return Vector4(0, 0, 0, 0); }
  float getSpecularExponent() const { return 32; }
  const CustomUniformContainer& getCustomUniforms() const { return mUniforms; }
  void setDiffuse(const Vector4& c) {
    mDiffuse = c;
    nextGeneration();
  }
  // Each material starts with its own empty program object; one test sets it to null to check that
  // the record is refused.
  SmartPointer<ShaderProgram> mShader = new ShaderProgram();
  CustomUniformContainer mUniforms;
  Vector4 mDiffuse{1, 1, 1, 1};
};

// The members are initialised before the constructor body runs, so backend, state, camera, mesh,
// node and material already exist when the body sets them up.
struct Scene {
  Scene() {
    tavrintest::jvmEnv();  // vertex data lives in direct byte buffers
    state->setDefaults();
    camera->setOrthoProjection(0, 10, -1, 1, -1, 1);
    camera->setViewPort(64, 64);
    // The four corners of a unit square, three floats each, 12 floats in all.
    const float xyz[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    SmartPointer<VertexBuffer> positions = new VertexBuffer();
    positions->init(xyz, 12);
    mesh->setVertexData(0, positions);
    // Slot 0 feeds a_Position as three floats at offset 0.
    mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
    mesh->setMeshType(GL_TRIANGLES);
    // Two triangles over the four vertices: 0-1-2 and 0-2-3.
    setIndices({0, 1, 2, 0, 2, 3});
  }
  void setIndices(std::initializer_list<short> values) {
    SmartPointer<VertexBuffer> indices = new VertexBuffer();
    indices->init(values.begin(), static_cast<int>(values.size()));
    // The buffer is marked as index data before it replaces the mesh's indices.
    indices->setType(VertexBuffer::TYPE_INDEX);
    mesh->setIndices(indices);
  }
  bool record(Draw& d) {
    return DrawRecorder::record(d, *backend, nullptr, *state, *camera, *node, *mesh, *material,
                                nullptr);
  }
  SmartPointer<RecordingBackend> backend = new RecordingBackend();
  SmartPointer<RenderState> state = new RenderState();
  SmartPointer<Camera> camera = new Camera();
  SmartPointer<Mesh> mesh = new Mesh();
  SmartPointer<FakeNode> node = new FakeNode();
  SmartPointer<FakeMaterial> material = new FakeMaterial();
};

TEST(DrawRecord, PartsAreCopiedOnlyWhenTheirSourceChanged) {
  Scene s;
  SmartPointer<Draw> d = new Draw();
  ASSERT_TRUE(s.record(*d));
  // Six indices give a count of 6, the single attribute carries a_Position's custom code, and the
  // viewport width is the camera's 64.
  EXPECT_EQ(d->mCount, 6);
  EXPECT_NE(d->mIndexBuffer, 0);
  ASSERT_EQ(d->mAttributes.size(), 1u);
  EXPECT_EQ(d->mAttributes[0].mMapping, ShaderMapping::getCustomMapping("a_Position"));
  // The default target starts dirty, and the first successful record moves that flag into the
  // Draw.
  EXPECT_TRUE(d->mTargetDirty);
  EXPECT_EQ(d->mViewport[2], 64);

  // Marks in the record survive while nothing changes...
  d->mAttributes[0].mOffset = 99;
  d->mDiffuse[0] = 7;
  d->mM[12] = 5;
  ASSERT_TRUE(s.record(*d));
  EXPECT_FALSE(d->mTargetDirty);  // taken once
  EXPECT_EQ(d->mAttributes[0].mOffset, 99);
  EXPECT_EQ(d->mDiffuse[0], 7);
  EXPECT_EQ(d->mM[12], 5);
  // ...and each goes with its own source.
  s.material->setDiffuse(Vector4(0, 0, 1, 1));
  // Changing the diffuse moves the material's generation: the colour is copied again, but the
  // attribute mark from the mesh stays.
  ASSERT_TRUE(s.record(*d));
  EXPECT_EQ(d->mDiffuse[0], 0);
  EXPECT_EQ(d->mAttributes[0].mOffset, 99);
  // Translating the node by 3 refreshes M; because M differs from identity only in its
  // translation, MVP[12] = PV[0] * 3 + PV[12].
  s.node->getTransform()->translate(3, 0, 0);
  ASSERT_TRUE(s.record(*d));
  EXPECT_EQ(d->mM[12], 3);
  EXPECT_EQ(d->mMVP[12], d->mPV[12] + d->mPV[0] * 3);
  s.mesh->setMeshType(GL_TRIANGLE_STRIP);
  // A new mesh type refreshes both the attributes, which resets the offset to 0, and the draw
  // mode.
  ASSERT_TRUE(s.record(*d));
  EXPECT_EQ(d->mAttributes[0].mOffset, 0);
  EXPECT_EQ(d->mMode, GL_TRIANGLE_STRIP);
}

TEST(DrawRecord, CustomValuesMaterialFirstBooleansWidened) {
  Scene s;
  const float blue[] = {0, 0, 1, 1}, red[] = {1, 0, 0, 1};
  // The material's u_Color is blue and the node's is red; the node also has three boolean flags.
  s.material->mUniforms.getCustomUniform("u_Color", true)
      ->setValue(CustomUniform::TYPE_VECTOR4, blue);
  s.node->mUniforms.getCustomUniform("u_Color", true)->setValue(CustomUniform::TYPE_VECTOR4, red);
  const unsigned char flags[] = {1, 0, 5};
  s.node->mUniforms.getCustomUniform("u_Flags", true)
      ->setValue(CustomUniform::TYPE_VECTOR3B, flags);
  SmartPointer<Draw> d = new Draw();
  ASSERT_TRUE(s.record(*d));
  // There are three entries, both u_Color values and u_Flags, and the first is the material's
  // blue, whose third component is 1.
  ASSERT_EQ(d->mCustomUniforms.size(), 3u);
  EXPECT_EQ(static_cast<const float*>(d->mCustomUniforms[0].mData.getPtr())[2], 1.0f);
  // Booleans are widened to 32-bit ints, so three flags take 12 bytes and any non-zero flag, such
  // as 5, becomes 1.
  const Draw::SetCustomUniform& b = d->mCustomUniforms[2];
  ASSERT_EQ(b.mData.getSize(), 12);
  const int32_t* ints = static_cast<const int32_t*>(b.mData.getPtr());
  EXPECT_EQ(ints[0], 1);
  EXPECT_EQ(ints[1], 0);
  EXPECT_EQ(ints[2], 1);
}

TEST(DrawRecord, MeshesTheGLThreadCannotDrawSafelyAreRefused) {
  {
    Scene s;  // an entry that names a missing slot
    s.mesh->addEntry(2, "a_Normal", GL_FLOAT, 3, 0);
    SmartPointer<Draw> d = new Draw();
    EXPECT_FALSE(s.record(*d));
    EXPECT_TRUE(s.backend->getDefaultRenderTarget()->isDirty());  // not taken
  }
  {
    Scene s;  // a slot without a buffer
    // Slot 1 gets a stride but no buffer.
    s.mesh->setStride(1, 12);
    SmartPointer<Draw> d = new Draw();
    EXPECT_FALSE(s.record(*d));
  }
  {
    Scene s;  // an index past the vertices; then mended
    s.setIndices({0, 1, 4});
    SmartPointer<Draw> d = new Draw();
    EXPECT_FALSE(s.record(*d));
    s.setIndices({0, 1, 3});
    // With every index below 4, the same Draw records successfully.
    EXPECT_TRUE(s.record(*d));
  }
  {
    Scene s;  // without indices, a second slot shorter than the first
    s.mesh->setIndices(nullptr);
    const float normals[] = {0, 0, 1, 0, 0, 1};
    SmartPointer<VertexBuffer> buffer = new VertexBuffer();
    buffer->init(normals, 6);
    s.mesh->setVertexData(1, buffer);
    s.mesh->addEntry(1, "a_Normal", GL_FLOAT, 3, 0);
    SmartPointer<Draw> d = new Draw();
    // Without indices, every slot must hold as many vertices as are drawn: the positions hold 4,
    // the normals only 6 / 3 = 2.
    EXPECT_FALSE(s.record(*d));
  }
  {
    Scene s;  // no program at all
    s.material->mShader = nullptr;
    SmartPointer<Draw> d = new Draw();
    EXPECT_FALSE(s.record(*d));
  }
}

}  // namespace
