#pragma once
// Numbered PNG files, one animated PNG or one animated GIF (isGif wins over isApng).
// Animated files are written under a temporary name beside the output and renamed when the
// pass closes them, so a failed pass leaves no half file and a stopped one a whole file of
// the frames drawn.
//
// Numbered files are encoded and written, GIF frames reduced to their palettes and APNG
// frames compressed, on worker threads while the next frame draws; the GIF and APNG frames
// are added to the file in order on the pass's thread. A file that cannot be created ends the pass with the frame in hand;
// a failure a worker meets ends it with the frame in hand when the failure is taken back,
// and the end of the pass waits for every worker.

#include "edit/rendering/animerenderer.h"
#include "edit/rendering/frameworkers.h"
#include "foundation/files/partialfile.h"

#include <cstdio>
#include <memory>
#include <string>

class QImage;
struct BITMAPINFO;
namespace kvimglib {
struct DNI_APNG_FRAME;
struct DNI_WRITE_APNG_FRAME_OPTION;
} // namespace kvimglib

class KvPngRenderer : public KvAnimeRenderer {
public:
    KvPngRenderer() = default;
    ~KvPngRenderer() override;

    void InitAfterFunc() override;
    void CaptureAfterFunc() override;
    void EndAfterFunc() override;

    // Hundredths of a second per output frame at the animation's frame rate.
    static int frameDelay(int step, int fps);
    // One numbered frame (any format, premultiplied alpha taken back by Qt's conversion, as
    // a save through QImage does) into file, which it closes; a file it could not write is
    // removed. Any thread.
    static bool writePngFile(const QImage& frame, std::FILE* file, const std::string& path);

    // A GIF frame reduced by a worker, waiting to be added to the file.
    struct ReducedGifFrame {
        struct FreeDib {
            void operator()(BITMAPINFO* dib) const;
        };
        int32_t result = 0;
        std::unique_ptr<BITMAPINFO, FreeDib> dib;
        int frame = 0;
        int delay = 0;
    };

    // An APNG frame cut on the pass's thread and compressed by a worker, waiting to be added
    // to the file.
    struct CompressedApngFrame {
        struct FreeFrame {
            void operator()(kvimglib::DNI_APNG_FRAME* frame) const;
        };
        int32_t result = 0;
        std::unique_ptr<kvimglib::DNI_APNG_FRAME, FreeFrame> data;
        int frame = 0;
    };

private:
    void writeNumberedPng_();
    // Takes back the finished numbered files, every one when wait.
    void takePngResults_(bool wait);
    void notePngResult_(const std::string& failed);
    void reduceGifFrame_(int delay);
    // Adds the reduced frames to the file in order, every one when wait.
    void takeGifFrames_(bool wait);
    void addGifFrame_(ReducedGifFrame frame);
    void compressApngFrame_(const kvimglib::DNI_WRITE_APNG_FRAME_OPTION& option);
    // Adds the compressed frames to the file in order, every one when wait.
    void takeApngFrames_(bool wait);
    void addApngFrame_(CompressedApngFrame frame);
    // Counts a frame added to the animated file, or ends the pass with one that was not.
    void noteAnimatedFrame_(int32_t result, int frame);
    void closeFixup_();

    bool encoderOpen_ = false;
    int framesWritten_ = 0;
    KvPartialFile partial_;
    // A second descriptor of the animated file, for the frame count written after its end.
    int fixup_ = -1;
    // The path of a file not written, empty for a written one.
    std::unique_ptr<KvFrameWorkers<std::string>> pngFiles_;
    std::unique_ptr<KvFrameWorkers<ReducedGifFrame>> gifFrames_;
    std::unique_ptr<KvFrameWorkers<CompressedApngFrame>> apngFrames_;
};
