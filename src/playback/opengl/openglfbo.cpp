/*
 * Draws one frame into an offscreen frame buffer object and turns the result into a QImage or an
 * image file. CreateFrameBuffer makes the GL objects, Begin directs drawing to them, End copies
 * the pixels to memory and puts the viewport and matrices back, and SaveBitmap builds the image
 * from that copy. The order matters: Begin needs the frame buffer, and the image needs the pixels
 * of a finished End. The pixel copy and the image belong to the object, which frees them when they
 * are replaced or destroyed.
 */
#include <GL/glew.h>

#include "playback/opengl/openglfbo.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "playback/opengl/offscreen.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>

KvOpenGLFBO::~KvOpenGLFBO()
{
    DestroyFrameBuffer();
}

// Checks whichever frame buffer is bound, so the caller binds first. The result goes to the log
// alone: creation and Begin carry on with an incomplete target.
void KvOpenGLFBO::checkStatus_(const char* where) const
{
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
        KvLog(WRN, "Capture target: the frame buffer is incomplete at %s (0x%X), %dx%d", where,
              status, texWidth, texHeight);
}

void KvOpenGLFBO::CreateFrameBuffer(int x, int y, int w, int h, int tw, int th)
{
    created = true;
    offsetX = x;
    offsetY = y;
    width = w;
    height = h;
    texWidth = tw ? tw : w;
    texHeight = th ? th : h;
    // The texture and the depth-stencil buffer come first, because InitFrameBuffer attaches both
    // by name.
    InitTexture();
    InitRenderBuffer();
    InitFrameBuffer();
}

void KvOpenGLFBO::InitTexture()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texWidth, texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void KvOpenGLFBO::InitRenderBuffer()
{
    glGenRenderbuffersEXT(1, &renderBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderBuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, texWidth, texHeight);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
}

void KvOpenGLFBO::InitFrameBuffer()
{
    glGenFramebuffersEXT(1, &frameBuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, frameBuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              texture, 0);
    // The one packed buffer is attached twice, for its 24 depth bits and its 8 stencil bits.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                 GL_RENDERBUFFER_EXT, renderBuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
                                 GL_RENDERBUFFER_EXT, renderBuffer);
    checkStatus_("creation");
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void KvOpenGLFBO::SaveFramebufferStatus()
{
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

// Pairs with one SaveFramebufferStatus: the pops take back its two pushes, and the model-view
// matrix is left as the current one.
void KvOpenGLFBO::RestoreFramebufferStatus()
{
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// End gives back the viewport and the two matrices. The blend, depth test, alpha test, texture
// environment and clear values set here stay in force after it.
void KvOpenGLFBO::Begin()
{
    SaveFramebufferStatus();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, frameBuffer);
    checkStatus_("Begin");

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, texWidth, texHeight);
    // Halves in floating point: an odd width keeps one pixel per world unit.
    glOrtho(-width / 2.0, width / 2.0, height / 2.0, -height / 2.0, -2048, 2048);
    // With height / 2 as its bottom, glOrtho puts larger y in lower rows of the target.
    // glReadPixels delivers the bottom row first, which lets CreateTBitmap copy rows without
    // flipping them.
    glTranslatef(static_cast<float>(offsetX), static_cast<float>(offsetY), 0);
    glScalef(1, 1, 1);
    KvLookAtFromFront(0, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // GL clamps the clear depth to 1, the far end of the range.
    glClearDepth(2048);
    if (transparent)
        glClearColor(0, 0, 0, 0);
    else
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Borrowed once per capture; End returns it, or DestroyFrameBuffer when End did not run.
    if (offscreenFrameBuffer < 0)
        offscreenFrameBuffer = KvOpenGLOffscreenMng::GetSelf()->CreateFrameBuffer();
}

void KvOpenGLFBO::End()
{
    if (offscreenFrameBuffer >= 0) {
        KvOpenGLOffscreenMng::GetSelf()->DeleteFrameBuffer(offscreenFrameBuffer);
        offscreenFrameBuffer = -1;
    }
    std::free(pixels);
    // The extra byte keeps the request above zero for a target without area.
    pixels = static_cast<unsigned char*>(
        std::malloc(static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight) * 4 + 1));
    if (pixels) {
        // The read has to come before frame buffer 0 is bound, or it would not read this target.
        // Rows of four-byte pixels need no padding at alignment 4.
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, texWidth, texHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    RestoreFramebufferStatus();
}

void KvOpenGLFBO::CreateTBitmap()
{
    delete image;
    image = nullptr;
    if (texWidth <= 0 || texHeight <= 0 || !pixels)
        return;
    image = new QImage(texWidth, texHeight, QImage::Format_ARGB32_Premultiplied);
    const size_t count = static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight);
    if (!transparent) {
        // An opaque capture ignores the alpha that blending left in the target. The change is made
        // in pixels itself.
        for (size_t i = 0; i < count; ++i)
            pixels[i * 4 + 3] = 255;
    } else if (unpremultiply) {
        for (size_t i = 0; i < count; ++i) {
            unsigned char* p = pixels + i * 4;
            const int a = p[3];
            if (a == 0)
                continue;
            // Divides the colour by its alpha: 64 at alpha 128 becomes 127. A colour above its
            // alpha would overflow the byte, as 200 at alpha 100 gives 510, so it is capped at
            // 255.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::min(255, p[c] * 255 / a));
        }
    }
    const size_t rowBytes = static_cast<size_t>(texWidth) * 4;
    for (int row = 0; row < texHeight; ++row)
        std::memcpy(image->scanLine(row), pixels + rowBytes * static_cast<size_t>(row), rowBytes);
}

std::string KvOpenGLFBO::savePath(const std::string& name, const std::string& extension)
{
    // A name with a drive ("C:/out/a") replaces the base folder; a ":" anywhere else is
    // part of a folder name ("/work/a:b") and keeps the path.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return name + extension;
    return KvPath::combine(KvGetUserBaseDirectory(), name) + extension;
}

bool KvOpenGLFBO::SaveBitmap(std::string name, std::string extension)
{
    // Built anew on each save, so the file shows the pixels of the latest End.
    CreateTBitmap();
    if (!image)
        return false;
    const std::string path = savePath(name, extension);
    try {
        const bool saved = image->save(QString::fromStdString(path));
        if (!saved)
            KvLog(WRN, "Capture target: could not save %s", path.c_str());
        return saved;
    } catch (const std::exception&) {
        KvLog(ERR, std::string());
        return false;
    }
}

void KvOpenGLFBO::DestroyFrameBuffer()
{
    std::free(pixels);
    pixels = nullptr;
    delete image;
    image = nullptr;
    // An object that never had a frame buffer makes no GL delete calls here, so it can be
    // destroyed without a context.
    if (created) {
        glDeleteTextures(1, &texture);
        glDeleteRenderbuffersEXT(1, &renderBuffer);
        glDeleteFramebuffersEXT(1, &frameBuffer);
        texture = renderBuffer = frameBuffer = 0;
    }
    created = false;
    if (offscreenFrameBuffer >= 0) {
        KvOpenGLOffscreenMng::GetSelf()->DeleteFrameBuffer(offscreenFrameBuffer);
        offscreenFrameBuffer = -1;
    }
}
