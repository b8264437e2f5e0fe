#pragma once
// Animated PNG output, frame by frame: open names the file and fixes the options, each
// save adds one frame, close finishes the file. One file can be open at a time.
//
// Pixels have 4 bytes, top row first: order 0 blue, green, red, alpha; order 1 red, green,
// blue, alpha. With optimize, frames after the first are cut to the rectangle in which
// they differ from the picture shown so far. A declared frame count of 1 or less writes a
// plain PNG.
//
// Results: 0 success, 2 the file cannot be created, 3 no memory for the first frame,
// 4 null option, 5 null pixels, 8 any other failure (writing the file included).

#include <cstdint>
#include <cstdio>

namespace kvimglib {

struct DNI_WRITE_APNG_OPTION {
    int32_t frame_count; // frames the caller will save
    int32_t loop_count;  // 0 repeats forever
    uint8_t optimize;
    uint8_t alpha; // colour type 6 when set, else 2 and the input's alpha is ignored
};

struct DNI_WRITE_APNG_FRAME_OPTION {
    int32_t delay; // hundredths of a second
};

int32_t encode_apng_open(const char* path, const DNI_WRITE_APNG_OPTION* option);
// The same into a stream opened for writing, which is the encoder's from the call on.
int32_t encode_apng_open_stream(FILE* stream, const DNI_WRITE_APNG_OPTION* option);
int32_t encode_apng_save(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                         const DNI_WRITE_APNG_FRAME_OPTION* option);
int32_t encode_apng_close();

// The same frame in three steps, so the compression, nearly all of the work, can run on other
// threads while the next frame is drawn; the file gets the same bytes as encode_apng_save.
// cut takes the frame against the picture shown so far (on the thread that saves, in order)
// and gives the caller a frame to compress; compress works on that frame alone (any thread);
// save_compressed adds the frames in the order they were cut and frees each, and refuses a
// frame out of that order or one that did not compress. free_frame frees a frame not saved.
struct DNI_APNG_FRAME;
int32_t encode_apng_cut(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                        const DNI_WRITE_APNG_FRAME_OPTION* option, DNI_APNG_FRAME** frame);
int32_t encode_apng_compress(DNI_APNG_FRAME* frame);
int32_t encode_apng_save_compressed(DNI_APNG_FRAME* frame);
void encode_apng_free_frame(DNI_APNG_FRAME* frame);

} // namespace kvimglib
