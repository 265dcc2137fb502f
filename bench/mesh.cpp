// Mesh normals, tangent frames and bounds beside OpenSceneGraph's
// SmoothingVisitor, TangentSpaceGenerator and Geometry::computeBoundingBox on
// the same grid: 1000 x 1000 quads, 2 million indexed triangles. 16-bit
// indices reach 65536 vertices, so both sides hold the grid as the same 4 x 4
// tiles of 250 x 250 quads (251 x 251 vertices each, seams duplicated), one
// mesh or geometry per tile, one attribute per buffer or array. Each case
// checks once that the two agree before it is timed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <osg/Geometry>
#include <osgUtil/SmoothingVisitor>
#include <osgUtil/TangentSpaceGenerator>

#include "RatioReporter.h"
#include "math/AABB.h"
#include "resources/Mesh.h"

namespace {

// Four tiles per side times 250 quads per tile gives the 1000 x 1000 quad grid.
constexpr int kTiles = 4;        // per side
constexpr int kTileQuads = 250;  // per side of a tile
// 251 x 251 = 63,001 vertices per tile, below the 65,536 that a uint16_t index can address.
constexpr int kTileVerts = kTileQuads + 1;
// 4 * 4 * 250 * 250 * 2 = 2,000,000 triangles, the item count each timed case reports per
// iteration.
constexpr int kTriangles = kTiles * kTiles * kTileQuads * kTileQuads * 2;

// One tile's data, shared by both sides.
struct Tile {
  // Positions hold x, y, z and uvs hold u, v for each vertex, in row order: vertex (i, j) starts
  // at element 3 * (j * 251 + i) of positions.
  std::vector<float> positions, uvs;
  std::vector<uint16_t> indices;
};

// The height is a fixed function of the grid coordinates, so every call and both sides get the
// same surface.
float height(float x, float y) {
  return 8.0f * std::sin(x * 0.013f) * std::cos(y * 0.021f) + 0.5f * std::sin(x * y * 1e-4f);
}

// Tile (tx, ty) covers grid columns tx * 250 to tx * 250 + 250. Its last column therefore repeats
// the first column of tile (tx + 1, ty); for example, both hold x = 250.
Tile makeTile(int tx, int ty) {
  Tile t;
  for (int j = 0; j < kTileVerts; ++j) {
    for (int i = 0; i < kTileVerts; ++i) {
      float x = static_cast<float>(tx * kTileQuads + i),
            y = static_cast<float>(ty * kTileQuads + j);
      t.positions.insert(t.positions.end(), {x, y, height(x, y)});
      // Dividing by 1000 maps the whole grid onto 0 to 1. The far corner of tile (3, 3) is at x =
      // 3 * 250 + 250 = 1000, which gives u = 1.
      t.uvs.insert(t.uvs.end(), {x / 1000.0f, y / 1000.0f});
    }
  }
  for (int j = 0; j < kTileQuads; ++j) {
    for (int i = 0; i < kTileQuads; ++i) {
      // The lambda maps column a and row b to b * 251 + a, so the largest index is 251 * 251 - 1 =
      // 63,000.
      auto v = [](int a, int b) { return static_cast<uint16_t>(b * kTileVerts + a); };
      // Each quad becomes two triangles, (i,j)-(i+1,j)-(i+1,j+1) and (i,j)-(i+1,j+1)-(i,j+1). Both
      // have the same winding, so every face normal points the same way up the height field.
      t.indices.insert(t.indices.end(), {v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j),
                                         v(i + 1, j + 1), v(i, j + 1)});
    }
  }
  return t;
}

const std::vector<Tile>& tiles() {
  // The function-local static is built once, on the first call, and shared by both sides. Tiles
  // are stored row by row, so tile index 5 is tx = 1, ty = 1, an interior tile.
  static const std::vector<Tile> all = [] {
    std::vector<Tile> t;
    for (int ty = 0; ty < kTiles; ++ty)
      for (int tx = 0; tx < kTiles; ++tx) t.push_back(makeTile(tx, ty));
    return t;
  }();
  return all;
}

// ---- ours ---------------------------------------------------------------------

SmartPointer<VertexBuffer> buffer(const void* data, size_t bytes, bool indices) {
  // The byte count is narrowed to int. The largest buffer here is 63,001 * 12 = 756,012 bytes,
  // which fits.
  SmartPointer<NativeBuffer> block =
      NativeBuffer::wrapByteBuffer(ByteBuffer::allocateNative(static_cast<int>(bytes)));
  // The block is filled only when data is given. The normal, tangent and bitangent blocks pass
  // nullptr and are left for the calculate calls to write.
  if (data != nullptr) std::memcpy(block->lockPtr(), data, bytes);
  if (data != nullptr) block->unlockPtr();
  SmartPointer<VertexBuffer> b = new VertexBuffer();
  // Index buffers take the block as short data and every other buffer takes it as float data,
  // matching the uint16_t indices and float attributes.
  if (indices) {
    b->setShortData(block);
  } else {
    b->setFloatData(block);
  }
  return b;
}

