#pragma once
// An uncompressed AVI 1.0 movie of 32-bit frames (B, G, R, A, rows bottom-up): a 2048-byte
// header written at once with provisional values, one "00db" chunk per frame, and on close
// the "idx1" index and the final header, after which the movie gets its name (it is written
// under a hidden one beside it until then). All sizes are 32-bit, so a file past 4 GiB carries
// wrong sizes (the caller warns). Every call reports whether its writes succeeded.

#include "edit/rendering/dib32.h"
#include "foundation/files/partialfile.h"

#include <cstdint>
#include <cstdio>
#include <string>

class AVIRecorder {
public:
    AVIRecorder() = default;
    ~AVIRecorder();
    AVIRecorder(const AVIRecorder&) = delete;
    AVIRecorder& operator=(const AVIRecorder&) = delete;

    // False when the file cannot be opened or its header not written (the file is then
    // removed), or for a side below 1 or a frame too large for 32-bit sizes. fps below 1
    // counts as 1.
    bool create(const char* path, unsigned width, unsigned height, unsigned fps);
    // False when no file is open, the frame's size is not the movie's, or a write failed.
    bool update(const DIB32& frame);
    // True with nothing open; otherwise whether the index, header and close succeeded.
    bool close();
    bool isOpen() const { return file != nullptr; }

    // The 2048 bytes in front of the first frame for n frames (provisional: the values
    // create writes before any frame).
    static void header(unsigned char* out2048, int width, int height, int fps, int frames,
                       bool provisional);

    FILE* file = nullptr;
    int frameCount = 0;
    int width = 320;
    int height = 240;
    int fps = 60;

private:
    bool failed_ = false;
    std::string path_;
    // Where the movie is written until close gives it its name.
    KvPartialFile partial_;
};
