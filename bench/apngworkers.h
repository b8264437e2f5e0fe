#pragma once
// Frames added to an open animated PNG the way the render pass adds them: each cut against the
// picture so far on this thread, compressed on a pool of workers and added to the file in
// order. Every frame is handed over, also after a failure: the encoder frees it (and refuses
// one that did not compress).

#include "edit/rendering/frameworkers.h"
#include "imaging/encoder/apng.h"

#include <cstdint>

// pixelsOf(frame) gives a frame's 32-bit pixels, top row first, rows width * 4 bytes apart.
// threads 0: one a processor. True when every frame was added.
template <class Frames, class PixelsOf>
bool kvbenchAddApngFramesOnWorkers(const Frames& frames, PixelsOf pixelsOf, int32_t width, int32_t height,
                                   const kvimglib::DNI_WRITE_APNG_FRAME_OPTION& option, int threads = 0)
{
    KvFrameWorkers<kvimglib::DNI_APNG_FRAME*> pool(threads);
    bool added = true;
    auto add = [&] {
        const bool saved = kvimglib::encode_apng_save_compressed(pool.takeNext()) == 0;
        added = added && saved;
    };
    for (const auto& frame : frames) {
        while (pool.full())
            add();
        kvimglib::DNI_APNG_FRAME* cut = nullptr;
        if (kvimglib::encode_apng_cut(pixelsOf(frame), width, height, width * 4, 0, &option, &cut) != 0) {
            added = false;
            continue;
        }
        pool.submit([cut] {
            kvimglib::encode_apng_compress(cut);
            return cut;
        });
    }
    while (pool.pendingCount())
        add();
    return added;
}
