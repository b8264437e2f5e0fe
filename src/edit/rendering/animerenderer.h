#pragma once
// One render pass as a hook of the hook manager: the first update opens the output, each
// later update draws, reads back and hands over one frame, and the pass closes its output
// once past the last frame, on a stop request or after a failure (result code
// kRenderError). Subclasses open, consume and close; GUI thread, inside the OpenGL paint.

#include "edit/rendering/animecapture.h"
#include "foundation/hooks/hook.h"
#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <string>

class KvAnimeRenderer : public KvHook {
public:
    static constexpr int32_t kRenderError = 10000;

    KvAnimeRenderer() = default;
    ~KvAnimeRenderer() override;

    void Initialize() override;
    void Execute() override;

    virtual void InitAfterFunc() = 0;
    virtual void CaptureAfterFunc() = 0;
    virtual void EndAfterFunc() = 0;

    // Frames the pass draws: startFrame, startFrame + frameStep, ... not above endFrame.
    int frameCountOfPass() const;
    void setResultCode(int32_t code) { resultCode = code; }

    KvAnimeCapture capture;
    std::string outputPath;
    std::string outputFolder;
    std::string baseFileName;
    int startFrame = 0;
    int endFrame = 0;
    int frameStep = 1;
    int startNumber = 0;
    bool addAlpha = true;
    int currentFrame = 0;
    int outputNumber = 0;
    KvVector2 outputSize{0, 0};
    KvTColor<float> backgroundColor{0.5f, 0.5f, 0.5f, 1.0f};
    bool isGif = false;
    bool keepGifBgColor = true;
    bool isApng = false;
    int loopCount = 0;
    int fps = 30;
    bool fillBackground = false;
    bool outputHtml = false;
    bool pixelArt = false;
    int canvasMarginTop = 0;
    int canvasMarginBottom = 0;
    int canvasMarginLeft = 0;
    int canvasMarginRight = 0;

private:
    void setPixelArtScale_();
};
