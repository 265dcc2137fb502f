/*
 * Runs the renderer graph of a scene frame by frame. traverse records each visible renderer node
 * below the root in a pooled RendererInfo, files it as main, preprocess-only or dependency
 * renderer, and lets every renderer traverse with its own DefaultTraverser; render then runs two
 * preprocess passes and two render passes over those lists with pooled RenderContextImpl objects.
 * Changes reported by the root and by the renderers' cameras accumulate in mTraverseDirty and
 * mFrameDirty, and a change reported while mFrameDirty is clear calls the Java listener. mBusy
 * makes a traverse or render call that comes in while another runs return at once.
 */
#include "render/graph/RenderManager.h"

#include <algorithm>
#include <new>

#include "resources/Effect.h"
#include "resources/Material.h"
#include "resources/Mesh.h"
#include "resources/ShaderProgram.h"
#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"
#include "scene/GeometryNode.h"

namespace {

JClassRef sListenerClass;
// Stays null when the listener class does not load, and then no listener is called.
jmethodID sOnFrameDirty;

void onLoad(JNIEnv* env) {
  if (!sListenerClass.load(env, "com/brindlewaxen/tavrin/render/graph/FrameDirtyListener")) return;
  sOnFrameDirty = sListenerClass.method(env, "onFrameDirty", "(I)V");
}

void onDestroy(JNIEnv* env) {
  sListenerClass.release(env);
  sOnFrameDirty = nullptr;
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// Recurses once per tree level; node must not be null.
void resetChangesBelow(SceneNode* node) {
  node->resetChanges();
  for (int i = 0, n = node->getChildCount(); i < n; ++i) {
    resetChangesBelow(node->getChild(static_cast<unsigned>(i)));
  }
}

// Marks a call in progress for its scope.
class BusyScope {
 public:
  // The destructor clears the flag on every way out, early returns included; callers check the
  // flag first, so scopes never nest.
  explicit BusyScope(bool& busy) : mBusy(busy) { mBusy = true; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { mBusy = false; }

 private:
  bool& mBusy;
};

}  // namespace

// ---- TraverseContextImpl ----

void RenderManager::TraverseContextImpl::activate(Traverser* traverser, Camera* parentCamera,
                                                  Camera* camera, SceneNode* root) {
  mTraverser = traverser;
  mParentCamera = parentCamera;
  mCamera = camera;
  mRoot = root;
  mActive = true;
}

void RenderManager::TraverseContextImpl::deactivate() {
  mActive = false;
  mTraverser = nullptr;
  mParentCamera = nullptr;
  mCamera = nullptr;
  mRoot = nullptr;
}

// Outside the activate and deactivate pair in traverseRenderers, a call through a Java peer of the
// context does nothing; the root is the renderer's own node.
void RenderManager::TraverseContextImpl::traverse(Traverser* traverser, const Camera* camera) {
  if (mActive && traverser != nullptr) traverser->traverse(mRoot.get(), camera);
}

// ---- RenderContextImpl ----

void RenderManager::RenderContextImpl::activate(RenderManager* manager, RenderBackend* backend,
                                                Camera* parentCamera, RenderTarget* target,
                                                const RendererInfo* info) {
  mManager = manager;
  mBackend = backend;
  mTarget = target;
  mInfo = info;
  mParentCamera = parentCamera;
  // The renderer's own camera wins, else the parent camera is used.
  mCamera = info && info->mRenderer ? info->mRenderer->getCamera() : nullptr;
  if (!mCamera) mCamera = parentCamera;
  // The item count is taken once here, and the range check in render(first, count) uses it.
  mNumRenderItems = info && info->mTraverser ? info->mTraverser->getNumResultItems() : 0;
}

void RenderManager::RenderContextImpl::deactivate() {
  mManager = nullptr;
  mBackend = nullptr;
  mTarget = nullptr;
  mInfo = nullptr;
  mParentCamera = nullptr;
  mCamera = nullptr;
  mNumRenderItems = 0;
}

GeometryNode* RenderManager::RenderContextImpl::getRenderItem(int index) const {
  if (!isActive() || mInfo == nullptr || !mInfo->mTraverser) return nullptr;
  return mInfo->mTraverser->getResultItem(index);
}

void RenderManager::RenderContextImpl::render(GeometryNode* node, Camera* camera,
                                              RenderTarget* target, Material* material,
                                              RenderState* state, ShaderProgram* program) {
  // Null arguments fall back as RenderContext describes; lacking a camera, material, mesh or
  // program, nothing is drawn.
  if (!isActive() || node == nullptr || mBackend == nullptr) return;
  if (camera == nullptr) camera = mCamera.get();
  if (target == nullptr) target = mTarget;
  if (material == nullptr) material = node->getMaterial().get();
  Mesh* mesh = node->getMesh().get();
  if (camera == nullptr || material == nullptr || mesh == nullptr) return;
  // The chosen program decides the effect, but draw receives program as it came, null when the
  // material's shader applies.
  ShaderProgram* shader = program ? program : material->getShader().get();
  if (shader == nullptr) return;
  const RenderState* drawState = node->getAccumulatedRenderState().get();
  Effect* effect = shader->getEffect().get();
  // A scratch copy is needed only for an override state, merged with the node's state by combine,
  // or for an effect to change.
  if (state != nullptr || effect != nullptr) {
    // The effect changes a copy: the node's cached state stays as it is.
    if (!mScratchState) mScratchState = new (std::nothrow) RenderState();
    if (!mScratchState) return;
    if (state != nullptr) {
      mScratchState->combine(*drawState, *state);
    } else {
      mScratchState->set(*drawState);
    }
    drawState = mScratchState.get();
  }
  if (effect != nullptr) {
    // Java code may drop any of these while it runs.
    SmartPointer<GeometryNode> keepNode(node);
    SmartPointer<Mesh> keepMesh(mesh);
    SmartPointer<Material> keepMaterial(material);
    SmartPointer<ShaderProgram> keepShader(shader);
    SmartPointer<Effect> keepEffect(effect);
    SmartPointer<Camera> keepCamera(camera);
    SmartPointer<RenderState> keepState(mScratchState);
    // Only the scratch copy is handed to the effect, so its changes reach this one draw.
    effect->onRender(*camera, *node, *mesh, *material, *mScratchState);
    // The Java callback may have run while the manager was destroyed; a deactivated context draws
    // nothing.
    if (!isActive()) return;
    mBackend->draw(target, *drawState, *camera, *node, *mesh, *material, program);
    return;
  }
  mBackend->draw(target, *drawState, *camera, *node, *mesh, *material, program);
}

void RenderManager::RenderContextImpl::render(int first, int count, Camera* camera,
                                              RenderTarget* target, Material* material,
                                              RenderState* state, ShaderProgram* program) {
  if (!isActive()) return;
  // 64 bits keep first + count from overflowing: first 2147483647 with count 1 gives end
  // 2147483648, which is rejected instead of wrapping negative.
  int64_t end = static_cast<int64_t>(first) + count;
  // The whole range is rejected, not clipped: with 4 items, first 2 and count 3 give end 5, so
  // nothing is drawn.
  if (first < 0 || count < 0 || end > mNumRenderItems) return;
  // The traverser holds the items; a renderer cannot change it while it renders.
  for (int i = first; i < end && isActive(); ++i) {
    // The loop also stops once the context is deactivated.
    render(getRenderItem(i), camera, target, material, state, program);
  }
}

void RenderManager::RenderContextImpl::renderDependencies(Camera* camera, RenderTarget* target) {
  if (!isActive() || mInfo == nullptr) return;
  // The manager never changes the tree while it renders.
  for (const RendererInfo* dependent : mInfo->mDependents) {
    if (!isActive()) return;
    // Each dependent gets its own pooled context, with camera as its parent camera and its own
    // camera taking precedence, so a dependent that renders its own dependencies nests further
    // contexts.
    mManager->withContext(mBackend, camera, target, dependent, [&](RenderContextImpl& context) {
      dependent->mRenderer->render(context);
    });
  }
}

void RenderManager::RenderContextImpl::setCustomUniform(
    const SmartPointer<CustomUniform>& uniform) {
  if (isActive() && mBackend) mBackend->setCustomUniform(uniform);
}

void RenderManager::RenderContextImpl::clearTarget(RenderTarget* target, int flags, int stencil,
                                                   float depth, float red, float green, float blue,
                                                   float alpha) {
  if (isActive() && mBackend) {
    mBackend->clearRenderTarget(target, flags, stencil, depth, red, green, blue, alpha);
  }
}

void RenderManager::RenderContextImpl::clearTarget(RenderTarget* target, int flags) {
  if (!isActive() || mBackend == nullptr) return;
  // GL's defaults for what the state does not hold.
  float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float depth = 1.0f;
  int stencil = 0;
  // Without a renderer node, the defaults above are used.
  if (mInfo != nullptr && mInfo->mNode) {
    const RenderState& state = *mInfo->mNode->getAccumulatedRenderState();
    const RenderState::Values& values = state.getValues();
    if (state.has(RenderState::CLEAR_COLOR)) {
      for (int i = 0; i < 4; ++i) color[i] = values.clearColor[i];
    }
    if (state.has(RenderState::CLEAR_DEPTH)) depth = values.clearDepth;
    if (state.has(RenderState::CLEAR_STENCIL)) stencil = values.clearStencil;
  }
  // The colour is passed as red, green, blue and alpha in array order.
  mBackend->clearRenderTarget(target, flags, stencil, depth, color[0], color[1], color[2],
                              color[3]);
}

// ---- RenderManager ----

RenderManager::RenderManager() : mTraverseContext(new TraverseContextImpl()) {}

RenderManager::~RenderManager() {
  // Java may still hold peers of the contexts: they must do nothing from now on.
  for (const SmartPointer<RenderContextImpl>& context : mAllContexts) context->deactivate();
  mTraverseContext->deactivate();
  // The root and every watched camera stop reporting to this manager.
  if (mRoot) removeMonitoredSource(mRoot.get());
  for (const SmartPointer<Camera>& camera : mWatchedCameras) removeMonitoredSource(camera.get());
}

void RenderManager::setFrameDirtyListener(jobject listener) {
  mListener.assign(listener);
}

void RenderManager::onNotifySourceChange(ChangeSource* source, unsigned int mask) {
  // A camera's changes are taken here (the root's are reset by traverse).
  if (source != nullptr && source != static_cast<ChangeSource*>(mRoot.get())) {
    // Every source other than the root has its changes reset here, so the same change is not
    // reported again.
    source->resetChanges();
  }
  if (mask == 0) return;
  // Both masks are ORed atomically; traverse and render each take theirs with their own exchange.
  mTraverseDirty.fetch_or(mask);
  unsigned int before = mFrameDirty.fetch_or(mask);
  // Only the first report after the mask was cleared calls the listener: from 0, mask 0x2 calls it
  // with 0x2; a later 0x4 finds 0x2 set and calls nothing.
  if (before != 0) return;
  // The first change after a rendered frame.
  JNIEnv* env = bootstrap::getEnv();
  if (env == nullptr || sOnFrameDirty == nullptr || env->ExceptionCheck()) return;
  // A null listener means nothing to call; the local reference is deleted after the call.
  jobject listener = mListener.getLocal();
  if (listener == nullptr) return;
  env->CallVoidMethod(listener, sOnFrameDirty, static_cast<jint>(mask));
  env->ExceptionCheck();  // seen; a throw stays pending for the Java caller
  env->DeleteLocalRef(listener);
}

RenderManager::RenderContextImpl* RenderManager::getContext(RenderBackend* backend,
                                                            Camera* parentCamera,
                                                            RenderTarget* target,
                                                            const RendererInfo* info) {
  RenderContextImpl* context = nullptr;
  if (!mFreeContexts.empty()) {
    context = mFreeContexts.back();
    mFreeContexts.pop_back();
  } else {
    try {
      SmartPointer<RenderContextImpl> made(new RenderContextImpl());
      mAllContexts.push_back(made);
      // mFreeContexts can hold every context made, so releaseContext's push_back never has to grow
      // it.
      mFreeContexts.reserve(mAllContexts.size());
      context = made.get();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  context->activate(this, backend, parentCamera, target, info);
  return context;
}

void RenderManager::releaseContext(RenderContextImpl* context) {
  if (context == nullptr) return;
  context->deactivate();
  mFreeContexts.push_back(context);  // capacity reserved when it was made
}

RenderManager::RendererInfo* RenderManager::getRendererInfo() {
  if (!mFreeInfos.empty()) {
    RendererInfo* info = mFreeInfos.back();
    mFreeInfos.pop_back();
    return info;
  }
  try {
    SmartPointer<RendererInfo> made(new RendererInfo());
    // Each info gets its own traverser, kept while the info is pooled and reused.
    made->mTraverser = new DefaultTraverser();
    mAllInfos.push_back(made);
    mFreeInfos.reserve(mAllInfos.size());
    return made.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void RenderManager::releaseRendererInfo(RendererInfo* info) {
  if (info == nullptr) return;
  // Dropping these references keeps a pooled info from holding nodes and renderers alive.
  info->mNode = nullptr;
  info->mRenderer = nullptr;
  info->mParent = nullptr;
  info->mDependents.clear();
  // Its results would keep nodes alive.
  if (info->mTraverser) info->mTraverser->reset();
  mFreeInfos.push_back(info);
}

template <class Call>
void RenderManager::withContext(RenderBackend* backend, Camera* parentCamera, RenderTarget* target,
                                const RendererInfo* info, Call call) {
  // Nested calls, as from renderDependencies inside render, take distinct contexts from the pool.
  RenderContextImpl* context = getContext(backend, parentCamera, target, info);
  if (context == nullptr) return;
  // The context's own reference, should Java close its peer meanwhile.
  SmartPointer<RenderContextImpl> hold(context);
  call(*context);
  // Released after the call, so the same context serves the next renderer.
  releaseContext(context);
}

SmartPointer<Camera> RenderManager::cameraOf(const RendererInfo* info) {
  return info && info->mRenderer ? info->mRenderer->getCamera() : nullptr;
}

void RenderManager::clearRendererTree() {
  mMainRenderers.clear();
  mPreprocessOnly.clear();
  mTopLevelDependencies.clear();
  // The lists hold raw pointers to these infos, so all of them are emptied together.
  for (RendererInfo* info : mInfos) releaseRendererInfo(info);
  mInfos.clear();
}

void RenderManager::traverse(SceneNode* root) {
  if (mBusy) return;
  BusyScope busy(mBusy);
  // The renderers of another root's tree are never this root's.
  bool rebuild = root != mRoot.get();
  if (root != nullptr && root == mRoot.get()) {
    mSameRoot = true;
    // The same root with nothing changed keeps the last traversal results.
    if (mTraverseDirty.load() == 0) return;
  } else {
    mSameRoot = false;
    if (mRoot) removeMonitoredSource(mRoot.get());
    mRoot = root;
    if (root == nullptr) {
      clearRendererTree();
      // With no infos left, watchCameras stops watching every camera.
      watchCameras();
      return;
    }
    // Pending root changes land in mTraverseDirty before the exchange below takes them.
    addMonitoredSource(root);  // delivers the root's pending changes
  }
  resetChangesBelow(root);
  // A change reported after this exchange waits for the next traverse.
  unsigned int changes = mTraverseDirty.exchange(0);
  // An empty mInfos rebuilds too, so a tree that held no renderer is searched again on every
  // traverse that has changes.
  if (rebuild || mInfos.empty() || (changes & REBUILD_MASK) != 0) {
    clearRendererTree();
    discover(root, nullptr);
  }
  traverseRenderers();
}

void RenderManager::discover(SceneNode* node, RendererInfo* enclosing) {
  // An invisible node prunes its whole subtree, renderers below it included.
  if (node == nullptr || !node->isVisible()) return;
  if (node->getNodeType() == SceneNode::NODE_RENDERER) {
    auto* rendererNode = static_cast<RendererNode*>(node);
    if (rendererNode->getRenderer()) {
      // If no info can be had, the node is treated as a plain node and its children keep the
      // previous enclosing renderer.
      RendererInfo* info = getRendererInfo();
      if (info != nullptr) {
        info->mNode = rendererNode;
        info->mRenderer = rendererNode->getRenderer();
        info->mParent = enclosing;
        mInfos.push_back(info);
        int type = info->mRenderer->getTypeField();
        // A dependency goes to the enclosing renderer's dependents, or to the top-level list when
        // there is none.
        if (type & GraphRenderer::DEPENDENCY) {
          (enclosing ? enclosing->mDependents : mTopLevelDependencies).push_back(info);
        }
        // MAIN together with DEPENDENCY (0xC) puts an info in both a dependents list and
        // mMainRenderers; a type with neither bit is only traversed.
        if (type & GraphRenderer::MAIN) {
          mMainRenderers.push_back(info);
        } else if (type & GraphRenderer::DEPENDENCY) {
          mPreprocessOnly.push_back(info);
        }
        // The renderer encloses its whole subtree from here on.
        enclosing = info;
      }
    }
  }
  for (int i = 0, n = node->getChildCount(); i < n; ++i) {
    discover(node->getChild(static_cast<unsigned>(i)), enclosing);
  }
}

void RenderManager::traverseRenderers() {
  // Infos come in discovery order, so an enclosing renderer traverses before the renderers below
  // it.
  for (RendererInfo* info : mInfos) {
    // Only the enclosing renderer's own camera counts here, not one it inherits, so this is null
    // when that renderer has none.
    SmartPointer<Camera> parentCamera = cameraOf(info->mParent);
    SmartPointer<Camera> camera = info->mRenderer->getCamera();
    if (!camera) camera = parentCamera;
    mTraverseContext->activate(info->mTraverser.get(), parentCamera.get(), camera.get(),
                               info->mNode.get());
    info->mRenderer->traverse(*mTraverseContext);
    mTraverseContext->deactivate();
  }
  // Done after every traversal so the camera set follows the current renderers.
  watchCameras();
}

void RenderManager::watchCameras() {
  // The scratch list is reused across calls; after the swap it holds the old set.
  mCameraScratch.clear();
  for (RendererInfo* info : mInfos) {
    SmartPointer<Camera> camera = info->mRenderer->getCamera();
    if (camera &&
        std::find(mCameraScratch.begin(), mCameraScratch.end(), camera) == mCameraScratch.end()) {
      mCameraScratch.push_back(camera);
    }
  }
  // Cameras no longer used by any renderer stop reporting.
  for (const SmartPointer<Camera>& camera : mWatchedCameras) {
    if (std::find(mCameraScratch.begin(), mCameraScratch.end(), camera) == mCameraScratch.end()) {
      removeMonitoredSource(camera.get());
    }
  }
  for (const SmartPointer<Camera>& camera : mCameraScratch) {
    if (std::find(mWatchedCameras.begin(), mWatchedCameras.end(), camera) ==
        mWatchedCameras.end()) {
      addMonitoredSource(camera.get());  // delivers its pending changes
    }
  }
  mWatchedCameras.swap(mCameraScratch);
}

void RenderManager::render(const SmartPointer<RenderBackend>& backend,
                           const SmartPointer<RenderTarget>& target) {
  // A null backend or a call during another one does nothing, not even beginFrame.
  if (!backend || mBusy) return;
  BusyScope busy(mBusy);
  backend->beginFrame(target.get());
  // Taken at once: a change made while this frame renders dirties the next.
  unsigned int dirty = takeFrameDirty();
  // A new root always renders. For the same root, two clean frames after a change still render:
  // mCleanFrames goes 0 to 1, then 1 to 2, and the third clean frame sees 2 and returns.
  if (!mSameRoot) {
    mCleanFrames = 0;
  } else if (dirty == 0) {
    if (mCleanFrames > 1) return;  // begun, records nothing, not ended
    ++mCleanFrames;
  } else {
    mCleanFrames = 0;
  }
  RenderBackend* b = backend.get();
  for (int pass = 0; pass < 2; ++pass) {
    // Main renderers are preprocessed first, then dependencies that are not main; contexts get no
    // target in these passes.
    for (RendererInfo* info : pass == 0 ? mMainRenderers : mPreprocessOnly) {
      SmartPointer<Camera> parentCamera = cameraOf(info->mParent);
      withContext(b, parentCamera.get(), nullptr, info,
                  [info](RenderContextImpl& context) { info->mRenderer->preProcess(context); });
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    // Main renderers draw to the frame target, then top-level dependencies; nested dependencies
    // draw only when their enclosing renderer calls renderDependencies.
    for (RendererInfo* info : pass == 0 ? mMainRenderers : mTopLevelDependencies) {
      SmartPointer<Camera> parentCamera = cameraOf(info->mParent);
      withContext(b, parentCamera.get(), target.get(), info,
                  [info](RenderContextImpl& context) { info->mRenderer->render(context); });
    }
  }
  // Reached only when the frame rendered; the early return above skips it.
  backend->endFrame();
}
