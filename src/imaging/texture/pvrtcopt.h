#pragma once
// PVRTC 4 bpp quality passes: a pre-filter that gives transparent pixels colours that
// continue the visible image, and an optimiser that improves the data of a finished file.
#include "imaging/texture/etc2.h"

#include <cstddef>
#include <cstdint>

namespace dnipvr {

// Recolours the transparent pixels of one level (library pixels) in place; modes 0..9.
void pvrtc_optimize_filter(uint8_t* pixels, int width, int height, int mode);

// Improves the PVRTC 4 bpp data of the PVR file image `file` in place against the
// reference chain; `decoded` is the chain decoded from the file and is kept in step.
int pvrtc_bin_optimizer(const uint8_t* reference, int width, int height, uint8_t* file, size_t file_size,
                        uint8_t* decoded, int levels, int level, pvr_progress_fn callback, void* user_data);

} // namespace dnipvr
