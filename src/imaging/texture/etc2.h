#pragma once
// ETC2 front end: cuts an image into blocks, picks the codec operation of the effort,
// spreads the blocks over the pool and reports progress.
#include <cstdint>

namespace dnipvr {

// Progress callback of the encoders: answers non-zero to cancel.
using pvr_progress_fn = int (*)(void* user_data, int percent);

void etcpack_open();
void etcpack_close();
void etcpack_set_option(int effort);
int etcpack_get_option();
// Decodes one block of `kind` (0 RGB, 1 RGBA, 2 RGB punch-through) into 16 pixels in row
// order, 4 bytes each: red, green, blue, alpha. 1 on success.
int etcpack_decode(const uint8_t* in, uint8_t* out, int kind);
// Encodes one level of library pixels (blue, green, red, alpha) into consecutive blocks.
int etcpack_conv_etc2(const uint8_t* pixels, uint32_t size, int width, int height, int kind, uint8_t* out,
                      uint32_t out_size, pvr_progress_fn callback, void* user_data);

// Allocations of the codec still listed for the calling thread's slot (for tests).
int etcpack_outstanding_allocations();

} // namespace dnipvr
