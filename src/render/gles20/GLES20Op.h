#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GLFunctions.h"
#include "render/gles20/ClientHandles.h"
#include "render/gles20/Draw.h"
#include "render/gles20/GLES20AsyncResult.h"
#include "render/gles20/GLES20State.h"
#include "render/gles20/TextureLoaderContext.h"
#include "render/gles20/UniformLoaders.h"
#include "resources/TextureData.h"
#include "runtime/Buffer.h"
#include "runtime/SmartPointer.h"

// Turns client handles into GL names, re-creating an object whose name was
// lost with its context.
class HandleLookup {
 public:
  enum HandleType {
    HANDLE_VERTEX_BUFFER = 0,
    HANDLE_TEXTURE = 1,
    HANDLE_SHADER_PROGRAM = 2,
    HANDLE_FRAME_BUFFER = 3,
    HANDLE_RENDER_BUFFER = 4,
    HANDLE_TYPES = 5,
  };
  virtual ~HandleLookup() = default;
  virtual GLuint lookupOrRecreateHandle(int handle, int type) = 0;
};

// The GL executor: runs one operation record at a time on the GL thread. It
// maps client handles to GL names, keeps the last creation record of every
// handle so that objects come back after a lost context (on first use), and
// skips GL calls that would change nothing through GLES20State. Only
// genClientHandle may be called from other threads.
class GLES20Op : public HandleLookup {
 public:
  static constexpr GLuint LOST = ~0u;

  struct CreateVertexBuffer {
    bool mIndexBuffer = false;
    SmartPointer<Buffer> mData;  // a copy of the bytes as recorded; null allocates
    int mSize = 0;
    int mHandle = 0;
  };
  struct CreateTexture {
    int mHandle = 0;
    int mTarget = GL_TEXTURE_2D;
    int mFormat = GL_RGBA;
    int mTexelType = GL_UNSIGNED_BYTE;
    int mWidth = 0;
    int mHeight = 0;
    SmartPointer<TextureData> mData;
    bool mCompressed = false;
    bool mGenerateMipmap = false;
  };
  struct CreateShaderProgram {
    int mHandle = 0;
    std::string mVertexSource;
    std::string mFragmentSource;
    SmartPointer<Buffer> mBinary;  // null without one
    int mBinaryFormat = 0;
    bool mHasSources = false;
  };
  struct CreateFrameBuffer {
    struct BufferObject {
      int mHandle = 0;
      int mTargetOrWidth = 0;  // texture target, or render buffer width
      int mLevelOrHeight = 0;  // mip level, or render buffer height
      int mFormat = 0;         // render buffer format
      bool mRenderBuffer = false;
      bool mPresent = false;
    };
    int mHandle = 0;
    std::vector<BufferObject> mColors;
    BufferObject mDepth;
    BufferObject mStencil;
  };
  struct CreateRenderBuffer {
    int mHandle = 0;
    int mFormat = 0;
    int mWidth = 0;
    int mHeight = 0;
  };
  struct MapVertexBuffer {
    int mHandle = 0;
    bool mIndexBuffer = false;
    void** mResult = nullptr;
  };
  struct UnmapVertexBuffer {
    int mHandle = 0;
    bool mIndexBuffer = false;
    bool* mResult = nullptr;
  };
  struct ResetTextureData {
    int mHandle = 0;
    SmartPointer<TextureData> mData;
  };
  struct GetTextureId {
    int mHandle = 0;
    SmartPointer<GLES20AsyncResult> mResult;
  };
  struct ReadProgramBinaryLength {
    int mHandle = 0;
    SmartPointer<GLES20AsyncResult> mResult;
  };
  struct ReadProgramBinary {
    int mHandle = 0;
    SmartPointer<GLES20AsyncResult> mResult;
  };
  struct Clear {
    int mTarget = 0;  // client frame buffer handle, 0 for the window
    int mMask = 0;
    int mStencil = 0;
    float mDepth = 1.0f;
    float mRed = 0.0f;
    float mGreen = 0.0f;
    float mBlue = 0.0f;
    float mAlpha = 0.0f;
  };

  // The active variables of one linked program, by mapping code.
  struct ShaderProgramData {
    struct UniformData {
      int mLocation;
      int mMapping;
      GLenum mType;
      int mCount;
    };
    struct AttributeData {
      int mLocation;
      int mMapping;
      GLenum mType;
    };
    std::vector<UniformData> mUniforms;
    std::vector<AttributeData> mAttributes;
    std::unordered_map<int, int> mAttributeLocations;            // mapping code to location
    std::unordered_map<int, int> mUniformIndices;                // mapping code to mUniforms index
    std::vector<SmartPointer<UniformAttributeLoader>> mLoaders;  // one per uniform, in order
  };

