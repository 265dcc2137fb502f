// Shader variable names and custom uniform values beside the same work done
// with OpenSceneGraph's uniforms: a name-to-id lookup in a process-wide
// registry behind a mutex, and value changes that mark the uniform changed
// (ours reports through the container that monitors it).

#include <benchmark/benchmark.h>

#include <osg/Matrixf>
#include <osg/Uniform>
#include <osg/Vec4f>
#include <osg/ref_ptr>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "resources/CustomUniform.h"
#include "resources/CustomUniformContainer.h"
#include "resources/ShaderMapping.h"

namespace {

constexpr int kNames = 1024;  // names in each registry, looked up in turn
constexpr int kMatrices = 64;

const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (int i = 0; i < kNames; ++i) out.push_back("u_bench_custom_" + std::to_string(i));
    return out;
  }();
  return all;
}

std::vector<float> values(int count) {
  std::vector<float> out(count);
  for (int i = 0; i < count; ++i) out[i] = 0.25f * static_cast<float>(i % 97) - 3.0f;
  return out;
}

// ---- name lookup -------------------------------------------------------------

void BM_lookupOurs(benchmark::State& state) {
  for (const std::string& name : names()) ShaderMapping::addCustomMapping(name);
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ShaderMapping::getCustomMapping(names()[i++ % kNames]));
  }
}
BENCHMARK(BM_lookupOurs)->Name("name lookup/ours");

void BM_lookupOsg(benchmark::State& state) {
  for (const std::string& name : names()) osg::Uniform::getNameID(name);
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(osg::Uniform::getNameID(names()[i++ % kNames]));
  }
}
BENCHMARK(BM_lookupOsg)->Name("name lookup/osg");

// ---- values ------------------------------------------------------------------

// A uniform as geometry nodes and materials hold it: made by a container that
// monitors it, so every change travels through the container.
struct Held {
  CustomUniformContainer container;
  SmartPointer<CustomUniform> uniform = container.getCustomUniform("u_bench_value", true);
};

void BM_matrixOurs(benchmark::State& state) {
  static const std::vector<float> m = values(16 * kMatrices);
  Held held;
  unsigned k = 0;
  for (auto _ : state) {
    held.uniform->setValue(CustomUniform::TYPE_MATRIX4, &m[16 * (k++ % kMatrices)]);
  }
  benchmark::DoNotOptimize(held.uniform->getGeneration());
}
BENCHMARK(BM_matrixOurs)->Name("set mat4/ours");

void BM_matrixOsg(benchmark::State& state) {
  static const std::vector<float> m = values(16 * kMatrices);
  std::vector<osg::Matrixf> matrices;
  for (int k = 0; k < kMatrices; ++k) matrices.emplace_back(&m[16 * k]);
  osg::ref_ptr<osg::Uniform> uniform = new osg::Uniform(osg::Uniform::FLOAT_MAT4, "u_bench_value");
  unsigned k = 0;
  for (auto _ : state) uniform->set(matrices[k++ % kMatrices]);
  benchmark::DoNotOptimize(uniform->getModifiedCount());
}
BENCHMARK(BM_matrixOsg)->Name("set mat4/osg");

// A whole array in one call and one report; OSG sets array values element by
// element, each marking the uniform.
void BM_arrayOurs(benchmark::State& state) {
  static const std::vector<float> v = values(64);
  Held held;
  for (auto _ : state) {
    held.uniform->assignArray(CustomUniform::TYPE_VECTOR4, v.data(), 64 * sizeof(float));
  }
  benchmark::DoNotOptimize(held.uniform->getGeneration());
}
BENCHMARK(BM_arrayOurs)->Name("set vec4[16]/ours");
BENCHMARK(BM_arrayOurs)->Name("set vec4[16] in place/ours");

osg::ref_ptr<osg::Uniform> osgArray() {
  return new osg::Uniform(osg::Uniform::FLOAT_VEC4, "u_bench_array", 16);
}

void BM_elementsOsg(benchmark::State& state) {
  static const std::vector<float> v = values(64);
  std::vector<osg::Vec4f> vectors;
  for (int i = 0; i < 16; ++i) {
    vectors.emplace_back(v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]);
  }
  osg::ref_ptr<osg::Uniform> uniform = osgArray();
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) uniform->setElement(i, vectors[i]);
  }
  benchmark::DoNotOptimize(uniform->getModifiedCount());
}
BENCHMARK(BM_elementsOsg)->Name("set vec4[16]/osg");
BENCHMARK(BM_elementsOsg)->Name("set vec4[16] by element/osg");

// Both element by element: each of ours reports through the container.
void BM_elementsOurs(benchmark::State& state) {
  static const std::vector<float> v = values(64);
  Held held;
  held.uniform->reconfigure(CustomUniform::TYPE_VECTOR4, 16);
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      held.uniform->setElement(CustomUniform::TYPE_VECTOR4, i, &v[4 * i]);
    }
  }
  benchmark::DoNotOptimize(held.uniform->getGeneration());
}
BENCHMARK(BM_elementsOurs)->Name("set vec4[16] by element/ours");

// OSG's quickest way to a whole array: write its float array in place and
// mark the uniform once.
void BM_inPlaceOsg(benchmark::State& state) {
  static const std::vector<float> v = values(64);
  osg::ref_ptr<osg::Uniform> uniform = osgArray();
  for (auto _ : state) {
    osg::FloatArray& array = *uniform->getFloatArray();
    std::copy(v.begin(), v.end(), array.begin());
    uniform->dirty();
  }
  benchmark::DoNotOptimize(uniform->getModifiedCount());
}
BENCHMARK(BM_inPlaceOsg)->Name("set vec4[16] in place/osg");

}  // namespace

TAVRIN_BENCHMARK_MAIN_WITH_RATIOS("ours", "osg")
