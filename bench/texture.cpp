// A 1024 x 1024 RGBA upload through the texture loader, beside one direct
// glTexImage2D of the same bytes on the same texture: from a Java byte array
// and from a direct buffer, each through a Java TextureData's callback (the
// road of every Java texture), and from native memory through native data.
//
// The Java VM runs without -Xcheck:jni, whose guarded copies of pinned arrays
// would time the checker instead of the upload. Every iteration ends with
// glFinish, on both sides, so no upload is left queued in the driver.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HeadlessGL.h"
#include "RatioReporter.h"
#include "platform/GLFunctions.h"
#include "render/gles20/GLES20State.h"
#include "render/gles20/TextureLoaderContext.h"
#include "resources/JavaTextureData.h"
#include "resources/TextureData.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

constexpr int kSide = 1024;
constexpr int kBytes = kSide * kSide * 4;

class NativeData : public TextureData {
 public:
  explicit NativeData(const std::vector<unsigned char>& bytes) : mBytes(bytes) {}
  const JAccess* getClassAccess() const override { return nullptr; }
  jobject getJavaImplLocal() const override { return nullptr; }
  void loadTextureData(TextureLoader& loader) override {
    loader.loadData(0, 0, mBytes.data(), static_cast<int64_t>(mBytes.size()));
  }

 private:
  const std::vector<unsigned char>& mBytes;
};

struct Setup {
  tavrintest::HeadlessGL gl{64, 64};
  JNIEnv* env = nullptr;
  std::vector<unsigned char> bytes;
  GLuint name = 0;
  GLES20State state;
  SmartPointer<TextureLoaderContext> context = new TextureLoaderContext();
  SmartPointer<JavaTextureData> fromArray = new JavaTextureData();
  SmartPointer<JavaTextureData> fromBuffer = new JavaTextureData();
  std::string error;

  Setup() : bytes(kBytes) {
    for (int i = 0; i < kBytes; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    if (!gl.ok()) {
      error = "no headless GL context: " + gl.error();
      return;
    }
    gl::system().glGenTextures(1, &name);
  }

  // The VM only for the Java cases, so the native ones run under callgrind.
  bool startJava() {
    if (env != nullptr) return true;
    std::string classPath = std::string("-Djava.class.path=") + TAVRIN_BENCH_CLASSPATH;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xmx512m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    JavaVM* vm = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK ||
        JNI_OnLoad(vm, nullptr) != JNI_VERSION_1_4) {
      error = "no Java VM";
      return false;
    }
    jclass cls = env->FindClass("com/brindlewaxen/tavrin/testing/ArrayTextureData");
    jmethodID make = cls ? env->GetMethodID(cls, "<init>", "([BZ)V") : nullptr;
    jbyteArray array = make ? env->NewByteArray(kBytes) : nullptr;
    if (array == nullptr) {
      error = "no ArrayTextureData";
      return false;
    }
    env->SetByteArrayRegion(array, 0, kBytes, reinterpret_cast<const jbyte*>(bytes.data()));
    for (bool direct : {false, true}) {
      // Held for the whole run: the data keeps only a weak link.
      jobject java = env->NewGlobalRef(env->NewObject(cls, make, array, direct));
      (direct ? fromBuffer : fromArray)->set(java);
    }
    return true;
  }

  void load(TextureData& data) {
    context->loadTexture(data, &state, static_cast<int>(name), GL_TEXTURE_2D, GL_RGBA, kSide, kSide,
                         GL_UNSIGNED_BYTE, false);
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

// The upload GL reads back as the bytes given, checked once per case.
bool uploaded(Setup& s) {
  const GLFunctions& g = gl::system();
  GLuint framebuffer = 0;
  g.glGenFramebuffers(1, &framebuffer);
  g.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.name, 0);
  std::vector<unsigned char> back(kBytes);
  g.glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
  g.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.glDeleteFramebuffers(1, &framebuffer);
  g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.bytes.data());
  return back == s.bytes && g.glGetError() == GL_NO_ERROR;
}

// Uploads made per case over the whole run, trial runs included: what divides
// a callgrind count (tools: --toggle-collect on the case's upload function).
std::map<std::string, long> sUploads;

void run(benchmark::State& state, const char* kind, const std::function<void(Setup&)>& upload,
         bool java = false) {
  Setup& s = setup();
  if (s.error.empty() && java) s.startJava();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  long& uploads = sUploads[kind];
  upload(s);
  gl::system().glFinish();
  ++uploads;
  if (!uploaded(s)) {
    state.SkipWithError("the upload does not read back");
    return;
  }
  for (auto _ : state) {
    upload(s);
    gl::system().glFinish();
  }
  uploads += static_cast<long>(state.iterations());
  if ((s.env != nullptr && s.env->ExceptionCheck()) || !uploaded(s)) {
    state.SkipWithError("the last upload does not read back");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kBytes});
}

void direct(Setup& s) {
  const GLFunctions& g = gl::system();
  g.glBindTexture(GL_TEXTURE_2D, s.name);
  g.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 s.bytes.data());
  // The loader's cache must not believe a binding this side changed.
  s.state.clear();
}

void BM_Direct(benchmark::State& state) {
  run(state, "direct", direct);
}

void BM_JavaArray(benchmark::State& state) {
  run(
      state, "javaArray", [](Setup& s) { s.load(*s.fromArray); }, true);
}

void BM_JavaBuffer(benchmark::State& state) {
  run(
      state, "directBuffer", [](Setup& s) { s.load(*s.fromBuffer); }, true);
}

void native(Setup& s) {
  NativeData data(s.bytes);
  data.addRef();  // on the stack
  s.load(data);
}

void BM_Native(benchmark::State& state) {
  run(state, "native", native);
}

// Each case: ours and the direct call, one after the other.
BENCHMARK(BM_JavaArray)->Name("upload1024_javaArray/loader")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Direct)->Name("upload1024_javaArray/glTexImage2D")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JavaBuffer)->Name("upload1024_directBuffer/loader")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Direct)->Name("upload1024_directBuffer/glTexImage2D")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Native)->Name("upload1024_native/loader")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Direct)->Name("upload1024_native/glTexImage2D")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({"loader", "glTexImage2D"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nuploads per case (for instruction counts per upload):\n");
  for (const auto& [name, count] : sUploads) std::printf("  %-40s %ld\n", name.c_str(), count);
  return 0;
}
