// The executor's shader program work: compile, link, read back, binaries.
#include <vector>

#include "render/gles20/GLES20Op.h"
#include "resources/ShaderMapping.h"

namespace {

// Compile and link logs are read and dropped.
constexpr int kLogSize = 512;

// Sends the four bytes of an int as one part; the index is the part the result stores it under.
void writeInt(GLES20AsyncResult& result, int index, int value) {
  result.writeResult(index, reinterpret_cast<const char*>(&value), 4);
}

}  // namespace

// 0 when no shader object can be made or compilation fails; a failed shader is deleted first.
GLuint GLES20Op::loadShader(GLenum type, const std::string& source) {
  const GLFunctions& gl = gl::api();
  GLuint shader = gl.glCreateShader(type);
  if (shader == 0) return 0;
  const GLchar* text = source.c_str();
  const GLint length = static_cast<GLint>(source.size());
  gl.glShaderSource(shader, 1, &text, &length);
  gl.glCompileShader(shader);
  GLint status = GL_FALSE;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) {
    char log[kLogSize];
    gl.glGetShaderInfoLog(shader, kLogSize, nullptr, log);
    gl.glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns the program whatever its link status; createShaderProgram checks it. Deleting the
// shaders after linking only flags them while they stay attached, a GL rule, so the program keeps
// working.
GLuint GLES20Op::linkSources(const CreateShaderProgram& record) {
  const GLFunctions& gl = gl::api();
  GLuint vertex = loadShader(GL_VERTEX_SHADER, record.mVertexSource);
  if (vertex == 0) return 0;
  GLuint fragment = loadShader(GL_FRAGMENT_SHADER, record.mFragmentSource);
  if (fragment == 0) {
    gl.glDeleteShader(vertex);
    return 0;
  }
  GLuint program = gl.glCreateProgram();
  if (program != 0) {
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glLinkProgram(program);
  }
  gl.glDeleteShader(vertex);
  gl.glDeleteShader(fragment);
  return program;
}

GLuint GLES20Op::linkBinary(const CreateShaderProgram& record) {
  // 0 with no binary or with the workaround set, so the caller falls back to the sources.
  if (!record.mBinary || mState.mWorkarounds.mNoProgramBinary) return 0;
  const GLFunctions& gl = gl::api();
  GLuint program = gl.glCreateProgram();
  if (program == 0) return 0;
  gl.glProgramBinaryOES(program, static_cast<GLenum>(record.mBinaryFormat),
                        record.mBinary->getPtr(), record.mBinary->getSize());
  // A rejected binary sets GL_INVALID_ENUM or a failed link; neither may
  // linger for the next reader of glGetError.
  gl.glGetError();
  GLint status = GL_FALSE;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
  // Only a linked program leaves; a failed one is deleted here.
  if (status == GL_TRUE) return program;
  gl.glDeleteProgram(program);
  return 0;
}

void GLES20Op::createShaderProgram(const CreateShaderProgram& record) {
  if (record.mHandle == 0) return;
  const GLFunctions& gl = gl::api();
  // A binary that no longer links (another driver, say) falls back to the sources.
  GLuint program = linkBinary(record);
  // Example: a binary from another driver fails, and with mHasSources the sources are compiled
  // instead; without sources the call returns with nothing mapped.
  if (program == 0 && record.mHasSources) program = linkSources(record);
  if (program == 0) return;
  GLint status = GL_FALSE;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
  // On a failed link nothing is mapped or stored: a LOST handle stays LOST, so
  // lookupOrRecreateHandle answers 0 and tries again on the next lookup. The cache forgets the
  // name so it holds no deleted program.
  if (status != GL_TRUE) {
    char log[kLogSize];
    gl.glGetProgramInfoLog(program, kLogSize, nullptr, log);
    mState.forgetProgram(program);
    gl.glDeleteProgram(program);
    return;
  }
  mapHandle(record.mHandle, program, HANDLE_SHADER_PROGRAM);
  // The record keeps the binary, so a re-creation tries it first again.
  mProgramRecords[record.mHandle] = record;
  readShaderProgram(program);
}

void GLES20Op::readShaderProgram(GLuint program) {
  const GLFunctions& gl = gl::api();
  ShaderProgramData data;
  GLint count = 0, maxLength = 0;
  gl.glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
  gl.glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
  // Sized from the longest name plus one, at least two bytes, so the terminator written below
  // fits.
  std::vector<char> name(static_cast<size_t>(maxLength > 0 ? maxLength : 1) + 1);
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    gl.glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                         &length, &size, &type, name.data());
    name[static_cast<size_t>(length)] = '\0';
    // Attribute names map as they are; uniform names below are normalised first and reuse a known
    // mapping before adding one.
    const int mapping = ShaderMapping::addCustomMapping(name.data());
    const int location = gl.glGetAttribLocation(program, name.data());
    data.mAttributes.push_back({location, mapping, type});
    data.mAttributeLocations[mapping] = location;
  }
  count = maxLength = 0;
  gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  name.assign(static_cast<size_t>(maxLength > 0 ? maxLength : 1) + 1, '\0');
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    gl.glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                          &length, &size, &type, name.data());
    name[static_cast<size_t>(length)] = '\0';
    const std::string normalised = parseCustomShaderName(name.data());
    int mapping = ShaderMapping::getMapping(normalised);
    if (mapping == 0) mapping = ShaderMapping::addCustomMapping(normalised);
    const int location = gl.glGetUniformLocation(program, name.data());
    // mUniforms, mUniformIndices and mLoaders grow together, so index i matches in all three.
    data.mUniformIndices[mapping] = static_cast<int>(data.mUniforms.size());
    data.mUniforms.push_back({location, mapping, type, size});
    data.mLoaders.push_back(readUniformData(location, mapping, type, size, name.data()));
  }
  // Replaces any data held for the same program name.
  mProgramData[program] = std::move(data);
}

