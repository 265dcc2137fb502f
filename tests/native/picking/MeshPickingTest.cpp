#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "math/Matrix3.h"
#include "math/Ray.h"
#include "math/vecmath.h"
#include "resources/Mesh.h"

namespace {

using Hit = MeshIntersectionTester::Hit;

SmartPointer<VertexBuffer> bytes(const void* data, size_t size, bool floats) {
  SmartPointer<NativeBuffer> block =
      NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(size)));
  if (size > 0) {
    std::memcpy(block->lockPtr(), data, size);
    block->unlockPtr();
  }
  SmartPointer<VertexBuffer> b = new VertexBuffer();
  if (floats) {
    b->setFloatData(block);
  } else {
    b->setShortData(block);
  }
  return b;
}

// Slot 0 holds x, y, z, s, t per vertex: entry 0 the position, entry 1 the
// texture coordinate. Without indices the vertices are drawn in order.
SmartPointer<Mesh> makeMesh(const std::vector<float>& vertices,
                            const std::vector<uint16_t>& indices, int type = 4,
                            bool indexed = true) {
  SmartPointer<Mesh> mesh = new Mesh();
  mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  mesh->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 12);
  mesh->setVertexData(0, bytes(vertices.data(), vertices.size() * 4, true));
  if (indexed) mesh->setIndices(bytes(indices.data(), indices.size() * 2, false));
  mesh->setMeshType(type);
  return mesh;
}

// The triangle (0,0,0), (1,0,0), (0,1,0) with texture (1,0), (0,0), (1,2),
// plus copies moved along z.
std::vector<float> triangles(std::initializer_list<float> zs) {
  std::vector<float> v;
  for (float z : zs) {
    v.insert(v.end(), {0, 0, z, 1, 0, 1, 0, z, 0, 0, 0, 1, z, 1, 2});
  }
  return v;
}

std::vector<uint16_t> sequence(int n) {
  std::vector<uint16_t> i(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) i[static_cast<size_t>(k)] = static_cast<uint16_t>(k);
  return i;
}

// A grid of unit quads in z = 0, texture (x / w, y / h).
SmartPointer<Mesh> grid(int w, int h) {
  std::vector<float> v;
  std::vector<uint16_t> i;
  for (int y = 0; y <= h; ++y) {
    for (int x = 0; x <= w; ++x) {
      v.insert(v.end(), {float(x), float(y), 0, float(x) / w, float(y) / h});
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint16_t a = static_cast<uint16_t>(y * (w + 1) + x), b = a + 1,
               c = static_cast<uint16_t>(a + w + 1), d = c + 1;
      i.insert(i.end(), {a, b, d, a, d, c});
    }
  }
  return makeMesh(v, i);
}

// A unit sphere of n x n quads.
SmartPointer<Mesh> sphere(int n) {
  std::vector<float> v;
  std::vector<uint16_t> i;
  const float pi = 3.14159265f;
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) {
      float theta = pi * y / n, phi = 2 * pi * x / n;
      v.insert(v.end(), {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                         std::cos(theta), float(x) / n, float(y) / n});
    }
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      uint16_t a = static_cast<uint16_t>(y * (n + 1) + x), b = a + 1,
               c = static_cast<uint16_t>(a + n + 1), d = c + 1;
      i.insert(i.end(), {a, c, d, a, d, b});
    }
  }
  return makeMesh(v, i);
}

const MeshIntersectionTester& tester(const Mesh& mesh) {
  return *mesh.getMetadata();
}

Ray ray(float ox, float oy, float oz, float dx, float dy, float dz) {
  return Ray(Vector3(ox, oy, oz), Vector3(dx, dy, dz));
}

