/*
 * Redirects drawing into textures: a registry hands out frame buffers and texture buffers by
 * index, and attaching a pair sends drawing there until the matching detach. Attach binds the
 * frame buffer first and then hangs the textures on whatever is bound. Detach runs the capture
 * callback while that binding still holds, then puts back the binding, projection, viewport and
 * clear colour. Parts gathered by the state cache are drawn before either switch, so they land in
 * the target they were gathered for.
 */
#include <GL/glew.h>

#include "playback/opengl/offscreen.h"

#include "foundation/log/log.h"
#include "playback/opengl/glstatecache.h"

#include <cstdlib>

void KvLookAtFromFront(float x, float y)
{
    glTranslatef(-x, -y, -1.0f);
}

// ---- frame buffer

KvOpenGLFrameBuffer::KvOpenGLFrameBuffer()
{
    glGenFramebuffersEXT(1, &name_);
}

// Detaching first brings the earlier binding back; OpenGL would otherwise fall back to binding 0
// when a bound frame buffer is deleted.
KvOpenGLFrameBuffer::~KvOpenGLFrameBuffer()
{
    Detach();
    previous_ = 0;
    if (name_)
        glDeleteFramebuffersEXT(1, &name_);
}

void KvOpenGLFrameBuffer::Attach()
{
    if (attached_)
        return;
    // The current binding is asked for, not assumed to be 0, so an attach made inside another one
    // returns to the outer target.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    previous_ = previous;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name_);
    attached_ = true;
}

void KvOpenGLFrameBuffer::Detach()
{
    if (!attached_)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous_));
    attached_ = false;
}

// ---- texture buffer

KvOpenGLTextureBuffer::KvOpenGLTextureBuffer()
{
    // Only names are made here. The images come with the first Resize(), which always gets past
    // its size test because the sides start at 0 and textureSide() gives at least 16.
    glGenTextures(1, &colour_);
    glGenTextures(1, &depth_);
}

KvOpenGLTextureBuffer::~KvOpenGLTextureBuffer()
{
    Detach();
    if (colour_)
        glDeleteTextures(1, &colour_);
    if (depth_)
        glDeleteTextures(1, &depth_);
}

// For example 0 and 16 give 16, 17 gives 32, 300 gives 512, 4096 stays 4096 and 4097 gives 8192.
int KvOpenGLTextureBuffer::textureSide(int n)
{
    if (n < 17)
        return 16;
    for (int side = 32; side <= 4096; side *= 2)
        if (side >= n)
            return side;
    return 8192;
}

void KvOpenGLTextureBuffer::Resize(int width, int height, int texWidth, int texHeight)
{
    // The picture size is taken over even when the textures stay: going from 300x200 to 280x180
    // keeps the 512x256 textures and changes only the picture's place in them.
    width_ = width;
    height_ = height;
    const int tw = textureSide(texWidth < 1 ? width : texWidth);
    const int th = textureSide(texHeight < 1 ? height : texHeight);
    if (tw == texWidth_ && th == texHeight_)
        return;
    // New sides mean new storage, so what was drawn before is gone, and the null data leaves the
    // images undefined until something clears or draws them.
    texWidth_ = tw;
    texHeight_ = th;
    if (colour_) {
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    if (depth_) {
        // Depth and stencil in one packed image: drivers may refuse (Mesa does) a depth
        // image and a stencil image that are not the same, and every OpenGL 3 driver takes
        // this format for both.
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, tw, th, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    // These binds bypass the state cache, so a caller inside a run has to follow with
    // KvGlState().forget().
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Works on the frame buffer bound now. Checking after each attachment pins a refusal on the one
// just added; clearing its bit makes later attaches skip it. With all three bits attachments_ is
// 7, and losing the depth (2) leaves 5.
void KvOpenGLTextureBuffer::attachOrDrop_(int bit, unsigned point, unsigned name)
{
    if (!(attachments_ & bit))
        return;
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, point, GL_TEXTURE_2D, name, 0);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return;
    // Drawing goes on with the other attachments; this one stays off for good.
    KvLog(WRN, "Offscreen buffer: attachment %d left the frame buffer incomplete (0x%X); dropped",
          bit, status);
    attachments_ &= ~bit;
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, point, GL_TEXTURE_2D, 0, 0);
}

void KvOpenGLTextureBuffer::Attach(bool clear, KvTColor<unsigned char> colour)
{
    if (attached_)
        return;
    // There is one saved set, not a stack. The attached_ test above keeps a second Attach() from
    // overwriting it with this buffer's own viewport; such a call does not clear either.
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear_);
    // The frame buffer may still hold another buffer's depth and stencil, and a depth and a
    // stencil of two images are refused: both points are emptied first. The depth and the
    // stencil are then the two halves of the one packed texture.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
    attachOrDrop_(ColourTexture, GL_COLOR_ATTACHMENT0_EXT, colour_);
    attachOrDrop_(DepthTexture, GL_DEPTH_ATTACHMENT_EXT, depth_);
    attachOrDrop_(DepthStencil, GL_STENCIL_ATTACHMENT_EXT, depth_);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
        KvLog(WRN, "Offscreen buffer: the frame buffer is incomplete (0x%X)", status);

    glViewport(0, 0, texWidth_, texHeight_);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-texWidth_ * 0.5, texWidth_ * 0.5, texHeight_ * 0.5, -texHeight_ * 0.5, -2048, 2048);
    // For a 300x200 picture in a 512x256 texture ex is 256 - 150 = 106 and ey is 100 - 128 = -28.
    // Scene x -150 then lands on -256, the left edge, and scene y 100 on 128, which the flipped
    // glOrtho puts at row 0. The picture fills columns 0 to 300 and rows 0 to 200.
    const int ex = texWidth_ / 2 - width_ / 2;
    const int ey = height_ / 2 - texHeight_ / 2;
    KvLookAtFromFront(static_cast<float>(ex), static_cast<float>(ey));
    // Later drawing, and the cache's matrix calls, expect the model-view mode. That matrix itself
    // is left as the caller had it.
    glMatrixMode(GL_MODELVIEW);
    if (clear) {
        // OpenGL clamps the clear depth to 1, the far end of the range.
        glClearDepth(2048);
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    attached_ = true;
}

