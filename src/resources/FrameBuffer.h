#pragma once

#include <vector>

#include "render/RenderBackend.h"
#include "render/RenderTarget.h"
#include "resources/RenderBuffer.h"
#include "resources/Texture.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"
#include "runtime/SmartPointer.h"

// An offscreen render target: colour attachments in attachment order (index i
// is GL_COLOR_ATTACHMENT0 + i), an optional depth and an optional stencil
// attachment, each backed by a texture or a render buffer. The size is kept
// for the application; draws take their viewport from the camera.
//
// The framebuffer is built first and then created through a backend, which
// gives it a new client handle on every creation; changing attachments later
// reaches the GPU only with the next create. A created framebuffer gives its
// handle back to its backend when it is created again or destroyed. Set up on
// the application thread; the last reference may go on any thread.
class FrameBuffer : public RenderTarget {
  TAVRIN_NATIVE_CLASS(FrameBuffer)

  // One attachment. A texture wins over a render buffer when both are set.
  class FrameBufferObject : public NativeClass {
    TAVRIN_NATIVE_CLASS(FrameBufferObject)

    enum Type { TYPE_TEXTURE = 1, TYPE_RENDER_BUFFER = 2 };

    FrameBufferObject() = default;
    FrameBufferObject(const SmartPointer<Texture>& texture, int mipLevel)
        : mTexture(texture), mMipLevel(mipLevel) {}
    FrameBufferObject(const SmartPointer<RenderBuffer>& renderBuffer, int mipLevel)
        : mRenderBuffer(renderBuffer), mMipLevel(mipLevel) {}

    // Setting one backing leaves the other as it is.
    void setTexture(const SmartPointer<Texture>& texture) { mTexture = texture; }
    const SmartPointer<Texture>& getTexture() const { return mTexture; }
    void setRenderBuffer(const SmartPointer<RenderBuffer>& buffer) { mRenderBuffer = buffer; }
    const SmartPointer<RenderBuffer>& getRenderBuffer() const { return mRenderBuffer; }
    // The texture level drawn into.
    void setMipLevel(int level) { mMipLevel = level; }
    int getMipLevel() const { return mMipLevel; }
    int getFboType() const { return mTexture ? TYPE_TEXTURE : TYPE_RENDER_BUFFER; }

   private:
    SmartPointer<Texture> mTexture;
    SmartPointer<RenderBuffer> mRenderBuffer;
    int mMipLevel = 0;
  };

  FrameBuffer() = default;
  ~FrameBuffer() override;

  // Gives an old handle back, then asks backend for a new framebuffer of the
  // current attachments. Null does nothing.
  void create(const SmartPointer<RenderBackend>& backend);
  // Gives the handle back to the backend that made it; nothing without both.
  void release();
  // Called by the backend: the handle and the backend that owns it (0 and
  // null when it deleted the framebuffer).
  void setId(const SmartPointer<RenderBackend>& backend, int id);
  const SmartPointer<RenderBackend>& getBackend() const { return mBackend; }
  bool isCreated() const { return static_cast<bool>(mBackend); }

  int getId() const override { return mId; }
  bool isDirty() const override { return mDirty; }
  void setDirty(bool dirty) override { mDirty = dirty; }

  void setWidth(int width) { mWidth = width; }
  int getWidth() const { return mWidth; }
  void setHeight(int height) { mHeight = height; }
  int getHeight() const { return mHeight; }

  // Appends a new colour attachment; a null backing adds nothing.
  void addColorBuffer(const SmartPointer<Texture>& texture, int mipLevel = 0);
  void addColorBuffer(const SmartPointer<RenderBuffer>& renderBuffer, int mipLevel = 0);
  // A new depth or stencil attachment; null removes it.
  void setDepthBuffer(const SmartPointer<Texture>& texture);
  void setDepthBuffer(const SmartPointer<RenderBuffer>& renderBuffer);
  void setStencilBuffer(const SmartPointer<RenderBuffer>& renderBuffer);

  int getNbrColorBuffers() const { return static_cast<int>(mColorBuffers.size()); }
  // Null for an index outside the list.
  FrameBufferObject* getColorBuffer(int index) const;
  const SmartPointer<FrameBufferObject>& getDepthBuffer() const { return mDepthBuffer; }
  const SmartPointer<FrameBufferObject>& getStencilBuffer() const { return mStencilBuffer; }

 private:
  void addColorBuffer(FrameBufferObject* attachment);

  int mId = 0;
  int mWidth = 0;
  int mHeight = 0;
  SmartPointer<RenderBackend> mBackend;
  std::vector<SmartPointer<FrameBufferObject>> mColorBuffers;
  SmartPointer<FrameBufferObject> mDepthBuffer;
  SmartPointer<FrameBufferObject> mStencilBuffer;
  bool mDirty = false;
};
