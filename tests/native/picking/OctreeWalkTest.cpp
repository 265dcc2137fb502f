/*
 * Builds a curved triangle mesh and checks that octree hit testing gives exactly the same answers
 * as a depth-0 tester used as the reference. Each vertex holds five interleaved floats, position
 * then texture coordinate, and each grid square becomes two 16-bit-indexed triangles. The test
 * rebuilds the octree with three depth and leaf-size settings and fires a fan of rays from a grid
 * of origins in three modes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "resources/Mesh.h"

namespace {

using Hit = MeshIntersectionTester::Hit;

// A 32 x 32 height field of unit quads, its heights crossing the split planes.
SmartPointer<Mesh> heightField() {
  constexpr int kSize = 32;
  std::vector<float> v;
  std::vector<uint16_t> i;
  for (int y = 0; y <= kSize; ++y) {
    for (int x = 0; x <= kSize; ++x) {
      // Heights stay within [-4, 4], so the ray origins at z = ±6 always start outside the
      // surface.
      const float z = 4.0f * std::sin(x * 0.3f) * std::cos(y * 0.2f);
      v.insert(v.end(), {float(x), float(y), z, float(x) / kSize, float(y) / kSize});
    }
  }
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Vertex rows are kSize + 1 wide: at y = 1, x = 2 this gives a = 35, b = 36, c = 68, d = 69.
      // The largest index, 1088, fits in 16 bits.
      uint16_t a = static_cast<uint16_t>(y * (kSize + 1) + x), b = a + 1,
               c = static_cast<uint16_t>(a + kSize + 1), d = c + 1;
      i.insert(i.end(), {a, b, d, a, d, c});
    }
  }
  auto buffer = [](const void* data, size_t size, bool floats) {
    SmartPointer<NativeBuffer> block =
        NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(size)));
    std::memcpy(block->lockPtr(), data, size);
    block->unlockPtr();
    SmartPointer<VertexBuffer> b = new VertexBuffer();
    if (floats) {
      b->setFloatData(block);
    } else {
      b->setShortData(block);
    }
    return b;
  };
  SmartPointer<Mesh> mesh = new Mesh();
  mesh->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
  mesh->addEntry(0, "a_TexCoord0", GL_FLOAT, 2, 12);
  mesh->setVertexData(0, buffer(v.data(), v.size() * 4, true));
  mesh->setIndices(buffer(i.data(), i.size() * 2, false));
  mesh->setMeshType(4);
  return mesh;
}

// Rays with zero direction components walk the octree on their own path, and
// rays through vertices, edges and split planes (x = 16 halves the root) meet
// ties: all must name the face loop's face, t and texture coordinate.
TEST(OctreeWalk, AxisParallelRaysNameThePlainLoopsFace) {
  SmartPointer<Mesh> mesh = heightField();
  SmartPointer<MeshIntersectionTester> loop = new MeshIntersectionTester();
  loop->setMaxDepth(0);
  loop->build(*mesh, 0, 1);
  const float r = std::sqrt(0.5f);
  const Vector3 directions[] = {{0, 0, -1}, {0, 0, 1},  {1, 0, 0}, {0, -1, 0},
                                {r, r, 0},  {0, r, -r}, {-r, 0, r}};
  int hits = 0;
  for (auto settings : {std::pair<int, int>{3, 32}, {5, 16}, {8, 1}}) {
    SmartPointer<MeshIntersectionTester> t = new MeshIntersectionTester();
    t->setMaxDepth(settings.first);
    t->setLeafSize(settings.second);
    t->build(*mesh, 0, 1);
    // Needs more than one leaf, otherwise the octree would search the same way as the reference
    // and prove nothing.
    ASSERT_GT(t->getNumLeaves(), 1);
    for (const Vector3& d : directions) {
      // Starts at -1 and ends at 31.5, so some origins lie off the grid and those rays can miss.
      for (float x = -1.0f; x <= 33.0f; x += 2.5f) {
        for (float y : {0.0f, 7.5f, 16.0f, 21.0f, 31.25f}) {
          // From above, below, or the side the direction comes from.
          const Vector3 o = d.z != 0 ? Vector3(x, y, -6 * d.z)
                                     : Vector3(d.x > 0   ? -1.0f
                                               : d.x < 0 ? 33.0f
                                                         : x,
                                               d.y < 0    ? 33.0f
                                               : d.x != 0 ? y
                                                          : -1.0f,
                                               x / 8 - 2);
          for (int mode = 0; mode < 3; ++mode) {
            Hit a, b;
            const bool found = t->hitTest(o, d, mode, false, a);
            // Hit or miss must agree before any hit fields are compared.
            ASSERT_EQ(found, loop->hitTest(o, d, mode, false, b));
            if (!found) continue;
            ++hits;
            ASSERT_EQ(a.face, b.face);
            // Exact equality requires the octree walk to reach t by the same arithmetic as the
            // reference.
            EXPECT_EQ(a.t, b.t);
            EXPECT_EQ(a.texCoord[0], b.texCoord[0]);
            EXPECT_EQ(a.texCoord[1], b.texCoord[1]);
          }
        }
      }
    }
  }
  // Makes sure enough rays actually hit that the comparisons count for something.
  EXPECT_GT(hits, 500);
}

}  // namespace