void KvOpenGLTextureBuffer::Detach()
{
    if (!attached_)
        return;
    // Pops the matrix Attach() pushed; attached_ keeps the two paired, so the projection stack
    // neither grows nor underflows.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    glClearColor(savedClear_[0], savedClear_[1], savedClear_[2], savedClear_[3]);
    attached_ = false;
}

void KvOpenGLTextureBuffer::Bind()
{
    glBindTexture(GL_TEXTURE_2D, colour_);
}

void KvOpenGLTextureBuffer::GetBitmapSize(KvVector2* size) const
{
    if (size)
        *size = KvVector2(static_cast<float>(width_), static_cast<float>(height_));
}

void KvOpenGLTextureBuffer::GetTextureSize(KvVector2* size) const
{
    if (size)
        *size = KvVector2(static_cast<float>(texWidth_), static_cast<float>(texHeight_));
}

// ---- registry

namespace {
// Takes the first emptied slot before growing, so with slots {a, null, c} the item gets index 1.
// The other items keep their indices, but an index given up by a delete is handed out again.
template <class T>
int placeIn(std::vector<T*>& slots, T* item)
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]) {
            slots[i] = item;
            return static_cast<int>(i);
        }
    slots.push_back(item);
    return static_cast<int>(slots.size() - 1);
}

// Null for a negative index, one past the end and an emptied slot alike; the registry's methods
// rely on this one test.
template <class T>
T* slotAt(const std::vector<T*>& slots, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= slots.size())
        return nullptr;
    return slots[static_cast<size_t>(index)];
}
} // namespace

KvOpenGLOffscreenMng* KvOpenGLOffscreenMng::GetSelf()
{
    static KvOpenGLOffscreenMng self;
    return &self;
}

KvOpenGLOffscreenMng::~KvOpenGLOffscreenMng()
{
    Destroy();
}

// Each destructor detaches its buffer if needed, so the context still has to be current.
// Afterwards indices start from 0 again.
void KvOpenGLOffscreenMng::Destroy()
{
    for (KvOpenGLFrameBuffer* fb : frameBuffers_)
        delete fb;
    for (KvOpenGLTextureBuffer* tb : textureBuffers_)
        delete tb;
    frameBuffers_.clear();
    textureBuffers_.clear();
}

KvOpenGLFrameBuffer* KvOpenGLOffscreenMng::frameBuffer(int index) const
{
    return slotAt(frameBuffers_, index);
}

KvOpenGLTextureBuffer* KvOpenGLOffscreenMng::textureBuffer(int index) const
{
    return slotAt(textureBuffers_, index);
}

int KvOpenGLOffscreenMng::CreateFrameBuffer()
{
    return placeIn(frameBuffers_, new KvOpenGLFrameBuffer);
}

void KvOpenGLOffscreenMng::DeleteFrameBuffer(int index)
{
    if (KvOpenGLFrameBuffer* fb = frameBuffer(index)) {
        delete fb;
        // The slot is emptied, not erased: erasing would shift the indices callers hold for the
        // buffers behind it.
        frameBuffers_[static_cast<size_t>(index)] = nullptr;
    }
}

