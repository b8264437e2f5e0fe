#pragma once
// The render target of rendering and thumbnails: one frame of an animation is drawn between
// Begin and End into a frame buffer object with an RGBA texture and a depth-stencil buffer;
// End reads the pixels back and CreateTBitmap makes an upright QImage of them. The scene's
// origin lands at the target's centre, y up. OpenGL thread only, context current.
//
//   KvOpenGLFBO fbo;
//   fbo.CreateFrameBuffer(0, 0, 320, 240, 0, 0);
//   fbo.Begin(); state.draw(1, false, true); fbo.End();
//   fbo.SaveBitmap("out/frame_0001", ".png");

#include "foundation/values/color.h"

#include <string>

class QImage;

class KvOpenGLFBO {
public:
    KvOpenGLFBO() = default;
    virtual ~KvOpenGLFBO();
    KvOpenGLFBO(const KvOpenGLFBO&) = delete;
    KvOpenGLFBO& operator=(const KvOpenGLFBO&) = delete;

    // A texture side of 0 means the area's side. An incomplete frame buffer is logged at WRN.
    void CreateFrameBuffer(int x, int y, int width, int height, int texWidth, int texHeight);
    void Begin();
    void End();
    // The image of the pixels End read, or none without a size.
    void CreateTBitmap();
    // Into the user base folder unless name carries a drive; extension has its dot. The
    // result is the save's: false without an image or when no writer could write the file.
    bool SaveBitmap(std::string name, std::string extension);
    void DestroyFrameBuffer();

    void InitTexture();
    void InitRenderBuffer();
    void InitFrameBuffer();
    void SaveFramebufferStatus();
    void RestoreFramebufferStatus();

    // The path SaveBitmap writes name and extension to.
    static std::string savePath(const std::string& name, const std::string& extension);

    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
    int texWidth = 0;
    int texHeight = 0;
    bool created = false;
    // Rows from the target's bottom row up, B, G, R, A.
    unsigned char* pixels = nullptr;
    QImage* image = nullptr;
    unsigned texture = 0;
    unsigned frameBuffer = 0;
    unsigned renderBuffer = 0;
    int savedViewport[4] = {};
    bool transparent = false;
    KvTColor<float> clearColor{0.5f, 0.5f, 0.5f, 1.0f};
    bool unpremultiply = false;
    // The offscreen registry's frame buffer lent to the drawing during a capture.
    int offscreenFrameBuffer = -1;

private:
    void checkStatus_(const char* where) const;
};