// Valid until the entry goes in deleteShaderProgram, initSurface or forgetHandles.
const GLES20Op::ShaderProgramData* GLES20Op::getProgramData(GLuint program) const {
  auto it = mProgramData.find(program);
  return it != mProgramData.end() ? &it->second : nullptr;
}

void GLES20Op::deleteShaderProgram(int handle) {
  GLuint name = lookupHandle(handle, HANDLE_SHADER_PROGRAM);
  if (name != 0 && name != LOST) {
    mState.forgetProgram(name);
    mProgramData.erase(name);
    gl::api().glDeleteProgram(name);
  }
  // Reset by handle so the next draw does not use mLastProgramData, which pointed at the entry
  // just erased.
  if (mLastProgram == handle) {
    mLastProgram = -1;
    mLastProgramData = nullptr;
  }
  removeHandle(handle, HANDLE_SHADER_PROGRAM);
}

// Part 0 is the length, part 1 the GL error. A lost program is re-created first; without one, or
// with the workaround, 0 and GL_NO_ERROR are written.
void GLES20Op::readProgramBinaryLength(const ReadProgramBinaryLength& record) {
  if (!record.mResult) return;
  const GLFunctions& gl = gl::api();
  GLuint program = lookupOrRecreateHandle(record.mHandle, HANDLE_SHADER_PROGRAM);
  // GL leaves the length untouched on error.
  GLint length = 0;
  GLenum error = GL_NO_ERROR;
  if (program != 0 && !mState.mWorkarounds.mNoProgramBinary) {
    gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    error = gl.glGetError();
  }
  writeInt(*record.mResult, 0, length);
  writeInt(*record.mResult, 1, static_cast<int>(error));
}

// Part 0 gets the bytes, part 1 the format, part 2 the error.
void GLES20Op::readProgramBinary(const ReadProgramBinary& record) {
  if (!record.mResult) return;
  const GLFunctions& gl = gl::api();
  GLuint program = lookupOrRecreateHandle(record.mHandle, HANDLE_SHADER_PROGRAM);
  GLint length = 0;
  GLenum error = GL_NO_ERROR;
  Buffer bytes;
  GLsizei written = 0;
  GLenum format = 0;
  if (program != 0 && !mState.mWorkarounds.mNoProgramBinary) {
    gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    // A zero length or a failed allocation leaves written at 0, so an empty part 0 and format 0 go
    // out.
    if (length > 0 && bytes.realloc(length)) {
      gl.glGetProgramBinaryOES(program, length, &written, &format, bytes.getPtr());
    }
    // Read after both calls, so it also reports a failed length query.
    error = gl.glGetError();
  }
  // An error or a written count outside the buffer sends no bytes and format 0.
  if (error != GL_NO_ERROR || written < 0 || written > bytes.getSize()) {
    record.mResult->writeResult(0, nullptr, 0);
    writeInt(*record.mResult, 1, 0);
  } else {
    record.mResult->writeResult(0, static_cast<const char*>(bytes.getPtr()), written);
    writeInt(*record.mResult, 1, static_cast<int>(format));
  }
  writeInt(*record.mResult, 2, static_cast<int>(error));
}