// Each call builds 16 new meshes, so every case and check starts from buffers that no earlier run
// has written.
std::vector<SmartPointer<Mesh>> makeMeshes() {
  std::vector<SmartPointer<Mesh>> meshes;
  for (const Tile& t : tiles()) {
    SmartPointer<Mesh> m = new Mesh();
    size_t n = t.positions.size() / 3;
    // The entries declare slots 0 to 4: position, normal, texture coordinate, tangent, bitangent.
    // setVertexData and floatsOf address the buffers by these same slot numbers.
    m->addEntry(0, "a_Position", GL_FLOAT, 3, 0);
    m->addEntry(1, "a_Normal", GL_FLOAT, 3, 0);
    m->addEntry(2, "a_TexCoord0", GL_FLOAT, 2, 0);
    m->addEntry(3, "a_Tangent", GL_FLOAT, 3, 0);
    m->addEntry(4, "a_Bitangent", GL_FLOAT, 3, 0);
    // Byte sizes are 3 floats * 4 = 12 per vertex for vectors, 2 * 4 = 8 for texture coordinates,
    // and 2 per index.
    m->setVertexData(0, buffer(t.positions.data(), n * 12, false));
    m->setVertexData(1, buffer(nullptr, n * 12, false));
    m->setVertexData(2, buffer(t.uvs.data(), n * 8, false));
    m->setVertexData(3, buffer(nullptr, n * 12, false));
    m->setVertexData(4, buffer(nullptr, n * 12, false));
    m->setIndices(buffer(t.indices.data(), t.indices.size() * 2, true));
    m->setMeshType(4);
    meshes.push_back(m);
  }
  return meshes;
}

// The pointer goes straight into the slot's native block and stays valid only while the mesh holds
// that buffer.
const float* floatsOf(const Mesh& m, int slot) {
  return static_cast<const float*>(m.getVertexData(slot)->getBuffer()->getByteBuffer()->getPtr());
}

// ---- OpenSceneGraph -------------------------------------------------------------

std::vector<osg::ref_ptr<osg::Geometry>> makeGeometries() {
  std::vector<osg::ref_ptr<osg::Geometry>> all;
  for (const Tile& t : tiles()) {
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry();
    size_t n = t.positions.size() / 3;
    // The arrays are sized up front and filled by index, copying the same tile floats the meshes
    // copy.
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array(n);
    osg::ref_ptr<osg::Vec2Array> uv = new osg::Vec2Array(n);
    for (size_t k = 0; k < n; ++k) {
      (*v)[k].set(t.positions[k * 3], t.positions[k * 3 + 1], t.positions[k * 3 + 2]);
      (*uv)[k].set(t.uvs[k * 2], t.uvs[k * 2 + 1]);
    }
    g->setVertexArray(v.get());
    // No normal array is set here. smooth() supplies the normals, and the tangent generator reads
    // the texture coordinates on unit 0.
    g->setTexCoordArray(0, uv.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::DrawElementsUShort> e =
        new osg::DrawElementsUShort(GL_TRIANGLES, t.indices.begin(), t.indices.end());
    g->addPrimitiveSet(e.get());
    all.push_back(g);
  }
  return all;
}

// A mismatch aborts the whole process. This runs during static initialization, before any
// benchmark starts.
void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s: results differ\n", what);
    std::abort();
  }
}

// ---- calculateNormals ------------------------------------------------------------

