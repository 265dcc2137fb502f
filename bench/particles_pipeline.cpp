// Particle pipeline: emit from two boxes, age, fall under gravity, sink the
// expired, at 10,000 and 100,000 live particles (lifetime 1, steps of 1/64),
// per particle and frame. Ours: a VectorDomainEmitter (BoxDomain positions
// and velocities, ConstParticleFrequency), TimeDriver, GravityParticleDriver
// and TimeSink over a ParticleMesh that sits in a scene under a render
// manager, so every count change travels up the scene as it would in an app.
// Beside it OpenSceneGraph's osgParticle (ModularEmitter with a
// ConstantRateCounter, BoxPlacer and RadialShooter; ModularProgram with an
// AccelOperator; ParticleSystemUpdater), whose processors run when a
// CullVisitor with a frame stamp traverses them; it also interpolates size,
// colour and alpha per particle. The floor: a plain loop over three arrays
// doing the same work with the same lrand48 draws.
//
// `--callgrind <ours|osg|loop> <live> <frames>` runs steady frames of one
// side in measuredFrames(), for
// valgrind --tool=callgrind --toggle-collect='*measuredFrames*'.

#include <benchmark/benchmark.h>

#include <osg/FrameStamp>
#include <osgParticle/AccelOperator>
#include <osgParticle/BoxPlacer>
#include <osgParticle/ConstantRateCounter>
#include <osgParticle/ModularEmitter>
#include <osgParticle/ModularProgram>
#include <osgParticle/ParticleSystem>
#include <osgParticle/ParticleSystemUpdater>
#include <osgParticle/RadialShooter>
#include <osgUtil/CullVisitor>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jni.h>

#include "AllocationCounter.h"
#include "BenchJava.h"
#include "RatioReporter.h"
#include "particle/BoxDomain.h"
#include "particle/ConstParticleFrequency.h"
#include "particle/GravityParticleDriver.h"
#include "particle/JavaParticleDriver.h"
#include "particle/JavaParticleFrequency.h"
#include "particle/JavaVectorDomain.h"
#include "particle/ParticleMesh.h"
#include "particle/TimeDriver.h"
#include "particle/TimeSink.h"
#include "particle/VectorDomainEmitter.h"
#include "render/graph/RenderManager.h"
#include "scene/GeometryNode.h"
#include "scene/SceneNode.h"

namespace {

// A step of 1/64 is exact in binary, so 64 steps take a lifetime of 1 exactly to 0.
constexpr float kDt = 1.0f / 64;
constexpr float kLifetime = 1;
// 200 frames span 3.125 simulated seconds, a little over three lifetimes.
constexpr int kWarmup = 200;  // past one lifetime: the live count is steady
const Vector3 kGravity(0, -9.8f, 0);
const Vector3 kBoxCentre(0, 0, 0), kBoxHalf(1, 0.5f, 1);
// Velocities are drawn from a box around (0, 6, 0), so each component lies within 1 of the centre.
const Vector3 kSpeedCentre(0, 6, 0), kSpeedHalf(1, 1, 1);

struct Ours {
  SmartPointer<SceneNode> root = new SceneNode();
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  SmartPointer<RenderManager> manager = new RenderManager();
  // The four stages are plain members that act on mesh. The constructor calls initParticles on
  // emitter, time and gravity before any frame runs.
  VectorDomainEmitter emitter;
  TimeDriver time;
  GravityParticleDriver gravity;
  TimeSink sink;