void expectNear(const Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(MeshPicking, OneTriangle) {
  SmartPointer<Mesh> mesh = makeMesh(triangles({0}), sequence(3));
  EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, nullptr, nullptr), -1);
  EXPECT_FALSE(mesh->hasMetadata());
  mesh->buildMetadata(0, 1);
  ASSERT_TRUE(mesh->hasMetadata());

  Vector3 point;
  float tex[2] = {};
  EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, &point, tex), 0);
  expectNear(point, 0.2f, 0.3f, 0);
  EXPECT_NEAR(tex[0], 0.8f, 1e-5f);
  EXPECT_NEAR(tex[1], 0.6f, 1e-5f);
  // Seen from its front: only mode 2 of the culling modes finds it.
  for (int mode : {1, 2, 3}) {
    mesh->setIgnoreFace(mode);
    EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, nullptr, nullptr),
              mode == 2 ? 0 : -1);
  }
  mesh->setIgnoreFace(0);

  // Behind the origin: found, at a negative distance.
  Hit hit;
  ASSERT_TRUE(tester(*mesh).hitTest(Vector3(0.2f, 0.3f, -1), Vector3(0, 0, -1), 2, false, hit));
  EXPECT_FLOAT_EQ(hit.t, -1.0f);
  expectNear(hit.point, 0.2f, 0.3f, 0);
  EXPECT_FALSE(tester(*mesh).hitTest(Vector3(0.2f, 0.3f, -1), Vector3(0, 0, -1), 0, true, hit));

  // The plane outside the triangle, texture extrapolated.
  EXPECT_TRUE(mesh->getFaceHit(ray(2, 2, 1, 0, 0, -1), nullptr, 0, &point, tex));
  expectNear(point, 2, 2, 0);
  EXPECT_NEAR(tex[0], -1.0f, 1e-5f);
  EXPECT_NEAR(tex[1], 4.0f, 1e-5f);
  EXPECT_FALSE(mesh->getFaceHit(ray(2, 2, 1, 1, 0, 0), nullptr, 0, &point, tex));
  EXPECT_FALSE(mesh->getFaceHit(ray(2, 2, 1, 0, 0, -1), nullptr, 1, &point, tex));

  // The point comes back through the model matrix.
  Matrix4 model = Matrix4::identity();
  model.translate(0, 0, -5).scale(2, 2, 2);
  EXPECT_EQ(mesh->hitTest(ray(0.4f, 0.6f, 0, 0, 0, -1), &model, &point, nullptr), 0);
  expectNear(point, 0.4f, 0.6f, -5);

  // Unusable rays and matrices hit nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Matrix4 singular = Matrix4::identity().scale(1, 0, 1);
  EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), &singular, nullptr, nullptr), -1);
  EXPECT_FALSE(mesh->getFaceHit(ray(0.2f, 0.3f, 1, 0, 0, -1), &singular, 0, nullptr, nullptr));
  EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, 0, 0), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(mesh->hitTest(ray(nan, 0.3f, 1, 0, 0, -1), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, nan, -1), nullptr, nullptr, nullptr), -1);
}

TEST(MeshPicking, MirroringModelMatrix) {
  // Face 0 at z = 0, face 1 at z = -2; unsplit, then split.
  for (int leafSize : {32, 1}) {
    SmartPointer<Mesh> mesh = makeMesh(triangles({0, -2}), sequence(6));
    mesh->setOctreeLeafSize(leafSize);
    mesh->buildMetadata(0, 1);
    EXPECT_EQ(tester(*mesh).getNodes().size() > 1, leafSize == 1);
    Matrix4 mirror = Matrix4::identity().scale(-1, 1, 1);
    Vector3 point;
    EXPECT_EQ(mesh->hitTest(ray(-0.2f, 0.3f, 1, 0, 0, -1), &mirror, &point, nullptr), 0);
    expectNear(point, -0.2f, 0.3f, 0);
    // On screen the mirrored triangle shows its back.
    mesh->setIgnoreFace(1);
    EXPECT_EQ(mesh->hitTest(ray(-0.2f, 0.3f, 1, 0, 0, -1), &mirror, nullptr, nullptr), 0);
    mesh->setIgnoreFace(2);
    EXPECT_EQ(mesh->hitTest(ray(-0.2f, 0.3f, 1, 0, 0, -1), &mirror, nullptr, nullptr), -1);
  }
}

TEST(MeshPicking, WalkFindsTheNearestHit) {
  // A reaches into the cell the ray meets first, B is nearer in the next.
  std::vector<float> v = {4, 0,    0.5f, 0, 0, 4, 2,    0.5f, 0, 0, 1.5f, 1,    3,    0, 0,
                          3, 0.4f, 0.5f, 0, 0, 3, 1.4f, 0.5f, 0, 0, 3,    0.9f, 1.5f, 0, 0};
  SmartPointer<Mesh> mesh = makeMesh(v, sequence(6));
  mesh->setOctreeLeafSize(1);
  mesh->setOctreeMaxDepth(1);
  mesh->buildMetadata(0, 1);
  ASSERT_GT(tester(*mesh).getNumLeaves(), 1);
  Hit hit;
  ASSERT_TRUE(tester(*mesh).hitTest(Vector3(-1, 0.9f, 1), Vector3(1, 0, 0), 0, false, hit));
  EXPECT_EQ(hit.face, 1);
  EXPECT_FLOAT_EQ(hit.t, 4.0f);

  // In front beats behind, split or not.
  for (int leafSize : {32, 1}) {
    SmartPointer<Mesh> pair = makeMesh(triangles({-5, 5}), sequence(6));
    pair->setOctreeLeafSize(leafSize);
    pair->buildMetadata(0, 1);
    ASSERT_TRUE(tester(*pair).hitTest(Vector3(0.2f, 0.3f, -1), Vector3(0, 0, -1), 0, false, hit));
    EXPECT_EQ(hit.face, 0);
    EXPECT_FLOAT_EQ(hit.t, 4.0f);
  }
}