  GLES20Op();
  ~GLES20Op() override;
  GLES20Op(const GLES20Op&) = delete;
  GLES20Op& operator=(const GLES20Op&) = delete;

  // Any thread.
  int genClientHandle(HandleType type) { return mClientHandles.generate(type); }

  bool hasHandle(int handle, int type) const;
  // The GL name; 0 for an unknown handle, LOST for one whose context went.
  GLuint lookupHandle(int handle, int type) const;
  void mapHandle(int handle, GLuint name, int type);
  // Drops the handle and its re-creation record.
  void removeHandle(int handle, int type);
  GLuint lookupOrRecreateHandle(int handle, int type) override;

  void createVertexBuffer(const CreateVertexBuffer& record);
  void deleteVertexBuffer(int handle);
  void mapVertexBuffer(const MapVertexBuffer& record);
  void unmapVertexBuffer(const UnmapVertexBuffer& record);
  void genTexture(int handle);
  void createTexture(const CreateTexture& record);
  void resetTextureData(const ResetTextureData& record);
  void deleteTexture(int handle);
  void getTextureId(const GetTextureId& record);
  void createShaderProgram(const CreateShaderProgram& record);
  void deleteShaderProgram(int handle);
  void readProgramBinaryLength(const ReadProgramBinaryLength& record);
  void readProgramBinary(const ReadProgramBinary& record);
  void createFrameBuffer(const CreateFrameBuffer& record);
  void createBufferObject(GLenum attachment, const CreateFrameBuffer::BufferObject& object);
  void deleteFrameBuffer(int handle);
  void createRenderBuffer(const CreateRenderBuffer& record);
  void deleteRenderBuffer(int handle);
  void clear(const Clear& record);
  void setCustomUniform(const Draw::SetCustomUniform& record);
  // Runs a queued draw; the record's pending count drops afterwards.
  void draw(Draw* record);
  void bindUniforms(const Draw& draw, const ShaderProgramData& program);
  // Feeds a matrix attribute one column per location; answers the locations fed.
  uint32_t bindLargeAttribute(int location, const ShaderProgramData& program,
                              const Draw::AttribEntry& entry, const Draw::VertexBuffer* buffer);
  // The loader of one active uniform.
  UniformAttributeLoader* readUniformData(int location, int mapping, GLenum type, int count,
                                          const char* name);

  // A compiled shader, or 0.
  GLuint loadShader(GLenum type, const std::string& source);
  void readShaderProgram(GLuint program);

  void beginFrame() { mClearedSlots = 0; }
  // A new context: every name lost, every cached value unknown.
  void initSurface();
  void setStateDirty();
  // Forgets every handle and record without GL calls.
  void stop();
  // The context is going: forgets everything, deletes nothing.
  void releaseMemory();

  GLES20State& getState() { return mState; }
  const ShaderProgramData* getProgramData(GLuint program) const;
  const Draw::SetCustomUniform* getCustomUniform(int mapping) const;
  size_t getRecreationCount(int type) const;

 private:
  GLuint bindFrameBufferOf(int target);
  // Links a program from the record's binary; 0 when that fails.
  GLuint linkBinary(const CreateShaderProgram& record);
  GLuint linkSources(const CreateShaderProgram& record);
  void bindBuffer(bool indexBuffer, GLuint name);
  void forgetHandles();

  std::unordered_map<int, GLuint> mHandles[HANDLE_TYPES];
  ClientHandles mClientHandles;
  uint32_t mClearedSlots = 0;
  std::unordered_map<GLuint, ShaderProgramData> mProgramData;
  std::unordered_map<int, Draw::SetCustomUniform> mCustomUniforms;
  std::unordered_map<int, CreateVertexBuffer> mVertexBufferRecords;
  std::unordered_map<int, CreateTexture> mTextureRecords;
  std::unordered_map<int, CreateShaderProgram> mProgramRecords;
  std::unordered_map<int, CreateFrameBuffer> mFrameBufferRecords;
  std::unordered_map<int, CreateRenderBuffer> mRenderBufferRecords;
  GLES20State mState;
  SmartPointer<TextureLoaderContext> mLoaderContext;
  int mLastProgram = -1;
  const ShaderProgramData* mLastProgramData = nullptr;
  // Draw scratch, reused from draw to draw.
  bool runDraw(const Draw& record);
  RenderState mDrawState;
  std::vector<GLuint> mDrawBuffers;
};
