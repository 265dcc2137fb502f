#pragma once

#include <cstdint>
#include <vector>

#include "math/Matrix4.h"
#include "render/DrawRecord.h"
#include "render/RenderState.h"
#include "runtime/Buffer.h"
#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"
#include "runtime/Sync.h"
#include "runtime/WeakPointer.h"

// The record of one geometry node's draw, kept on the node and queued by
// reference. The pending count says how often it is queued and not yet run:
// the application thread may rewrite it only at 0. The application thread
// rebuilds only the parts whose sources changed (the "seen" memo below); the
// GL thread reads the rest.
class Draw : public DrawRecord {
 public:
  // One custom uniform value: its mapping code, element count, value type
  // and the value bytes. Boolean types (11 to 14) are held widened, one int
  // per component, as GL takes them.
  struct SetCustomUniform {
    int mMapping = 0;
    int mCount = 0;
    int mType = 0;
    Buffer mData;
  };
  struct VertexBuffer {
    int mHandle;
    int mStride;
  };
  struct AttribEntry {
    int mBufferIndex;
    int mMapping;
    int mComponents;
    int mOffset;
    int mType;
  };
  struct TextureBinding {
    int mMapping;
    int mTarget;
    int mHandle;
    int mWrapS;
    int mWrapT;
    int mMagFilter;
    int mMinFilter;
  };
  struct LightData {
    float mPosition[3];
    float mDirection[3];
    float mAttenuation[3];
    float mAmbient[4];
    float mDiffuse[4];
    float mSpecular[4];
    float mSpotExponent;
    float mSpotCutoff;
    bool mEnabled;
  };

  // What the application thread last copied from each source: the object
  // (weakly, so a new object at a freed one's address never matches) and its
  // generation.
  struct Seen {
    WeakPointer<ObjectBase> mObject;
    uint32_t mGeneration = 0;
    bool matches(const ObjectBase* object, uint32_t generation) const {
      return object != nullptr && mGeneration == generation && mObject.lock().get() == object;
    }
    void set(const ObjectBase* object, uint32_t generation) {
      mObject = const_cast<ObjectBase*>(object);
      mGeneration = generation;
    }
  };

  Draw() = default;

  int getPending() const { return Sync::load(&mPending); }
  void addPending() { Sync::increment(&mPending); }
  void dropPending() { Sync::decrement(&mPending); }

  std::vector<SetCustomUniform> mCustomUniforms;  // the material's first, then the node's
  int mViewport[4] = {};                          // x, y, width, height
  int mTarget = 0;                                // frame buffer handle, 0 for the window
  bool mTargetDirty = false;
  int mProgram = 0;
  uint32_t mStateMask = 0;
  RenderState::Values mState = {};
  float mEyePosition[3] = {};
  Matrix4 mP, mV, mM, mPV, mMV, mMVP;
  float mAmbient[4] = {};
  float mDiffuse[4] = {};
  float mSpecular[4] = {};
  float mEmissive[4] = {};
  float mSpecularExponent = 0.0f;
  int mMode = 0;
  int mCount = 0;
  int mIndexBuffer = 0;  // handle, 0 without indices
  int mFirst = 0;
  std::vector<VertexBuffer> mVertexBuffers;
  std::vector<AttribEntry> mAttributes;
  std::vector<TextureBinding> mTextures;
  std::vector<LightData> mLights;

  // Application thread only.
  struct Memo {
    uint32_t mNodeGeneration = 0;
    bool mNodeSeen = false;
    Seen mRenderState, mMesh, mIndices, mTransform, mCamera, mMaterial, mCustomUniforms, mLights;
    int mLargestIndex = -1;  // of the index buffer seen, -1 for none
  } mSeen;

 private:
  volatile int mPending = 0;
};