TEST(MeshPicking, BuildSplitsAtTheCentrePlanes) {
  // Faces touching a split plane stay on one side.
  SmartPointer<Mesh> mesh = grid(5, 4);
  mesh->buildMetadata(0, 1);
  const MeshIntersectionTester& t = tester(*mesh);
  EXPECT_EQ(t.getNumFaces(), 40);
  EXPECT_EQ(std::vector<int>(t.getNodes().begin(), t.getNodes().end()),
            (std::vector<int>{9, ~0, 0, ~1, 0, ~2, 0, ~3, 0}));
  for (int leaf = 0; leaf < 4; ++leaf) {
    EXPECT_EQ(t.getLeafFaces(leaf).size(), 12u);
  }
  float tex[2];
  EXPECT_GE(mesh->hitTest(ray(3.25f, 2.75f, 1, 0, 0, -1), nullptr, nullptr, tex), 0);
  EXPECT_NEAR(tex[0], 0.65f, 1e-5f);
  EXPECT_NEAR(tex[1], 0.6875f, 1e-5f);

  // Unindexed vertex numbers go past 16 bits.
  std::vector<float> v;
  for (int k = 0; k < 21846; ++k) {
    float x = 2.0f * k;
    v.insert(v.end(), {x, 0, 0, 0, 0, x + 1, 0, 0, 0, 0, x, 1, 0, 0, 0});
  }
  SmartPointer<Mesh> strip = makeMesh(v, {}, 4, false);
  strip->buildMetadata(0, 1);
  EXPECT_EQ(strip->hitTest(ray(43690.25f, 0.25f, 1, 0, 0, -1), nullptr, nullptr, nullptr), 21845);

  // Copies that no split separates: the entries stay capped.
  SmartPointer<Mesh> copies = makeMesh(triangles({0}), std::vector<uint16_t>(120, 0));
  std::vector<uint16_t> i;
  for (int k = 0; k < 40; ++k) i.insert(i.end(), {0, 1, 2});
  copies->setIndices(bytes(i.data(), i.size() * 2, false));
  copies->setOctreeMaxDepth(16);
  copies->setOctreeMaxDepth(17);
  EXPECT_EQ(copies->getOctreeMaxDepth(), 16);
  copies->buildMetadata(0, 1);
  EXPECT_LE(tester(*copies).getNumLeafEntries(), 1280);
  EXPECT_GT(tester(*copies).getNodes().size(), 1u);
  EXPECT_EQ(copies->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, nullptr, nullptr), 0);

  // A flat grid holds each face once at the defaults.
  SmartPointer<Mesh> big = grid(224, 224);
  big->buildMetadata(0, 1);
  EXPECT_EQ(tester(*big).getNumLeafEntries(), tester(*big).getNumFaces());
  big->setOctreeMaxDepth(6);
  big->setOctreeLeafSize(8);
  big->buildMetadata(0, 1);
  EXPECT_LT(tester(*big).getNumLeafEntries(), tester(*big).getNumFaces() * 14 / 10);
}

