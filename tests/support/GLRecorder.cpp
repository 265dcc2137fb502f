/*
 * Builds a GL entry-point table in which every function listed by TAVRIN_GL_FUNCTIONS is wrapped.
 * Each wrapper records its name and arguments into the active GLRecorder, then forwards the call
 * to gl::system(). The recorder's constructor makes itself active and installs this table. Its
 * destructor puts the previous table back and clears the active pointer, so calls made with no
 * recorder alive go straight through unrecorded.
 */
#include "GLRecorder.h"

#include <cstring>
#include <sstream>
#include <type_traits>

namespace tavrintest {

GLRecorder* GLRecorder::sActive = nullptr;

namespace {

template <class T>
void note(GLRecorder* recorder, T value) {
  // Arithmetic arguments are stored as doubles; anything else, such as a pointer, is stored as
  // 0.0, so each call records one value per parameter.
  if constexpr (std::is_arithmetic_v<T>) {
    recorder->arg(static_cast<double>(value));
  } else {
    recorder->arg(0.0);
  }
}

template <class... A>
void record(const char* name, A... values) {
  if (GLRecorder* recorder = GLRecorder::active()) {
    recorder->begin(name);
    (note(recorder, values), ...);
  }
}

// Each wrapper notes its name and numeric arguments, then calls the system table.
struct RecordName {
  const char* mName;
  explicit RecordName(const char* name) : mName(name) {}
  template <class... A>
  void values(A... a) {
    record(mName, a...);
  }
};

// The name token is stringised for the record and also picks the same-named member of the system
// table.
#define TAVRIN_GL_RECORD(ret, name, params, args) \
  ret GL_APIENTRY record_##name params {          \
    RecordName scope(#name);                      \
    scope.values args;                            \
    return gl::system().name args;                \
  }

TAVRIN_GL_FUNCTIONS(TAVRIN_GL_RECORD)
#undef TAVRIN_GL_RECORD

const GLFunctions kRecording = {
#define TAVRIN_GL_ENTRY(ret, name, params, args) record_##name,
    TAVRIN_GL_FUNCTIONS(TAVRIN_GL_ENTRY)
#undef TAVRIN_GL_ENTRY
};

}  // namespace

GLRecorder::GLRecorder() {
  sActive = this;
  mPrevious = gl::install(&kRecording);
}

GLRecorder::~GLRecorder() {
  gl::install(mPrevious);
  sActive = nullptr;
}

size_t GLRecorder::count(const char* name) const {
  size_t n = 0;
  // Compares string contents, not pointers, since call.name is a std::string.
  for (const Call& call : mCalls) n += call.name == name;
  return n;
}

std::string GLRecorder::describe() const {
  std::ostringstream out;
  for (const Call& call : mCalls) {
    out << call.name << '(';
    for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
    out << ") ";
  }
  return out.str();
}

}  // namespace tavrintest
