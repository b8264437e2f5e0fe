#pragma once
// Frames added to an open animated GIF the way the render pass adds them: each reduced to its
// palette on a pool of workers and added to the file in order. Every reduced frame is handed
// over, also after a failure: the encoder frees it (and refuses a frame that did not reduce).

#include "edit/rendering/frameworkers.h"
#include "imaging/encoder/gifenc.h"

#include <cstdint>

// pixelsOf(frame) gives a frame's 32-bit pixels, top row first, rows width * 4 bytes apart.
// threads 0: one a processor. True when every frame was added.
template <class Frames, class PixelsOf>
bool kvbenchAddGifFramesOnWorkers(const Frames& frames, PixelsOf pixelsOf, int32_t width, int32_t height,
                                  const kvimglib::DNI_WRITE_GIFA_FRAME_OPTION& option, int threads = 0)
{
    KvFrameWorkers<BITMAPINFO*> pool(threads);
    bool added = true;
    auto add = [&] {
        const bool saved = kvimglib::encode_gifa_save_reduced(pool.takeNext(), &option) == 0;
        added = added && saved;
    };
    for (const auto& frame : frames) {
        while (pool.full())
            add();
        const uint8_t* pixels = pixelsOf(frame);
        pool.submit([pixels, width, height, &option] {
            BITMAPINFO* dib = nullptr;
            kvimglib::encode_gifa_reduce(pixels, width, height, width * 4, 0, &option, &dib);
            return dib;
        });
    }
    while (pool.pendingCount())
        add();
    return added;
}