  explicit Ours(int live) {
    mesh->init(16);
    SmartPointer<GeometryNode> node = new GeometryNode();
    node->setMesh(mesh);
    root->addChild(node);
    SmartPointer<BoxDomain> positions = new BoxDomain(), velocities = new BoxDomain();
    positions->init(kBoxCentre, kBoxHalf);
    velocities->init(kSpeedCentre, kSpeedHalf);
    SmartPointer<ConstParticleFrequency> frequency = new ConstParticleFrequency();
    // The rate is per millisecond, matching Loop, whose frame multiplies kDt by 1000. For example,
    // 10,000 live gives 10 per millisecond, which is 156.25 particles per frame of 1/64 s.
    frequency->init(static_cast<float>(live) / 1000 / kLifetime);
    emitter.init(kLifetime, positions, velocities, frequency);
    gravity.init(kGravity);
    emitter.initParticles(mesh);
    time.initParticles(mesh);
    gravity.initParticles(mesh);
    // The warm-up runs inside the constructor, so the benchmark and callgrind runs start at a
    // steady count.
    for (int i = 0; i < kWarmup; ++i) frame();
  }
  // Aging precedes the sink, so a particle whose time ran out this frame is removed in the same
  // frame. The render traversal then sees the final count.
  void frame() {
    emitter.emitParticles(kDt, mesh);
    time.updateParticles(kDt, mesh);
    gravity.updateParticles(kDt, mesh);
    sink.sinkParticles(mesh);
    manager->traverse(root.get());
  }
  int live() const { return mesh->getNumParticles(); }
};

struct Osg {
  osg::ref_ptr<osgParticle::ParticleSystem> system = new osgParticle::ParticleSystem();
  osg::ref_ptr<osgParticle::ModularEmitter> emitter = new osgParticle::ModularEmitter();
  osg::ref_ptr<osgParticle::ModularProgram> program = new osgParticle::ModularProgram();
  osg::ref_ptr<osgParticle::ParticleSystemUpdater> updater =
      new osgParticle::ParticleSystemUpdater();
  osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor();
  osg::ref_ptr<osg::FrameStamp> stamp = new osg::FrameStamp();
  double t = 0;
  unsigned frameNumber = 0;

  explicit Osg(int live) {
    system->getDefaultParticleTemplate().setLifeTime(kLifetime);
    osg::ref_ptr<osgParticle::ConstantRateCounter> counter = new osgParticle::ConstantRateCounter();
    // OpenSceneGraph's counter takes particles per second, so 10,000 live over a lifetime of 1 is
    // 10,000 per second.
    counter->setNumberOfParticlesPerSecondToCreate(live / kLifetime);
    osg::ref_ptr<osgParticle::BoxPlacer> placer = new osgParticle::BoxPlacer();
    placer->setXRange(kBoxCentre.x - kBoxHalf.x, kBoxCentre.x + kBoxHalf.x);
    placer->setYRange(kBoxCentre.y - kBoxHalf.y, kBoxCentre.y + kBoxHalf.y);
    placer->setZRange(kBoxCentre.z - kBoxHalf.z, kBoxCentre.z + kBoxHalf.z);
    osg::ref_ptr<osgParticle::RadialShooter> shooter = new osgParticle::RadialShooter();
    shooter->setThetaRange(0, 0.3f);
    shooter->setInitialSpeedRange(5, 7);
    emitter->setCounter(counter.get());
    emitter->setPlacer(placer.get());
    emitter->setShooter(shooter.get());
    emitter->setParticleSystem(system.get());
    osg::ref_ptr<osgParticle::AccelOperator> accel = new osgParticle::AccelOperator();
    accel->setAcceleration(osg::Vec3(kGravity.x, kGravity.y, kGravity.z));
    program->addOperator(accel.get());
    program->setParticleSystem(system.get());
    updater->addParticleSystem(system.get());
    cull->setFrameStamp(stamp.get());
    for (int i = 0; i < kWarmup; ++i) frame();
  }
  void frame() {
    t += kDt;
    // Every frame gets a new frame number and advances both times by kDt before the three
    // processors are traversed.
    stamp->setFrameNumber(++frameNumber);
    stamp->setSimulationTime(t);
    stamp->setReferenceTime(t);
    // The emitter, program and updater are traversed in that order: emit, apply gravity, then
    // update the particle system.
    emitter->traverse(*cull);
    program->traverse(*cull);
    updater->traverse(*cull);
  }
  // Dead particles still count in numParticles, so they are subtracted to give the live count.
  int live() const { return system->numParticles() - system->numDeadParticles(); }
};

// The same work over plain arrays: what the stages cannot beat.
struct Loop {
  std::vector<float> position, velocity, timeLeft;
  int count = 0;
  // carry holds the fraction of a particle left over from earlier frames. For example, 156.25 per
  // frame emits 156 and carries 0.25, so every fourth frame emits 157.
  float carry = 0;
  float rate;

