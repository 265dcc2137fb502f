#pragma once

#include <jni.h>

#include <atomic>
#include <vector>

#include "render/Camera.h"
#include "render/RenderBackend.h"
#include "render/RenderState.h"
#include "render/RenderTarget.h"
#include "render/graph/DefaultTraverser.h"
#include "render/graph/GraphRenderer.h"
#include "render/graph/RenderContext.h"
#include "render/graph/RendererNode.h"
#include "render/graph/TraverseContext.h"
#include "runtime/ChangeSource.h"
#include "runtime/JAccess.h"
#include "runtime/JWeakPointer.h"
#include "runtime/ObjectBase.h"
#include "runtime/SmartPointer.h"

class SceneNode;

// Turns a scene into a frame in two calls on the scene's thread:
// traverse(root) finds the renderer nodes (rebuilding the renderer tree only
// when the structure changed) and lets every renderer collect its geometry;
// render(backend, target) drives the renderers against the backend. Frames in
// which nothing changed are skipped after two more renders.
//
// The manager holds references to its root and to every renderer node and
// renderer of its tree, so a node removed and freed between the two calls is
// never used after free. Change masks may arrive from any thread: the frame
// dirty word is atomic, and the Java listener hears the first change after a
// rendered frame, on the thread that made it.
class RenderManager : public NativeClass, protected ChangeSink {
  TAVRIN_NATIVE_CLASS(RenderManager)

  class RenderContextImpl;

  // One renderer of the renderer tree. Pooled: released infos keep their traverser.
  class RendererInfo : public ObjectBase {
   public:
    SmartPointer<DefaultTraverser> mTraverser;
    SmartPointer<RendererNode> mNode;
    SmartPointer<GraphRenderer> mRenderer;
    std::vector<RendererInfo*> mDependents;  // child renderers with the dependency bit
    RendererInfo* mParent = nullptr;
  };

  class TraverseContextImpl : public TraverseContext {
    TAVRIN_NATIVE_CLASS(TraverseContextImpl)

    TraverseContextImpl() = default;

    void activate(Traverser* traverser, Camera* parentCamera, Camera* camera, SceneNode* root);
    // Drops the references; an inactive context does nothing.
    void deactivate();
    bool isActive() const { return mActive; }

    Camera* getParentCamera() const override { return mParentCamera.get(); }
    SceneNode* getRoot() const override { return mRoot.get(); }
    Camera* getCamera() const override { return mCamera.get(); }
    void traverse() override { traverse(mTraverser.get(), mCamera.get()); }
    void traverse(const Camera* camera) override { traverse(mTraverser.get(), camera); }
    void traverse(Traverser* traverser, const Camera* camera) override;

   private:
    SmartPointer<Traverser> mTraverser;
    SmartPointer<Camera> mParentCamera;
    SmartPointer<Camera> mCamera;
    SmartPointer<SceneNode> mRoot;
    bool mActive = false;
  };

  class RenderContextImpl : public RenderContext {
    TAVRIN_NATIVE_CLASS(RenderContextImpl)

    RenderContextImpl() = default;

    void activate(RenderManager* manager, RenderBackend* backend, Camera* parentCamera,
                  RenderTarget* target, const RendererInfo* info);
    void deactivate();
    bool isActive() const { return mManager != nullptr; }

    RenderBackend* getBackend() const override { return mBackend; }
    RenderTarget* getRenderTarget() const override { return mTarget; }
    Camera* getParentCamera() const override { return mParentCamera.get(); }
    Camera* getCamera() const override { return mCamera.get(); }
    int getNumRenderItems() const override { return mNumRenderItems; }
    GeometryNode* getRenderItem(int index) const override;
    using RenderContext::render;
    void render(GeometryNode* node, Camera* camera, RenderTarget* target, Material* material,
                RenderState* state, ShaderProgram* program) override;
    void render(int first, int count, Camera* camera, RenderTarget* target, Material* material,
                RenderState* state, ShaderProgram* program) override;
    void renderDependencies(Camera* camera, RenderTarget* target) override;
    void setCustomUniform(const SmartPointer<CustomUniform>& uniform) override;
    void clearTarget(RenderTarget* target, int flags, int stencil, float depth, float red,
                     float green, float blue, float alpha) override;
    void clearTarget(RenderTarget* target, int flags) override;

