#pragma once
// Numbered PNG files, one animated PNG or one animated GIF (isGif wins over isApng).
// Animated files are written under a temporary name beside the output and renamed when the
// pass closes them, so a failed pass leaves no half file and a stopped one a whole file of
// the frames drawn.

#include "edit/rendering/animerenderer.h"

#include <string>

class KvPngRenderer : public KvAnimeRenderer {
public:
    KvPngRenderer() = default;
    ~KvPngRenderer() override;

    void InitAfterFunc() override;
    void CaptureAfterFunc() override;
    void EndAfterFunc() override;

    // Hundredths of a second per output frame at the animation's frame rate.
    static int frameDelay(int step, int fps);

private:
    bool encoderOpen_ = false;
    int framesWritten_ = 0;
    std::string partialPath_;
};