void BM_normals_ours(benchmark::State& state) {
  // Meshes are built outside the timed loop. Each iteration recomputes all 16 tiles in place, and
  // ClobberMemory keeps those writes from being dropped.
  std::vector<SmartPointer<Mesh>> meshes = makeMeshes();
  for (auto _ : state) {
    for (const SmartPointer<Mesh>& m : meshes) m->calculateNormals("", "");
    benchmark::ClobberMemory();
  }
  // Reporting iterations * 2,000,000 items gives a triangles-per-second rate on both sides.
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_normals_osg(benchmark::State& state) {
  std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries();
  for (auto _ : state) {
    for (osg::ref_ptr<osg::Geometry>& g : geometries) osgUtil::SmoothingVisitor::smooth(*g);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

// Both smooth the same surface: the normals point the same way (OpenSceneGraph
// weights faces by area, we count them equally: on this grid they differ little).
void checkNormals() {
  std::vector<SmartPointer<Mesh>> meshes = makeMeshes();
  std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries();
  // Only tile 5 (tx = 1, ty = 1) is compared.
  meshes[5]->calculateNormals("", "");
  osgUtil::SmoothingVisitor::smooth(*geometries[5]);
  const float* ours = floatsOf(*meshes[5], 1);
  auto* theirs = static_cast<const osg::Vec3Array*>(geometries[5]->getNormalArray());
  // smooth() must have produced one normal per vertex, 63,001 in total, before the values are
  // compared.
  require(theirs != nullptr && theirs->size() == static_cast<size_t>(kTileVerts * kTileVerts),
          "normals");
  for (size_t k = 0; k < theirs->size(); ++k) {
    const osg::Vec3& n = (*theirs)[k];
    // For unit vectors, a dot product above 0.99 keeps the two normals within about 8 degrees of
    // each other.
    require(ours[k * 3] * n.x() + ours[k * 3 + 1] * n.y() + ours[k * 3 + 2] * n.z() > 0.99f,
            "normals");
  }
}

// ---- calculateTangentsBitangents ---------------------------------------------------

void BM_tangents_ours(benchmark::State& state) {
  std::vector<SmartPointer<Mesh>> meshes = makeMeshes();
  // Normals are computed before timing, and the OpenSceneGraph side does the same with smooth(),
  // so only the tangent pass is measured.
  for (const SmartPointer<Mesh>& m : meshes) m->calculateNormals("", "");
  for (auto _ : state) {
    for (const SmartPointer<Mesh>& m : meshes) m->calculateTangentsBitangents("", "", "", "", "");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_tangents_osg(benchmark::State& state) {
  std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries();
  for (osg::ref_ptr<osg::Geometry>& g : geometries) osgUtil::SmoothingVisitor::smooth(*g);
  // One generator serves all 16 geometries. Each generate() call replaces its result arrays.
  osg::ref_ptr<osgUtil::TangentSpaceGenerator> generator = new osgUtil::TangentSpaceGenerator();
  for (auto _ : state) {
    // Texture unit 0 is where makeGeometries put the uv array.
    for (osg::ref_ptr<osg::Geometry>& g : geometries) generator->generate(g.get(), 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void checkTangents() {
  std::vector<SmartPointer<Mesh>> meshes = makeMeshes();
  std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries();
  meshes[5]->calculateNormals("", "");
  meshes[5]->calculateTangentsBitangents("", "", "", "", "");
  osgUtil::SmoothingVisitor::smooth(*geometries[5]);
  osg::ref_ptr<osgUtil::TangentSpaceGenerator> generator = new osgUtil::TangentSpaceGenerator();
  generator->generate(geometries[5].get(), 0);
  const float* ours = floatsOf(*meshes[5], 3);
  // The tangent array belongs to the generator and holds the result of its last generate() call,
  // here tile 5's.
  const osg::Vec4Array* theirs = generator->getTangentArray();
  require(theirs != nullptr && theirs->size() == static_cast<size_t>(kTileVerts * kTileVerts),
          "tangents");
  for (size_t k = 0; k < theirs->size(); ++k) {
    // OpenSceneGraph's tangents have four components. Only x, y, z are kept and normalized, so the
    // fourth component and the length do not affect the dot product.
    osg::Vec3 t((*theirs)[k].x(), (*theirs)[k].y(), (*theirs)[k].z());
    t.normalize();
    require(ours[k * 3] * t.x() + ours[k * 3 + 1] * t.y() + ours[k * 3 + 2] * t.z() > 0.99f,
            "tangents");
  }
}

// ---- calculateAABB --------------------------------------------------------------

void BM_aabb_ours(benchmark::State& state) {
  std::vector<SmartPointer<Mesh>> meshes = makeMeshes();
  for (auto _ : state) {
    for (const SmartPointer<Mesh>& m : meshes) m->calculateAABB();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_aabb_osg(benchmark::State& state) {
  std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries();
  for (auto _ : state) {
    for (osg::ref_ptr<osg::Geometry>& g : geometries) {
      // DoNotOptimize keeps the returned box alive so the computation cannot be skipped.
      osg::BoundingBox box = g->computeBoundingBox();
      benchmark::DoNotOptimize(box);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void checkBoxes() {
  std::vector<SmartPointer<Mesh>> meshes = makeMeshes();
  std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeGeometries();
  // All 16 tiles are compared, since each tile has different bounds.
  for (size_t i = 0; i < meshes.size(); ++i) {
    meshes[i]->calculateAABB();
    // The cast assumes calculateAABB leaves an AABB as the mesh's bounding volume.
    const auto& box = static_cast<const AABB&>(*meshes[i]->getBoundingVolume());
    osg::BoundingBox theirs = geometries[i]->computeBoundingBox();
    // The comparison is exact: both sides take the minimum and maximum of the same float
    // positions, and min and max involve no rounding.
    require(box.getMin().x == theirs.xMin() && box.getMin().y == theirs.yMin() &&
                box.getMin().z == theirs.zMin() && box.getMax().x == theirs.xMax() &&
                box.getMax().y == theirs.yMax() && box.getMax().z == theirs.zMax(),
            "boxes");
  }
}

// The comma expression runs the three checks in order during static initialization, so a
// disagreement aborts before main. The value 0 itself is unused.
const int sChecked = (checkNormals(), checkTangents(), checkBoxes(), 0);

}  // namespace

// The "/ours" and "/osg" suffixes match the two labels passed to the main macro below.
BENCHMARK(BM_normals_ours)->Name("calculateNormals 2M tris/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_normals_osg)->Name("calculateNormals 2M tris/osg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tangents_ours)->Name("calculateTangents 2M tris/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tangents_osg)->Name("calculateTangents 2M tris/osg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_aabb_ours)->Name("calculateAABB 2M tris/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_aabb_osg)->Name("calculateAABB 2M tris/osg")->Unit(benchmark::kMillisecond);

TAVRIN_BENCHMARK_MAIN_WITH_RATIOS("ours", "osg")