   private:
    // Plain pointers: the manager's render call holds all of them while the
    // context is active, and an inactive context reads none.
    RenderManager* mManager = nullptr;
    RenderBackend* mBackend = nullptr;
    RenderTarget* mTarget = nullptr;
    const RendererInfo* mInfo = nullptr;
    // A renderer may replace its camera while it renders.
    SmartPointer<Camera> mParentCamera;
    SmartPointer<Camera> mCamera;
    int mNumRenderItems = 0;
    SmartPointer<RenderState> mScratchState;  // made on first use, kept
  };

  RenderManager();
  ~RenderManager() override;

  // Phase one: a null root empties the renderer tree.
  void traverse(SceneNode* root);
  // Phase two; a null backend does nothing.
  void render(const SmartPointer<RenderBackend>& backend, const SmartPointer<RenderTarget>& target);
  // Every bit: the next traverse rebuilds the renderer tree and the next frame renders.
  void setFrameDirty() {
    mTraverseDirty.store(~0u);
    mFrameDirty.store(~0u);
  }
  unsigned int getFrameDirty() const { return mFrameDirty.load(); }
  // Takes the word and zeroes it in one step, as render does.
  unsigned int takeFrameDirty() { return mFrameDirty.exchange(0); }
  // Held weakly; null removes it.
  void setFrameDirtyListener(jobject listener);

  // Pools of contexts and infos, so that a steady frame allocates nothing.
  // Null only when memory is short.
  RenderContextImpl* getContext(RenderBackend* backend, Camera* parentCamera, RenderTarget* target,
                                const RendererInfo* info);
  void releaseContext(RenderContextImpl* context);
  RendererInfo* getRendererInfo();
  void releaseRendererInfo(RendererInfo* info);

  // The renderer tree, for inspection.
  const std::vector<RendererInfo*>& getRendererInfos() const { return mInfos; }
  SceneNode* getRoot() const { return mRoot.get(); }

  // The masks that make traverse rebuild the renderer tree: a child added or
  // removed, a renderer set or cleared, a node shown or hidden.
  static constexpr unsigned int REBUILD_MASK =
      CHILDREN_CHANGED | RENDERER_CHANGED | VISIBILITY_CHANGED;

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override;

 private:
  void clearRendererTree();
  void discover(SceneNode* node, RendererInfo* enclosing);
  void traverseRenderers();
  // A context over info, handed to call, then released; nothing when memory is short.
  template <class Call>
  void withContext(RenderBackend* backend, Camera* parentCamera, RenderTarget* target,
                   const RendererInfo* info, Call call);
  static SmartPointer<Camera> cameraOf(const RendererInfo* info);
  // Monitors exactly the renderers' own cameras, so that moving one renders
  // a new frame of an unchanged scene.
  void watchCameras();

  SmartPointer<TraverseContextImpl> mTraverseContext;
  std::vector<RendererInfo*> mInfos;
  std::vector<SmartPointer<Camera>> mWatchedCameras;
  std::vector<SmartPointer<Camera>> mCameraScratch;  // reused: a steady frame allocates nothing
  std::vector<RendererInfo*> mMainRenderers;
  std::vector<RendererInfo*> mPreprocessOnly;
  std::vector<RendererInfo*> mTopLevelDependencies;
  std::vector<RenderContextImpl*> mFreeContexts;
  std::vector<SmartPointer<RenderContextImpl>> mAllContexts;
  std::vector<RendererInfo*> mFreeInfos;
  std::vector<SmartPointer<RendererInfo>> mAllInfos;
  // What changed since the last rendered frame (render takes it), and since
  // the last traverse (traverse takes it): a change made between the two calls
  // is rendered now and traversed next time.
  std::atomic<unsigned int> mFrameDirty{0};
  std::atomic<unsigned int> mTraverseDirty{0};
  SmartPointer<SceneNode> mRoot;
  bool mSameRoot = false;
  bool mBusy = false;  // inside traverse or render: a nested call is ignored
  int mCleanFrames = 0;
  JWeakPointer mListener;
};
