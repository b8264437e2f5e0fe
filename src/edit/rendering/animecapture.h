#pragma once
// The off-screen target of a render pass: sized from an animation's canvas and margins, it
// draws one frame of an animation state through the playback controller and reads the
// pixels back (B, G, R, A, top row first). It also writes numbered images and the small
// preview pages shown beside an output. OpenGL thread, context current.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"
#include "playback/opengl/openglfbo.h"

#include <string>

class KvAnimation;
class KvAnimeState;

class KvAnimeCapture : public KvOpenGLFBO {
public:
    KvAnimeCapture() = default;
    ~KvAnimeCapture() override;

    // Null means the controller's current animation; nothing without one.
    void CurrentAnimeFramebufferSetup(KvAnimation* animation);
    void MakePicture(int frame);
    // Frames first up to but not including last (-1: the frame count), each saved as
    // basePath + "%04d" + extension unless an animated file is being written.
    void CreateNumberlingImageFile(std::string basePath, std::string extension, int first,
                                   int last);

    // Preview pages; none reports failure.
    void OutputPreviewHTML5(std::string folder, std::string baseName, int startNumber,
                            int startFrame, int endFrame, int step, KvTColor<float>* color);
    void OutputPreviewGIFAHTML(std::string folder, std::string baseName, KvTColor<float>* color);
    void OutputPreviewAPNGHTML(std::string folder, std::string baseName, KvTColor<float>* color);
    void OutputPreviewAWebPHTML(std::string folder, std::string baseName,
                                KvTColor<float>* color);
    void OutputPreviewCss(std::string folder, std::string baseName, int numberOffset, int first,
                          int last, KvTColor<float>* color);

    // " bgcolor=\"#RRGGBB\"", or empty without a colour.
    static std::string backgroundAttribute(const KvTColor<float>* color);

    int outputWidth = 0;
    int outputHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    KvAnimeState* animeState = nullptr;
    bool framebufferReady = false;
    bool gifMode = false;
    bool apngMode = false;
    bool pixelArt = false;
    KvVector2 pixelArtScale{1, 1};

private:
    void outputImagePage_(const std::string& folder, const std::string& baseName,
                          const std::string& suffix, const std::string& image,
                          const KvTColor<float>* color);
};
