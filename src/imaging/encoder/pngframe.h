#pragma once
// One still PNG of 8-bit RGBA written in one pass: each row is filtered with Sub as it is
// converted and the image data are deflated at zlib's default level into one IDAT chunk.
// Safe to call from several threads at once (no shared state).
//
// Pixels have 4 bytes of straight (not premultiplied) alpha, top row first: order 0 blue,
// green, red, alpha; order 1 red, green, blue, alpha. Pixels per metre above 0 write a pHYs
// chunk.
//
// The file is the caller's, open for writing, and stays open; the caller opens it first, so
// a file that cannot be created is known before any work. Rows sit stride bytes apart, at
// least 4 a pixel.
//
// Results: 0 success, 3 no memory, 4 no file or a bad size or stride, 5 null pixels, 8 the
// file refused the bytes.

#include <cstdint>
#include <cstdio>

namespace kvimglib {

int32_t encode_png_frame(std::FILE* file, const uint8_t* pixels, int32_t width, int32_t height,
                         int32_t stride, int32_t order, int32_t dotsPerMeterX,
                         int32_t dotsPerMeterY);

} // namespace kvimglib
