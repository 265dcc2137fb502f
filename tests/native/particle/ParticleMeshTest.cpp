/*
 * Checks ParticleMesh in plain native blocks. It covers how init and the add calls set capacity,
 * and how particle data types become attribute entries with their own vertex buffers or CPU-only
 * custom blocks. It also covers how removal swaps whole records in every block, how the
 * integration calls step velocity and position, and how operations treat blocks that are shrunk or
 * shared. The helpers size, read and byte-tag blocks so a test can trace which record moved where.
 * Expected block sizes follow capacity × bytes per particle.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "particle/ParticleMesh.h"

// Particle records: growth, layout, swaps and integration, in native memory
// (no VM), so AddressSanitizer sees every block's end.
namespace {

using PM = ParticleMesh;

// An absent block gives -1, so a missing block is told apart from an empty one.
int blockSize(NativeBuffer* block) {
  return block != nullptr ? block->getSize() : -1;
}

float* floats(NativeBuffer* block) {
  float* f = static_cast<float*>(block->lockPtr());
  block->unlockPtr();  // native memory stays put
  return f;
}

// Tests pass blocks of size 0 and let the mesh size them.
SmartPointer<NativeBuffer> nativeBlock(int bytes) {
  return NativeBuffer::allocateByteBufferNative(bytes);
}

TEST(ParticleMesh, GrowthGivesWhatTheAddNeedsAndRefusesImpossibleSizes) {
  SmartPointer<PM> mesh = new PM();
  mesh->init(10);
  int index = -1;
  // Eleven adds into capacity 10: the last gets index 10, and capacity becomes 15.
  for (int i = 0; i < 11; ++i) index = mesh->addParticle(Vector3(0, 0, 0));
  EXPECT_EQ(index, 10);
  EXPECT_EQ(mesh->getNumAllocatedParticles(), 15);

  // After init(8) empties the mesh, adds of 6 then 5 need 11 and the test expects capacity 19; the
  // second add answers 6, its first new index.
  mesh->init(8);
  EXPECT_EQ(mesh->getNumParticles(), 0);
  EXPECT_EQ(mesh->addParticles(6), 0);
  EXPECT_EQ(mesh->addParticles(5), 6);
  EXPECT_EQ(mesh->getNumAllocatedParticles(), 19);
  EXPECT_EQ(mesh->getNumParticles(), 11);

  mesh->init(0);
  std::vector<int> capacities;
  for (int i = 0; i < 5; ++i) {
    mesh->addParticle(Vector3(1, 2, 3));
    capacities.push_back(mesh->getNumAllocatedParticles());
  }
  // From capacity 0, single adds step the capacity 1, 2, 3, 4, then 6.
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 3, 4, 6}));

  // A count of 0, a negative count or INT_MAX answers -1. The init calls with INT_MAX and -1 are
  // refused too, leaving 5 particles in capacity 6 and a position block of 6 × 12 = 72 bytes.
  for (int n : {0, -5, INT_MAX}) EXPECT_EQ(mesh->addParticles(n), -1);
  mesh->init(INT_MAX);
  mesh->init(-1);
  EXPECT_EQ(mesh->getNumParticles(), 5);
  EXPECT_EQ(mesh->getNumAllocatedParticles(), 6);
  EXPECT_EQ(blockSize(mesh->getPositionData()), 72);
  EXPECT_EQ(mesh->getDrawCount(), 5);
}

TEST(ParticleMesh, LayoutOfAttributesAndCpuData) {
  SmartPointer<PM> mesh = new PM();
  mesh->init(4);
  // Attribute types (true) each get their own vertex buffer slot at offset 0, in the order added;
  // VELOCITY and TIME_LEFT (false) become custom blocks 0 and 1 instead.
  mesh->addParticleData(PM::COLOR, true);
  mesh->addParticleData(PM::TEXCOORD, true);
  mesh->addParticleData(PM::WIDTH_HEIGHT, true);
  mesh->addParticleData(PM::VELOCITY, false);
  mesh->addParticleData(PM::TIME_LEFT, false);
  // A second add of a type, and an attribute of an existing name, change nothing.
  mesh->addParticleData(PM::COLOR, false);
  // The name a_Color already exists, so the call answers that entry's index, 1.
  EXPECT_EQ(mesh->addCustomAttribute("a_Color", 7, 4), 1);

  ASSERT_EQ(mesh->getNumVertexBuffers(), 4);
  ASSERT_EQ(mesh->getNumEntries(), 4);
  const char* names[] = {"a_Position", "a_Color", "a_TexCoord0", "a_ParticleWidthHeight"};
  const int sizes[] = {3, 4, 2, 2}, strides[] = {12, 16, 8, 8};
  for (int i = 0; i < 4; ++i) {
    const MeshEntry* e = mesh->getEntry(i);
    EXPECT_EQ(e->name, names[i]);
    EXPECT_EQ(e->bufferIndex, i);
    EXPECT_EQ(e->size, sizes[i]);
    EXPECT_EQ(e->offset, 0);
    EXPECT_EQ(e->type, GL_FLOAT);
    EXPECT_EQ(e->semantics, i == 0 ? 0 : -1);
    EXPECT_EQ(mesh->getStride(i), strides[i]);
  }
  EXPECT_EQ(mesh->getParticleData(PM::VELOCITY), mesh->getCustomData(0));
  EXPECT_EQ(mesh->getParticleData(PM::TIME_LEFT), mesh->getCustomData(1));
  // Velocity holds 3 floats (12 bytes) per particle, and time left holds one (4 bytes).
  EXPECT_EQ(mesh->getCustomDataBytesPerParticle(0), 12);
  EXPECT_EQ(mesh->getCustomDataBytesPerParticle(1), 4);
  EXPECT_EQ(mesh->getCustomData(2), nullptr);
  EXPECT_EQ(mesh->getCustomData(-1), nullptr);
  // ACCELERATION was never added, so it has no block.
  EXPECT_EQ(mesh->getParticleData(PM::ACCELERATION), nullptr);
  EXPECT_TRUE(mesh->checkValid());

  auto sizesNow = [&] {
    std::vector<int> s;
    for (int i = 0; i < 4; ++i) s.push_back(blockSize(mesh->getVertexData(i)->getBuffer().get()));
    s.push_back(blockSize(mesh->getCustomData(0)));
    s.push_back(blockSize(mesh->getCustomData(1)));
    return s;
  };
  // At capacity 4 the sizes are 4 × 12, 4 × 16, 4 × 8 and 4 × 8, then the custom blocks 4 × 12 and
  // 4 × 4.
  EXPECT_EQ(sizesNow(), (std::vector<int>{48, 64, 32, 32, 48, 16}));
  EXPECT_EQ(mesh->getNumVertices(), 4);
  EXPECT_EQ(mesh->getMeshType(), 0);

  // Growth marks every vertex buffer for upload, also one that Java had
  // already sized for the new capacity.
  for (int i = 0; i < 4; ++i) mesh->getVertexData(i)->setInGpuMem(VertexBuffer::GPU_ISSUED);
  mesh->getVertexData(1)->getBuffer()->realloc(96);
  for (int i = 0; i < 5; ++i) mesh->addParticle(Vector3(0, 0, 0));
  EXPECT_EQ(mesh->getNumAllocatedParticles(), 6);
  // Five adds into capacity 4 grow it to 6, so each block becomes 6 × its record size; the colour
  // block keeps the 96 bytes it already had.
  EXPECT_EQ(sizesNow(), (std::vector<int>{72, 96, 48, 48, 72, 24}));
  // Every buffer leaves GPU_ISSUED and reads 1, slot 1 included, even though its size did not
  // change.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh->getVertexData(i)->getInGpuMem(), 1);
  EXPECT_EQ(mesh->getDrawFirst(), 0);
  EXPECT_EQ(mesh->getDrawCount(), 5);

  // Bad attributes answer -1 and add nothing.
  SmartPointer<NativeBuffer> spare = nativeBlock(0);
  // A component count of 0 or 17 and a null block are refused, as are custom data of 0 bytes and
  // custom data with a null block.
  EXPECT_EQ(mesh->addCustomAttribute(spare, "a_None", -1, 0), -1);
  EXPECT_EQ(mesh->addCustomAttribute("a_Seventeen", -1, 17), -1);
  EXPECT_EQ(mesh->addCustomAttribute(nullptr, "a_Null", -1, 1), -1);
  EXPECT_EQ(mesh->addCustomData(spare, 0), -1);
  EXPECT_EQ(mesh->addCustomData(nullptr, 4), -1);
  // Entries 0 to 3 are taken, so the extras get indices 4 up to MAX_ENTRIES - 1, and one more is
  // refused.
  for (int i = 4; i < Mesh::MAX_ENTRIES; ++i) {
    EXPECT_EQ(mesh->addCustomAttribute("a_Extra" + std::to_string(i), -1, 1), i);
  }
  EXPECT_EQ(mesh->addCustomAttribute("a_TooMany", -1, 1), -1);
  EXPECT_EQ(mesh->getNumEntries(), Mesh::MAX_ENTRIES);
  EXPECT_TRUE(mesh->checkValid());
}

TEST(ParticleMesh, DataAddedBeforeInitAndASecondInit) {
  SmartPointer<PM> velocityFirst = new PM();
  velocityFirst->addParticleData(PM::VELOCITY, false);
  velocityFirst->init(8);
  // Data added before init is sized when init runs: 8 × 12 = 96.
  EXPECT_EQ(blockSize(velocityFirst->getParticleData(PM::VELOCITY)), 96);

  SmartPointer<PM> colourFirst = new PM();
  colourFirst->addParticleData(PM::COLOR, true);
  colourFirst->init(8);
  EXPECT_EQ(colourFirst->getEntry(0)->name, "a_Position");
  EXPECT_EQ(colourFirst->getStride(0), 12);
  // Position stays entry 0 even though colour was added first; colour moves to index 1 and is
  // sized 8 × 16 = 128.
  EXPECT_EQ(colourFirst->getDataIndex(PM::COLOR), 1);
  EXPECT_EQ(blockSize(colourFirst->getParticleData(PM::COLOR)), 128);

  // A second init over new positions replaces slot 0's block only, and empties.
  colourFirst->addParticles(3);
  SmartPointer<NativeBuffer> positions = nativeBlock(0);
  colourFirst->init(positions, 2);
  EXPECT_EQ(colourFirst->getNumEntries(), 2);
  EXPECT_EQ(colourFirst->getStride(0), 12);
  EXPECT_EQ(colourFirst->getEntry(0)->offset, 0);
  EXPECT_EQ(colourFirst->getPositionData(), positions.get());
  // The size-0 block is sized to 2 × 12 = 24 for capacity 2, and the three particles are dropped.
  EXPECT_EQ(positions->getSize(), 24);
  EXPECT_EQ(colourFirst->getNumParticles(), 0);
  EXPECT_EQ(colourFirst->getDrawCount(), 0);
  // A null position block is refused, and capacity stays at 2.
  colourFirst->init(nullptr, 4);
  EXPECT_EQ(colourFirst->getNumAllocatedParticles(), 2);
}

// Record k of a block holds bytes k + 0, 1, 2 ... (every block tagged with its index).
void tag(NativeBuffer* block, int recordBytes, int records) {
  // Byte values stay below 256 for the sizes used here: record 4 of a 16-byte block ends at 4 × 10
  // + 15 = 55.
  auto* b = static_cast<unsigned char*>(block->lockPtr());
  for (int k = 0; k < records; ++k) {
    for (int j = 0; j < recordBytes; ++j)
      b[k * recordBytes + j] = static_cast<unsigned char>(k * 10 + j);
  }
  block->unlockPtr();
}

// Returns true when the record holds exactly the bytes tag wrote for record tagOf, so a moved
// record shows where it came from.
bool tagged(NativeBuffer* block, int recordBytes, int record, int tagOf) {
  auto* b = static_cast<unsigned char*>(block->lockPtr());
  bool same = true;
  for (int j = 0; j < recordBytes; ++j) {
    same = same && b[record * recordBytes + j] == static_cast<unsigned char>(tagOf * 10 + j);
  }
  block->unlockPtr();
  return same;
}

TEST(ParticleMesh, RemovalSwapsEveryBlockWithoutAlignment) {
  SmartPointer<PM> mesh = new PM();
  mesh->init(5);
  mesh->addParticleData(PM::COLOR, true);
  mesh->addParticleData(PM::VELOCITY, false);
  mesh->addParticles(5);
  struct Use {
    NativeBuffer* block;
    int bytes;
  } uses[] = {{mesh->getPositionData(), 12},
              {mesh->getParticleData(PM::COLOR), 16},
              {mesh->getParticleData(PM::VELOCITY), 12}};
  for (const Use& u : uses) tag(u.block, u.bytes, 5);
  // Removing 2 of 5 swaps record 4 into slot 2 and the removed bytes into slot 4, in the position,
  // colour and velocity blocks alike.
  EXPECT_TRUE(mesh->removeParticle(2));
  for (const Use& u : uses) {
    EXPECT_TRUE(tagged(u.block, u.bytes, 2, 4));
    EXPECT_TRUE(tagged(u.block, u.bytes, 4, 2));
  }
  // Index 3 is now the last live particle. Removing it needs no swap and answers false, yet the
  // count still drops to 3; after that, both 3 and -1 are out of range.
  EXPECT_FALSE(mesh->removeParticle(3));
  EXPECT_EQ(mesh->getNumParticles(), 3);
  EXPECT_FALSE(mesh->removeParticle(3));
  EXPECT_FALSE(mesh->removeParticle(-1));
  EXPECT_EQ(mesh->getDrawCount(), 3);

  // 3-byte records are not 4-byte aligned: the swap is bytewise there.
  SmartPointer<PM> small = new PM();
  small->init(3);
  const int three = small->addCustomData(3);
  small->addParticles(3);
  NativeBuffer* bytes = small->getCustomData(three);
  auto* b = static_cast<unsigned char*>(bytes->lockPtr());
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) b[k * 3 + j] = static_cast<unsigned char>(k + 10 * j);
  }
  bytes->unlockPtr();
  EXPECT_TRUE(small->removeParticle(0));
  // Record k held k, k + 10 and k + 20; removing 0 moved record 2 to the front and record 0 to the
  // end, byte by byte.
  EXPECT_EQ(std::vector<int>(b, b + 9), (std::vector<int>{2, 12, 22, 1, 11, 21, 0, 10, 20}));
}

TEST(ParticleMesh, IntegrationSemiImplicitEuler) {
  SmartPointer<PM> mesh = new PM();
  mesh->init(4);
  mesh->addParticle(Vector3(0, 0, 0));
  // With no velocity block the call leaves the position as it was.
  mesh->calculatePosition(1);  // no velocity yet
  EXPECT_EQ(floats(mesh->getPositionData())[0], 0.0f);
  mesh->addParticleData(PM::VELOCITY, false);
  mesh->addParticleData(PM::ACCELERATION, true);
  float* p = floats(mesh->getPositionData());
  float* v = floats(mesh->getParticleData(PM::VELOCITY));
  float* a = floats(mesh->getParticleData(PM::ACCELERATION));
  v[0] = 1;
  a[1] = -8;
  // Velocity is updated before position: v.y = -8 × 0.25 = -2, then position moves by v × 0.25 to
  // x 0.25, y -0.5. The second step gives v.y -4, so y becomes -0.5 - 1 = -1.5 and x 0.5.
  mesh->calculateVelocityAndPosition(0.25f);
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0.25f, -0.5f, 0}));
  mesh->calculateVelocityAndPosition(0.25f);
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0.5f, -1.5f, 0}));
  // This call updates velocity only: v.y goes from -4 to -4 - 2 = -6, and the position is
  // untouched.
  mesh->calculateVelocity(0.25f);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, -6, 0}));
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0.5f, -1.5f, 0}));
  // NaN and infinite steps change nothing in any of the three calls.
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    mesh->calculatePosition(bad);
    mesh->calculateVelocity(bad);
    mesh->calculateVelocityAndPosition(bad);
  }
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{0.5f, -1.5f, 0}));
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, -6, 0}));
}

TEST(ParticleMesh, ShrunkAndSharedBlocksAreNeverPassed) {
  SmartPointer<PM> mesh = new PM();
  mesh->init(4);
  mesh->addParticleData(PM::ACCELERATION, false);
  SmartPointer<NativeBuffer> shared = nativeBlock(0);
  // One block serves colour (16 bytes) and velocity (12 bytes), so it is sized by the larger use:
  // 4 × 16 = 64.
  mesh->addParticleData(PM::COLOR, shared, true);
  mesh->addParticleData(PM::VELOCITY, shared, false);
  EXPECT_EQ(shared->getSize(), 64);  // the larger use wins
  mesh->addParticles(3);
  NativeBuffer* acceleration = mesh->getParticleData(PM::ACCELERATION);
  // The acceleration block is cut to 0 bytes while 3 particles are live.
  acceleration->realloc(0);
  // Every operation skips the shrunk block, the others go on.
  mesh->calculateVelocityAndPosition(0.5f);
  mesh->calculatePosition(0.5f);
  EXPECT_TRUE(mesh->removeParticle(0));
  EXPECT_GE(mesh->addParticle(Vector3(1, 1, 1)), 0);
  EXPECT_GE(mesh->addParticles(10), 0);  // growth sizes the shrunk block again
  // Growth resizes each block to capacity × its record size, the shrunk one included, and sizes
  // the shared one by its larger use, 16.
  EXPECT_EQ(acceleration->getSize(), 12 * mesh->getNumAllocatedParticles());
  EXPECT_EQ(shared->getSize(), 16 * mesh->getNumAllocatedParticles());
  mesh->calculateVelocityAndPosition(0.5f);
  shared->realloc(0);
  // The shared block and the positions are cut to 0 and 7 bytes, less than one 12-byte position,
  // and the integration calls that follow run against these short blocks.
  mesh->getPositionData()->realloc(7);
  mesh->calculateVelocityAndPosition(0.5f);
  mesh->calculateVelocity(0.5f);
  while (mesh->getNumParticles() > 0) mesh->removeParticle(0);
  // Once emptied one by one, the mesh hands out index 0 again.
  EXPECT_EQ(mesh->addParticle(Vector3(0, 0, 0)), 0);
}

}  // namespace
