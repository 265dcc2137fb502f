/*
 * Tests the particle stages one by one, then as a chain on a shared ParticleMesh.
 * ConstParticleFrequency turns time steps into whole particle counts and carries the fraction, and
 * BoxDomain samples points and tests them. TimeSink removes expired particles,
 * GravityParticleDriver and TimeDriver step per-particle data, and VectorDomainEmitter adds
 * particles. Each stage's initParticles adds the blocks it needs, and the update calls answer
 * false when a block, the mesh or a usable step is missing. The pipeline test runs emit, age, fall
 * and sink each frame and checks that the live count settles.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "particle/BoxDomain.h"
#include "particle/ConstParticleFrequency.h"
#include "particle/GravityParticleDriver.h"
#include "particle/ParticleMesh.h"
#include "particle/TimeDriver.h"
#include "particle/TimeSink.h"
#include "particle/VectorDomainEmitter.h"

namespace {

float* floats(NativeBuffer* block) {
  float* f = static_cast<float*>(block->lockPtr());
  block->unlockPtr();  // native memory stays put
  return f;
}

// Counts the changes a mesh reports.
class CountingSink : public ChangeSink {
 public:
  int mChanges = 0;

 protected:
  void onNotifySourceChange(ChangeSource*, unsigned) override { ++mChanges; }
};

// Repeats one step size n times on the same frequency, so the carried fractions show in the
// sequence.
std::vector<int> counts(ConstParticleFrequency& f, float dt, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(f.getNumParticles(dt));
  return out;
}

}  // namespace

TEST(ConstParticleFrequency, CarriesFractionsClampsAndSkipsBadSteps) {
  ConstParticleFrequency half;
  half.init(0.5f);
  // Counts follow 1000 × rate × dt with the fraction carried: 0.5 per step here gives 0, 1, 0, 1.
  EXPECT_EQ(counts(half, 0.001f, 4), (std::vector<int>{0, 1, 0, 1}));

  ConstParticleFrequency one;
  // The default gives 1.6 per step: 1 with 0.6 carried, then 2.2, which gives 2 and carries 0.2.
  EXPECT_EQ(counts(one, 0.0016f, 2), (std::vector<int>{1, 2}));

  ConstParticleFrequency frame;
  std::vector<int> eight = counts(frame, 0.015625f, 8);
  // At 15.625 per step the sums with carry are 15.625, 16.25, 15.875, 16.5, 16.125, 15.75, 16.375
  // and 16.0. The carry ends at exactly 0 after eight steps, with 125 in all.
  EXPECT_EQ(eight, (std::vector<int>{15, 16, 15, 16, 16, 15, 16, 16}));
  int sum = 0;
  for (int n : eight) sum += n;
  EXPECT_EQ(sum, 125);
  EXPECT_EQ(frame.getCarry(), 0.0f);

  // Steps that are no number give nothing and keep the carry.
  frame.getNumParticles(0.015625f);
  const float carry = frame.getCarry();
  EXPECT_EQ(frame.getNumParticles(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(frame.getNumParticles(std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(frame.getNumParticles(-std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(frame.getCarry(), carry);

  // Past the int range: clamped, carry 0 (UBSan watches the conversion).
  EXPECT_EQ(frame.getNumParticles(1e30f), INT_MAX);
  EXPECT_EQ(frame.getCarry(), 0.0f);
  EXPECT_EQ(frame.getNumParticles(-1e30f), INT_MIN);
  EXPECT_EQ(frame.getCarry(), 0.0f);
}

TEST(BoxDomain, DrawsFloatThenSignPerComponentAndStaysInTheBox) {
  BoxDomain box;
  const Vector3 c(1, 2, 3), h(2, 4, 8);
  box.init(c, h);
  // Seeding drand48 makes the six values reproducible. genVectors takes the output, components per
  // vector and vector count, and each value lies within centre ± half size; for example, z 7.52 is
  // inside 3 ± 8.
  srand48(1);
  float v[6];
  box.genVectors(v, 3, 2);
  const float expected[6] = {1.0832615f,  5.3393021f, 7.5239606f,
                             0.62481725f, 5.0020189f, 0.19029903f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6) << i;

  // The random floats reach about 1.00001, so a sample may pass a face by 1e-5 h.
  std::vector<float> many(3 * 1000000);
  box.genVectors(many.data(), 3, 1000000);
  float worst[3] = {};
  for (size_t i = 0; i < many.size(); ++i) {
    // The distance from the centre is measured in half sizes, so 1 is a face.
    float d = std::fabs(many[i] - c[i % 3]) / h[i % 3];
    if (d > worst[i % 3]) worst[i % 3] = d;
  }
  for (float w : worst) {
    EXPECT_LE(w, 1.00002f);
    EXPECT_GT(w, 0.999f) << "the samples span the box";
  }

  // Components past the third are left alone; two components fill two.
  float wide[5] = {9, 9, 9, 9, 9};
  box.genVectors(wide, 5, 1);
  EXPECT_EQ(wide[3], 9);
  EXPECT_EQ(wide[4], 9);
  float flat[3] = {9, 9, 9};
  box.genVectors(flat, 2, 1);
  EXPECT_EQ(flat[2], 9);
}

TEST(BoxDomain, IsInsideIsStrictAndTheFallRuleNeedsASecondComponent) {
  BoxDomain box;
  box.init(Vector3(0, 0, 0), Vector3(1, 1, 1));
  const float in[3] = {0.5f, 0.5f, 0.5f};
  const float face[3] = {1, 0, 0};
  const float fallen[3] = {5, -11, 5};
  const float one[1] = {0.5f};
  const float farOne[2] = {5, -20};
  EXPECT_TRUE(box.isInside(in, 3));
  // (1,0,0) lies on the face and counts as outside.
  EXPECT_FALSE(box.isInside(face, 3));
  // Both fallen points are outside in x, yet they count as inside once a second component, y -11
  // or -20, is read; with a count of 1, the point 5 alone is outside.
  EXPECT_TRUE(box.isInside(fallen, 3));
  EXPECT_TRUE(box.isInside(fallen, 2));
  EXPECT_TRUE(box.isInside(one, 1));
  EXPECT_FALSE(box.isInside(farOne, 1)) << "no second component to read";
  EXPECT_TRUE(box.isInside(farOne, 2));
}

TEST(TimeSink, RemovesBelowZeroAndNaNBySwappingInTheLast) {
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(8);
  TimeDriver().initParticles(mesh);
  mesh->addParticles(5);
  // Position x holds each particle's starting index, so the final order can be traced.
  const float times[5] = {-1, 5, -2, 7, -3};
  for (int i = 0; i < 5; ++i) {
    floats(mesh->getPositionData())[3 * i] = static_cast<float>(i);
    floats(mesh->getParticleData(ParticleMesh::TIME_LEFT))[i] = times[i];
  }
  TimeSink sink;
  CountingSink changes;
  mesh->addSink(&changes);
  // Index 0 (-1) takes in 4 (-3), which is removed in turn as 3 (7) swaps in; then index 2 (-2) is
  // the last live one. That leaves live order 3, 1, with 2, 4, 0 left behind in that order.
  EXPECT_TRUE(sink.sinkParticles(mesh));
  EXPECT_EQ(changes.mChanges, 1) << "three removals, one change of the draw range";
  mesh->removeSink(&changes);
  ASSERT_EQ(mesh->getNumParticles(), 2);
  EXPECT_EQ(mesh->getDrawCount(), 2);
  const float* x = floats(mesh->getPositionData());
  EXPECT_EQ(x[0], 3);
  EXPECT_EQ(x[3], 1);
  EXPECT_EQ(x[6], 2);
  EXPECT_EQ(x[9], 4);
  EXPECT_EQ(x[12], 0);

  // NaN goes (it would live for ever), exactly 0 stays for this step.
  float* t = floats(mesh->getParticleData(ParticleMesh::TIME_LEFT));
  t[0] = std::numeric_limits<float>::quiet_NaN();
  t[1] = 0;
  // NaN at index 0 is removed, and particle 1, with time 0, swaps in and stays.
  EXPECT_TRUE(sink.sinkParticles(mesh));
  ASSERT_EQ(mesh->getNumParticles(), 1);
  EXPECT_EQ(floats(mesh->getPositionData())[0], 1);

  SmartPointer<ParticleMesh> bare = new ParticleMesh();
  bare->init(4);
  bare->addParticles(2);
  EXPECT_FALSE(sink.sinkParticles(bare)) << "no time-left data";
  EXPECT_EQ(bare->getNumParticles(), 2);
  EXPECT_FALSE(sink.sinkParticles(nullptr));
}

TEST(Drivers, GravityIsSemiImplicitAndBothDriversSkipMissingDataAndBadSteps) {
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(4);
  GravityParticleDriver gravity;
  gravity.init(Vector3(0, -8, 0));
  mesh->addParticles(1);
  // Sets y explicitly so the trace starts from 0.
  floats(mesh->getPositionData())[1] = 0;
  EXPECT_FALSE(gravity.updateParticles(0.25f, mesh)) << "no velocity data yet";
  gravity.initParticles(mesh);
  // Gravity adds velocity as CPU data, in the same block kind as positions, not as an attribute.
  EXPECT_FALSE(mesh->isAttribute(ParticleMesh::VELOCITY));
  EXPECT_EQ(mesh->getParticleData(ParticleMesh::VELOCITY)->getKind(),
            mesh->getPositionData()->getKind());
  VertexBuffer* slot0 = mesh->getVertexData(0);
  const float velocity[] = {-2, -4, -6}, position[] = {-0.5f, -1.5f, -3.0f};
  for (int step = 0; step < 3; ++step) {
    slot0->setInGpuMem(VertexBuffer::GPU_ISSUED);
    // With g.y -8 and dt 0.25, v.y goes -2, -4, -6, and y adds each new v × 0.25 for -0.5, -1.5,
    // -3.0. Slot 0 is set to GPU_ISSUED first, so the pending state shows the step marked
    // positions dirty.
    EXPECT_TRUE(gravity.updateParticles(0.25f, mesh));
    EXPECT_EQ(floats(mesh->getParticleData(ParticleMesh::VELOCITY))[1], velocity[step]);
    EXPECT_EQ(floats(mesh->getPositionData())[1], position[step]);
    EXPECT_EQ(slot0->getInGpuMem(), VertexBuffer::GPU_PENDING) << "positions dirty";
  }
  for (float dt :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(gravity.updateParticles(dt, mesh));
    EXPECT_EQ(floats(mesh->getPositionData())[1], -3.0f);
  }

  TimeDriver time;
  EXPECT_FALSE(time.updateParticles(0.5f, mesh)) << "no time-left data yet";
  time.initParticles(mesh);
  floats(mesh->getParticleData(ParticleMesh::TIME_LEFT))[0] = 1;
  // Time left becomes 1 - 0.25 = 0.75, and the NaN step changes nothing.
  EXPECT_TRUE(time.updateParticles(0.25f, mesh));
  EXPECT_FALSE(time.updateParticles(std::numeric_limits<float>::quiet_NaN(), mesh));
  EXPECT_EQ(floats(mesh->getParticleData(ParticleMesh::TIME_LEFT))[0], 0.75f);
  EXPECT_FALSE(time.updateParticles(0.25f, nullptr));
}

TEST(VectorDomainEmitter, ZeroesBlocksWithoutADomainAndNeedsAFrequency) {
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(4);
  mesh->addParticleData(ParticleMesh::VELOCITY, false);
  SmartPointer<VectorDomainEmitter> emitter = new VectorDomainEmitter();
  emitter->initParticles(mesh);
  // Without a frequency the emit succeeds and adds nothing.
  EXPECT_TRUE(emitter->emitParticles(1.0f, mesh));
  EXPECT_EQ(mesh->getNumParticles(), 0) << "no frequency, no particles";

  // A dead particle's values must not carry into a new one.
  mesh->addParticles(2);
  for (int i = 0; i < 6; ++i) {
    floats(mesh->getPositionData())[i] = 7;
    floats(mesh->getParticleData(ParticleMesh::VELOCITY))[i] = 7;
  }
  // Both are removed, and their 7s stay in the blocks whose records the emitter reuses.
  mesh->removeParticle(1);
  mesh->removeParticle(0);
  SmartPointer<ConstParticleFrequency> two = new ConstParticleFrequency();
  two->init(2.0f);
  // With life 3 and no domains, new positions and velocities are zeroed; frequency 2 gives 2 ×
  // 1000 × 0.001 = 2 particles.
  emitter->init(3.0f, nullptr, nullptr, two);
  EXPECT_TRUE(emitter->emitParticles(0.001f, mesh));
  ASSERT_EQ(mesh->getNumParticles(), 2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(floats(mesh->getPositionData())[i], 0);
    EXPECT_EQ(floats(mesh->getParticleData(ParticleMesh::VELOCITY))[i], 0);
  }
  EXPECT_EQ(floats(mesh->getParticleData(ParticleMesh::TIME_LEFT))[1], 3.0f);

  // A count the mesh cannot hold ends the step.
  EXPECT_FALSE(emitter->emitParticles(1e30f, mesh));
  EXPECT_EQ(mesh->getNumParticles(), 2);
}

TEST(Pipeline, EmitAgeFallAndSinkGrowThenHoldSteady) {
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(16);
  SmartPointer<BoxDomain> positions = new BoxDomain(), velocities = new BoxDomain();
  positions->init(Vector3(0, 0, 0), Vector3(1, 1, 1));
  velocities->init(Vector3(0, 5, 0), Vector3(1, 1, 1));
  SmartPointer<ConstParticleFrequency> frequency = new ConstParticleFrequency();
  frequency->init(1.0f);
  VectorDomainEmitter emitter;
  emitter.init(0.0625f, positions, velocities, frequency);
  TimeDriver time;
  GravityParticleDriver gravity;
  gravity.init(Vector3(0, -9.8f, 0));
  TimeSink sink;
  emitter.initParticles(mesh);
  time.initParticles(mesh);
  gravity.initParticles(mesh);
  std::vector<int> live, capacity;
  // The order is emit, then age, so new particles lose a step at once, then gravity, then sink,
  // which sees the updated times.
  for (int frame = 1; frame <= 8; ++frame) {
    EXPECT_TRUE(emitter.emitParticles(0.015625f, mesh));
    EXPECT_TRUE(time.updateParticles(0.015625f, mesh));
    EXPECT_TRUE(gravity.updateParticles(0.015625f, mesh));
    EXPECT_TRUE(sink.sinkParticles(mesh));
    live.push_back(mesh->getNumParticles());
    capacity.push_back(mesh->getNumAllocatedParticles());
  }
  // Frequency 1 emits 15.625 per 1/64 step (15, 16, 15, 16, 16, 15, 16, 16), and life 0.0625 lasts
  // four steps. Frame 5 drops frame 1's 15 and adds 16 for 63, frame 6 drops 16 and adds 15 for
  // 62, and so on.
  EXPECT_EQ(live, (std::vector<int>{15, 31, 46, 62, 63, 62, 63, 63}));
  // Capacity grows when 31 exceed 16 and again when 62 exceed 48, then holds at 96.
  EXPECT_EQ(capacity, (std::vector<int>{16, 48, 48, 96, 96, 96, 96, 96}));
}
