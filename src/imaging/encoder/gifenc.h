#pragma once
// Animated GIF output, frame by frame: open creates the file and writes its header, each
// save reduces one frame to at most 256 colours and adds it, close writes the trailer.
// One file can be open at a time (besides one animated PNG). The animation loops forever;
// the first frame's palette is the global colour table and a frame whose palette differs
// carries a local one. A frame after the first is cut to the rectangle where it changes what
// is shown, the rest of it transparent, and is left in place for the next; a pixel equal to
// the previous frame's keeps what is shown unless its new colour is clearly nearer.
//
// Pixels have 4 bytes, top row first: order 0 blue, green, red, alpha; order 1 red, green,
// blue, alpha. Alpha never reaches the file.
//
// Results: 0 success, 2 the file cannot be created, 3 out of memory, 4 null option or a
// frame of another size than the canvas, 5 null pixels or the reduction failed, 6 canvas
// side outside 1..12999, 8 any other failure (writing the file included).

#include "imaging/encoder/encoderio.h"

#include <cstdint>

namespace kvimglib {

struct DNI_WRITE_GIFA_OPTION {
    int32_t width;
    int32_t height;
    int32_t interlace;
    int32_t use_comment;
    const char* comment; // at most 255 bytes are written
};

// Colour entries of 8 bytes: red, green and blue first.
struct DNI_WRITE_GIFA_FIXED_COLOR {
    uint8_t red, green, blue;
    uint8_t unused[5];
};

struct DNI_WRITE_GIFA_FRAME_OPTION {
    int32_t transparent_index; // negative: none
    uint32_t delay;            // hundredths; above 65535 keeps the current delay; below 3 is 2
    int32_t fixed_color_count; // at most 256 are used
    const DNI_WRITE_GIFA_FIXED_COLOR* fixed_colors;
};

int32_t encode_gifa_open(const char* path, const DNI_WRITE_GIFA_OPTION* option);
// The same into a stream opened for writing, which is the encoder's from the call on.
int32_t encode_gifa_open_stream(FILE* stream, const DNI_WRITE_GIFA_OPTION* option);
int32_t encode_gifa_save(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                         const DNI_WRITE_GIFA_FRAME_OPTION* option);
int32_t encode_gifa_close();

// The two halves of a save, for callers that reduce frames on worker threads while earlier
// ones are written. The reduction touches no file state, so it may run on any thread,
// several at once: it reads only the fixed colours of option and hands over the frame's
// 8-bit DIB in *out (results 0, 3, 4 for a null out, 5). The write takes the DIB (freed in
// every case) and the rest of option and adds the frame as a save would (0, 4, 5 for a null
// DIB, 8); one thread at a time, like the other calls. A reduction then a write of the same
// pixels and option give the bytes a save gives.
int32_t encode_gifa_reduce(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                           const DNI_WRITE_GIFA_FRAME_OPTION* option, BITMAPINFO** out);
int32_t encode_gifa_save_reduced(BITMAPINFO* reduced, const DNI_WRITE_GIFA_FRAME_OPTION* option);

// The LZW coder of the image data, for the encoder and its tests: writes the code size
// byte, the sub-blocks of an 8-bit DIB's indices (rows from the top, in interlace order
// when asked) and the block terminator. table holds kGifCodeTableSize zeroed slots.
struct GifCodeSlot {
    uint32_t code; // 0: empty
    uint32_t key;
};
constexpr int32_t kGifCodeTableSize = 10007;
void gif_write_image_data(DNIENCODER_IMPL* wr, const BITMAPINFO* indexed, bool interlace, GifCodeSlot* table);

} // namespace kvimglib