  explicit Loop(int live) : rate(static_cast<float>(live) / 1000 / kLifetime) {
    for (int i = 0; i < kWarmup; ++i) frame();
  }
  static float draw(float centre, float half) {
    const float f = static_cast<float>(lrand48()) * 4.6566595e-10f;
    const float sign = lrand48() <= 0x3FFFFFFE ? 1.0f : -1.0f;
    return centre + f * half * sign;
  }
  void frame() {
    float x = carry + kDt * 1000 * rate;
    const int n = static_cast<int>(std::floor(x));
    carry = x - static_cast<float>(n);
    // The arrays grow only when the new particles would not fit, to one and a half times the
    // needed count. The first frame at 10,000 live needs 156 and grows to 234.
    if (count + n > static_cast<int>(timeLeft.size())) {
      const size_t grown = (static_cast<size_t>(count + n)) * 3 / 2;
      position.resize(grown * 3);
      velocity.resize(grown * 3);
      timeLeft.resize(grown);
    }
    for (int i = count; i < count + n; ++i) {
      for (int c = 0; c < 3; ++c) position[3 * i + c] = draw(kBoxCentre[c], kBoxHalf[c]);
      for (int c = 0; c < 3; ++c) velocity[3 * i + c] = draw(kSpeedCentre[c], kSpeedHalf[c]);
      // Setting timeLeft to the lifetime here lets the aging loop below take one step off it in
      // the frame of emission.
      timeLeft[i] = kLifetime;
    }
    count += n;
    for (int i = 0; i < count; ++i) timeLeft[i] -= kDt;
    // The pointers are taken after any resize, because resizing can move the arrays.
    float* p = position.data();
    float* v = velocity.data();
    const float g[3] = {kGravity.x * kDt, kGravity.y * kDt, kGravity.z * kDt};
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < 3; ++c) {
        v[3 * i + c] += g[c];
        p[3 * i + c] += v[3 * i + c] * kDt;
      }
    }
    int i = 0;
    while (i < count) {
      // A particle at exactly 0 is kept. Starting at 1 and losing 1/64 per frame, it reaches 0
      // after 64 steps and is removed on the 65th.
      if (timeLeft[i] >= 0) {
        ++i;
        continue;
      }
      --count;
      // The last live particle is swapped into slot i and i does not advance, so the particle
      // moved in is checked next.
      if (i != count) {
        std::swap(timeLeft[i], timeLeft[count]);
        for (int c = 0; c < 3; ++c) {
          std::swap(p[3 * i + c], p[3 * count + c]);
          std::swap(v[3 * i + c], v[3 * count + c]);
        }
      }
    }
  }
  int live() const { return count; }
};