int KvOpenGLOffscreenMng::CreateTextureBuffer(int width, int height, int texWidth, int texHeight)
{
    auto* tb = new KvOpenGLTextureBuffer;
    tb->Resize(width, height, texWidth, texHeight);
    return placeIn(textureBuffers_, tb);
}

void KvOpenGLOffscreenMng::DeleteTextureBuffer(int index)
{
    if (KvOpenGLTextureBuffer* tb = textureBuffer(index)) {
        delete tb;
        textureBuffers_[static_cast<size_t>(index)] = nullptr;
    }
}

void KvOpenGLOffscreenMng::ResizeTextureBuffer(int index, int width, int height, int texWidth,
                                               int texHeight)
{
    if (KvOpenGLTextureBuffer* tb = textureBuffer(index))
        tb->Resize(width, height, texWidth, texHeight);
}

void KvOpenGLOffscreenMng::Attach(int fbIndex, int tbIndex, bool clear,
                                  KvTColor<unsigned char> colour)
{
    KvOpenGLFrameBuffer* fb = frameBuffer(fbIndex);
    KvOpenGLTextureBuffer* tb = textureBuffer(tbIndex);
    if (!fb || !tb)
        return;
    // Parts gathered for the target bound now are drawn into it.
    KvGlState().drawPending();
    // The frame buffer goes first, since the texture buffer attaches its images to the one that is
    // bound.
    fb->Attach();
    tb->Attach(clear, colour);
}

void KvOpenGLOffscreenMng::Detach(int fbIndex, int tbIndex)
{
    KvOpenGLFrameBuffer* fb = frameBuffer(fbIndex);
    KvOpenGLTextureBuffer* tb = textureBuffer(tbIndex);
    if (!fb || !tb)
        return;
    KvGlState().drawPending();
    auto callback = captureCallbacks_.find(tbIndex);
    if (callback != captureCallbacks_.end() && callback->second) {
        // Has to come before the detaches, because CreateBitmap() reads the bound frame buffer.
        // The sizes passed are the texture's, not the picture's, and the pixels are freed right
        // after the call, so a callback that keeps them must copy them.
        KvVector2 textureSize;
        tb->GetTextureSize(&textureSize);
        char* pixels = CreateBitmap(tbIndex);
        callback->second(captureContexts_[tbIndex], pixels, static_cast<int>(textureSize.x),
                         static_cast<int>(textureSize.y));
        std::free(pixels);
    }
    fb->Detach();
    tb->Detach();
}

void KvOpenGLOffscreenMng::GetSize(int index, KvVector2* bitmapSize, KvVector2* textureSize) const
{
    KvOpenGLTextureBuffer* tb = textureBuffer(index);
    // An unknown index reports zero sizes instead of leaving the outputs untouched; either pointer
    // may be null.
    if (!tb) {
        if (bitmapSize)
            *bitmapSize = KvVector2(0, 0);
        if (textureSize)
            *textureSize = KvVector2(0, 0);
        return;
    }
    tb->GetBitmapSize(bitmapSize);
    tb->GetTextureSize(textureSize);
}

// A 512x256 texture takes 512 * 256 * 4 + 1 = 524289 bytes. The extra byte keeps the request above
// zero for an unknown index, which yields one unset byte to be freed as usual. Null means the
// allocation failed.
char* KvOpenGLOffscreenMng::CreateBitmap(int index) const
{
    KvOpenGLTextureBuffer* tb = textureBuffer(index);
    KvVector2 size(0, 0);
    if (tb)
        tb->GetTextureSize(&size);
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto* pixels = static_cast<char*>(std::malloc(static_cast<size_t>(w) * h * 4 + 1));
    if (!tb || !pixels)
        return pixels;
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding and the buffer size
    // above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return pixels;
}

void KvOpenGLOffscreenMng::Bind(int index)
{
    if (KvOpenGLTextureBuffer* tb = textureBuffer(index))
        tb->Bind();
}

// Registrations go by index, and deleting a buffer leaves them, so a buffer that takes the index
// later reports to the same callback. A null callback switches the capture off.
void KvOpenGLOffscreenMng::SetCaptureEvent(int index, void* context, CaptureCallback callback)
{
    captureContexts_[index] = context;
    captureCallbacks_[index] = callback;
}

// 0 is never a generated texture name, so it stands for an unknown index.
int KvOpenGLOffscreenMng::GetTextureBufferName(int index) const
{
    KvOpenGLTextureBuffer* tb = textureBuffer(index);
    return tb ? static_cast<int>(tb->GetTextureName()) : 0;
}