TEST(MeshPicking, ReadsStayInsideTheData) {
  const std::vector<float> v = triangles({0});
  SmartPointer<Mesh> mesh = makeMesh(v, sequence(3));
  // Bad entries leave a built tester empty; then a position entry that is not
  // float data, a texture coordinate off the float grid.
  for (auto entries : {std::pair<int, int>{-1, 1}, {0, 2}, {1, 0}, {0, 20}}) {
    mesh->buildMetadata(0, 1);
    ASSERT_TRUE(mesh->hasMetadata());
    mesh->buildMetadata(entries.first, entries.second);
    EXPECT_FALSE(mesh->hasMetadata());
    EXPECT_EQ(mesh->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, nullptr, nullptr), -1);
  }
  SmartPointer<Mesh> odd = new Mesh();
  odd->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  odd->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 14);
  odd->setVertexData(0, bytes(v.data(), v.size() * 4, true));
  odd->setMeshType(4);
  odd->buildMetadata(0, 1);
  EXPECT_FALSE(odd->hasMetadata());
  SmartPointer<Mesh> shorts = new Mesh();
  shorts->addEntry(0, "a_Position", GL_SHORT, 3, 0);
  shorts->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 6);
  shorts->setVertexData(0, bytes(v.data(), v.size() * 4, true));
  shorts->setMeshType(4);
  shorts->buildMetadata(0, 1);
  EXPECT_FALSE(shorts->hasMetadata());
  // A stride or offset off the float grid.
  mesh->setStride(0, 18);
  mesh->buildMetadata(0, 1);
  EXPECT_FALSE(mesh->hasMetadata());
  mesh->setStride(0, 20);
  mesh->buildMetadata(0, 1);
  EXPECT_TRUE(mesh->hasMetadata());

  // Faces past the vertices, of no area, with a vertex not finite: numbered, never hit.
  std::vector<float> w = triangles({0, -1, -2});
  w[5 * 5 + 2] = std::numeric_limits<float>::quiet_NaN();  // face 1's first vertex
  w[5 * 7 + 0] = 0;                                        // face 2 collapses onto a line
  w[5 * 7 + 1] = 0;
  SmartPointer<Mesh> bad = makeMesh(w, {9, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2});
  bad->buildMetadata(0, 1);
  EXPECT_EQ(tester(*bad).getNumFaces(), 4);
  Vector3 point;
  float tex[2];
  EXPECT_EQ(bad->hitTest(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, &point, tex), 3);
  EXPECT_FALSE(bad->getFaceHit(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, 1, &point, tex));
  EXPECT_FALSE(bad->getFaceHit(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, 2, &point, tex));
  EXPECT_FALSE(bad->getFaceHit(ray(0.2f, 0.3f, 1, 0, 0, -1), nullptr, 0, &point, tex));
  EXPECT_EQ(tester(*bad).getNumLeafEntries(), 1);

  // Strips: short ones have no face; repeated indices make none.
  SmartPointer<Mesh> strip = makeMesh(triangles({0, 1}), {0, 1}, 5);
  strip->buildMetadata(0, 1);
  EXPECT_FALSE(strip->hasMetadata());
  strip->setIndices(bytes(std::vector<uint16_t>{0, 1, 1, 2, 3}.data(), 10, false));
  strip->buildMetadata(0, 1);
  EXPECT_EQ(tester(*strip).getNumFaces(), 1);
  strip->setIndices(bytes(std::vector<uint16_t>{0, 1, 2, 3}.data(), 8, false));
  strip->buildMetadata(0, 1);
  EXPECT_EQ(tester(*strip).getNumFaces(), 2);
}

// The model-space ray that the tester searches for a world ray.
bool modelRay(const Matrix4& model, const Vector3& o, const Vector3& d, Vector3& mo, Vector3& md) {
  Matrix4 inverse;
  if (!inverse.invert(model)) return false;
  mo = inverse.transformPoint(o);
  md = inverse.transformDirection(d);
  md = md / md.length();
  return true;
}

TEST(MeshPicking, OctreeNamesThePlainLoopsFace) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  auto inBox = [&](const Vector3& centre, float half) {
    return centre + Vector3(unit(random), unit(random), unit(random)) * half;
  };
  struct Shape {
    SmartPointer<Mesh> mesh;
    Vector3 centre;
    float half;
  };
  int hits = 0, misses = 0;
  for (const Shape& shape :
       {Shape{sphere(224), Vector3(), 1.0f}, Shape{grid(224, 224), Vector3(112, 112, 0), 112.0f}}) {
    // Depth 0 keeps every face in one leaf, in order: the plain face loop.
    SmartPointer<MeshIntersectionTester> loop = new MeshIntersectionTester();
    loop->setMaxDepth(0);
    loop->build(*shape.mesh, 0, 1);
    ASSERT_EQ(loop->getNodes().size(), 1u);
    for (auto settings : {std::pair<int, int>{3, 32}, {5, 16}, {8, 4}}) {
      shape.mesh->setOctreeMaxDepth(settings.first);
      shape.mesh->setOctreeLeafSize(settings.second);
      shape.mesh->buildMetadata(0, 1);
      const MeshIntersectionTester& t = tester(*shape.mesh);
      for (int r = 0; r < 100; ++r) {
        // Rotating, scaling and (every third) mirroring.
        Matrix4 model = Matrix4::identity();
        model.rotate(180 * unit(random), unit(random), unit(random), unit(random) + 1.5f);
        model.scale(1 + unit(random) * 0.5f, 1 + unit(random) * 0.5f,
                    r % 3 == 0 ? -1.0f : 1.0f + unit(random) * 0.5f);
        // From outside and from inside the mesh's box, in world space.
        const Vector3 from = inBox(shape.centre, shape.half * (r % 2 == 0 ? 4.0f : 0.8f));
        const Vector3 to = inBox(shape.centre, shape.half * 0.5f);
        Vector3 o, d;
        ASSERT_TRUE(
            modelRay(model, model.transformPoint(from), model.transformDirection(to - from), o, d));
        const int mode = r % 5 == 0 ? 1 : r % 5 == 1 ? 2 : 0;
        Hit a, b;
        const bool octree = t.hitTest(o, d, mode, false, a);
        ASSERT_EQ(octree, loop->hitTest(o, d, mode, false, b)) << "ray " << r;
        ASSERT_EQ(a.face, b.face) << "ray " << r;
        (octree ? hits : misses) += 1;
      }
    }
  }
  EXPECT_GT(hits, 300);
  EXPECT_GT(misses, 10);
}

}  // namespace