template <class Side, int Live>
void BM_frames(benchmark::State& s) {
  // Constructing the side runs its warm-up, which happens before the allocation count and the
  // timed loop.
  Side side(Live);
  long particleFrames = 0;
  const long before = benchalloc::count();
  for (auto _ : s) {
    side.frame();
    // The sum counts each live particle once per frame. ns_per_particle inverts that rate into
    // time per particle per frame.
    particleFrames += side.live();
  }
  const long allocations = benchalloc::count() - before;
  s.counters["live"] = side.live();
  s.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(particleFrames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The count starts after the warm-up, so construction allocations are not included.
  s.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(s.iterations());
}

BENCHMARK(BM_frames<Ours, 10000>)->Name("pipeline 10000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frames<Osg, 10000>)->Name("pipeline 10000/osgParticle")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frames<Loop, 10000>)->Name("pipeline 10000/loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frames<Ours, 100000>)->Name("pipeline 100000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frames<Osg, 100000>)
    ->Name("pipeline 100000/osgParticle")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frames<Loop, 100000>)->Name("pipeline 100000/loop")->Unit(benchmark::kMicrosecond);

// Allocations over 1,000 steady frames of the native stages.
void BM_steady_allocations(benchmark::State& s) {
  Ours ours(10000);
  long allocations = 0;
  for (auto _ : s) {
    const long before = benchalloc::count();
    for (int i = 0; i < 1000; ++i) ours.frame();
    // Each iteration overwrites the count. With Iterations(1), the reported figure is a single run
    // of 1,000 frames.
    allocations = benchalloc::count() - before;
  }
  s.counters["allocs_per_1000_frames"] = static_cast<double>(allocations);
}
BENCHMARK(BM_steady_allocations)->Name("steady 1000 frames/ours")->Iterations(1);

jobject newJava(JNIEnv* env, const char* path, const char* signature, ...) {
  jclass cls = env->FindClass(path);
  // A missing class or constructor makes the function return nullptr. Only the class's local
  // reference is deleted; the returned object remains a local reference.
  jmethodID constructor = cls ? env->GetMethodID(cls, "<init>", signature) : nullptr;
  va_list arguments;
  va_start(arguments, signature);
  jobject object = constructor ? env->NewObjectV(cls, constructor, arguments) : nullptr;
  va_end(arguments);
  if (cls) env->DeleteLocalRef(cls);
  return object;
}

// The same pipeline with a Java frequency, two Java domains and the Java
// gravity driver: native allocations over 1,000 steady frames.
void BM_java_allocations(benchmark::State& s) {
  JNIEnv* env = benchjava::start();
  // Each object is created only if the previous step succeeded, so a null gravity stands for any
  // failure in the chain.
  jobject fixed =
      env ? newJava(env, "com/brindlewaxen/tavrin/bench/ParticleBench$Fixed", "()V") : nullptr;
  jobject flat =
      fixed ? newJava(env, "com/brindlewaxen/tavrin/bench/ParticleBench$Flat", "()V") : nullptr;
  jobject gravity = flat ? newJava(env, "com/brindlewaxen/tavrin/bench/ParticleBench$JavaGravity",
                                   "(FFF)V", 0.0, -9.8, 0.0)
                         : nullptr;
  if (gravity == nullptr) {
    s.SkipWithError("no VM or no bench jar");
    // The state loop still runs after SkipWithError; once the error is set it performs no
    // iterations.
    for (auto _ : s) {
    }
    return;
  }
  jclass fixedClass = env->GetObjectClass(fixed);
  // The Java frequency object's mCount field is set to 156 before it is wrapped as a particle
  // frequency.
  env->SetIntField(fixed, env->GetFieldID(fixedClass, "mCount", "I"), 156);
  env->DeleteLocalRef(fixedClass);
  SmartPointer<ParticleMesh> mesh = new ParticleMesh();
  mesh->init(16);
  // A single Java domain object serves as both the position domain and the velocity domain.
  SmartPointer<VectorDomain> domain = JavaVectorDomain::toVectorDomain(flat);
  VectorDomainEmitter emitter;
  emitter.init(kLifetime, domain, domain, JavaParticleFrequency::toParticleFrequency(fixed));
  SmartPointer<ParticleDriver> driver = JavaParticleDriver::toParticleDriver(gravity);
  TimeDriver time;
  TimeSink sink;
  emitter.initParticles(mesh);
  time.initParticles(mesh);
  driver->initParticles(mesh);
  // This frame matches Ours::frame but has no scene or render manager traversal, so only the
  // stages' own allocations are counted.
  auto frame = [&] {
    emitter.emitParticles(kDt, mesh);
    time.updateParticles(kDt, mesh);
    driver->updateParticles(kDt, mesh);
    sink.sinkParticles(mesh);
  };
  for (int i = 0; i < kWarmup; ++i) frame();
  long allocations = 0;
  for (auto _ : s) {
    const long before = benchalloc::count();
    for (int i = 0; i < 1000; ++i) frame();
    allocations = benchalloc::count() - before;
  }
  s.counters["allocs_per_1000_frames"] = static_cast<double>(allocations);
  s.counters["live"] = mesh->getNumParticles();
}
BENCHMARK(BM_java_allocations)->Name("steady 1000 frames/java stages")->Iterations(1);

}  // namespace

// Only the steady frames are counted under callgrind, not the warm-up.
template <class Side>
__attribute__((noinline)) void measuredFrames(Side& side, int frames) {
  // Only the frames in this loop run inside measuredFrames. The warm-up in the side's constructor
  // happens in callgrindRun, outside the toggled function.
  for (int i = 0; i < frames; ++i) side.frame();
}

template <class Side>
void callgrindRun(const char* who, int live, int frames) {
  // Constructing the side runs its 200 warm-up frames before the measured ones.
  Side side(live);
  measuredFrames(side, frames);
  std::printf("%s: %d frames at %d live\n", who, frames, side.live());
}

int main(int argc, char** argv) {
  // The callgrind mode needs exactly four arguments after the program name. atoi returns 0 for
  // non-numeric text, and an unknown side name runs nothing and still returns 0.
  if (argc == 5 && std::strcmp(argv[1], "--callgrind") == 0) {
    const std::string who = argv[2];
    const int live = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    if (who == "ours") callgrindRun<Ours>("ours", live, frames);
    if (who == "osg") callgrindRun<Osg>("osgParticle", live, frames);
    if (who == "loop") callgrindRun<Loop>("loop", live, frames);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The three labels match the suffixes after the slash in the pipeline case names.
  RatioReporter reporter({"ours", "osgParticle", "loop"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
