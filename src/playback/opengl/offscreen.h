#pragma once
// Offscreen drawing: frame buffer objects and texture buffers (a colour texture, a depth
// texture and a depth-stencil render buffer of power-of-two sides), handed out by index from
// one registry. A caller attaches a texture buffer to a frame buffer, draws, and detaches;
// a capture callback registered for the texture buffer gets its pixels on the detach.
// OpenGL thread only, context current.
//
//   KvOpenGLOffscreenMng* mng = KvOpenGLOffscreenMng::GetSelf();
//   int fb = mng->CreateFrameBuffer(), tb = mng->CreateTextureBuffer(300, 200, 0, 0);
//   mng->Attach(fb, tb, true, KvTColor<unsigned char>(0, 0, 0, 0));
//   ... draw, scene origin at the picture's centre ...
//   mng->Detach(fb, tb);

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <map>
#include <vector>

// The view of eye (x, y, 1) looking at (x, y, 0) with y up, multiplied onto the current
// matrix: a translation by (-x, -y, -1).
void KvLookAtFromFront(float x, float y);

class KvOpenGLFrameBuffer {
public:
    KvOpenGLFrameBuffer();
    ~KvOpenGLFrameBuffer();
    KvOpenGLFrameBuffer(const KvOpenGLFrameBuffer&) = delete;
    KvOpenGLFrameBuffer& operator=(const KvOpenGLFrameBuffer&) = delete;

    // Binds this frame buffer, keeping the binding it replaces; nothing when attached.
    void Attach();
    // Binds the kept binding again.
    void Detach();
    bool isAttached() const { return attached_; }
    unsigned name() const { return name_; }

private:
    bool attached_ = false;
    int previous_ = 0;
    unsigned name_ = 0;
};

class KvOpenGLTextureBuffer {
public:
    enum Attachment : int { ColourTexture = 1, DepthTexture = 2, DepthStencil = 4 };

    KvOpenGLTextureBuffer();
    ~KvOpenGLTextureBuffer();
    KvOpenGLTextureBuffer(const KvOpenGLTextureBuffer&) = delete;
    KvOpenGLTextureBuffer& operator=(const KvOpenGLTextureBuffer&) = delete;

    // A texture side of 0 or less means the picture's side; sides run from 16 to 8192.
    void Resize(int width, int height, int texWidth, int texHeight);
    // With a frame buffer bound: attaches the textures, sets the viewport and a projection
    // with the scene origin at the picture's centre and the picture in the texture's first
    // rows, and clears when asked. An attachment that leaves the frame buffer incomplete is
    // dropped for good, with a warning.
    void Attach(bool clear, KvTColor<unsigned char> colour);
    // Pops the projection, restores the viewport and the clear colour.
    void Detach();
    void Bind();
    void GetBitmapSize(KvVector2* size) const;
    void GetTextureSize(KvVector2* size) const;
    unsigned GetTextureName() const { return colour_; }
    int attachments() const { return attachments_; }
    bool isAttached() const { return attached_; }

    // The side a picture side of n is given: 16 below 17, else the next power of two up to
    // 4096, 8192 beyond.
    static int textureSide(int n);

private:
    void attachOrDrop_(int bit, unsigned point, unsigned name);

    bool attached_ = false;
    int attachments_ = ColourTexture | DepthTexture | DepthStencil;
    int width_ = 0;
    int height_ = 0;
    int texWidth_ = 0;
    int texHeight_ = 0;
    unsigned colour_ = 0;
    // Depth and stencil in one packed texture.
    unsigned depth_ = 0;
    int savedViewport_[4] = {};
    float savedClear_[4] = {};
};

class KvOpenGLOffscreenMng {
public:
    using CaptureCallback = void (*)(void* context, const char* pixels, int width, int height);

    static KvOpenGLOffscreenMng* GetSelf();
    ~KvOpenGLOffscreenMng();
    KvOpenGLOffscreenMng(const KvOpenGLOffscreenMng&) = delete;
    KvOpenGLOffscreenMng& operator=(const KvOpenGLOffscreenMng&) = delete;

    void Initialize() {}
    // Deletes every buffer; the capture registrations stay.
    void Destroy();

    // Each takes the first free index. Bad indices are ignored everywhere.
    int CreateFrameBuffer();
    void DeleteFrameBuffer(int index);
    int CreateTextureBuffer(int width, int height, int texWidth, int texHeight);
    void DeleteTextureBuffer(int index);
    void ResizeTextureBuffer(int index, int width, int height, int texWidth, int texHeight);

    void Attach(int frameBuffer, int textureBuffer, bool clear, KvTColor<unsigned char> colour);
    // Hands the pixels to the capture callback first, when one is registered.
    void Detach(int frameBuffer, int textureBuffer);
    void GetSize(int index, KvVector2* bitmapSize, KvVector2* textureSize) const;
    // The whole texture from its bottom row up, RGBA; the caller frees it with free. Reads
    // the frame buffer that is bound.
    char* CreateBitmap(int index) const;
    void Bind(int index);
    void SetCaptureEvent(int index, void* context, CaptureCallback callback);
    int GetTextureBufferName(int index) const;

    KvOpenGLFrameBuffer* frameBuffer(int index) const;
    KvOpenGLTextureBuffer* textureBuffer(int index) const;

private:
    KvOpenGLOffscreenMng() = default;

    std::vector<KvOpenGLFrameBuffer*> frameBuffers_;
    std::vector<KvOpenGLTextureBuffer*> textureBuffers_;
    std::map<int, void*> captureContexts_;
    std::map<int, CaptureCallback> captureCallbacks_;
};
