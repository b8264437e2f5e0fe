#pragma once
// An uncompressed OpenDML (AVI 2.0) movie of 32-bit frames (B, G, R, A, rows bottom-up):
// RIFF segments of about 8 MiB, the first "AVI " and the rest "AVIX", each with its own
// "ix00" standard index inside its "movi" list, all reached from the "indx" super index of
// the header area that Finalize writes over the first 34,804 bytes. Frame chunks start on
// 2048-byte boundaries. Once segmentLimit segments are full the file is completed and
// closed, and frames after it are refused.

#include "edit/rendering/dib32.h"
#include "foundation/files/partialfile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class AVIWriter {
public:
    enum origin { begin = 0, current = 1 };

    struct LegacyEntry {
        char id[4];
        uint32_t flags;
        uint32_t offset; // from the "movi" code to the chunk
        uint32_t size;
    };
    struct SuperEntry {
        int64_t offset; // of the segment's "ix00" chunk
        uint32_t size; // of that chunk with its header
        uint32_t duration; // frames of the segment
    };
    struct StandardEntry {
        uint32_t offset; // from the segment's "movi" list header to the frame data
        uint32_t size;
    };

    static constexpr int kHeaderArea = 34804;
    static constexpr int kSegmentRoom = 8388576;

    AVIWriter() = default;
    ~AVIWriter();
    AVIWriter(const AVIWriter&) = delete;
    AVIWriter& operator=(const AVIWriter&) = delete;

    // False when the file cannot be opened or its first writes fail (the file is then
    // removed), or for a side below 1 or a frame too large. fps below 1 counts as 1.
    bool Open(const std::string& path, int width, int height, int fps);
    // False when the frame was not stored: no file open (also after the segment limit
    // closed it), a frame of another size, or a failed write.
    bool AddFrame(const DIB32& frame);
    bool NextSegment();
    bool Finalize();
    bool WriteJunk(int bytes);
    // The new position, or -1 when the seek failed.
    long long Seek(long long offset, origin from);
    // True with nothing open; otherwise whether completing the file succeeded.
    bool Close();
    bool isOpen() const { return file != nullptr; }
    // Whether the segment limit closed the file.
    bool limitReached() const { return limitReached_; }

    // Segments a file may have (at most 2048, what the header area can index); Open copies
    // it into maxSegments.
    int segmentLimit = 2048;

    FILE* file = nullptr;
    int framesInSegment = 0;
    int totalFrames = 0;
    int segmentCount = 0;
    int segmentBytes = 0;
    unsigned int largestFrame = 0;
    int maxSegments = 0;
    std::vector<LegacyEntry> legacyIndex;
    std::vector<SuperEntry> superIndex;
    int moviBytes = 0;
    std::vector<StandardEntry> segmentIndex;
    int64_t segmentStart = 0;
    int64_t moviStart = 0;
    bool inExtension = false;
    int width = 0;
    int height = 0;
    int frameBytes = 0;
    int fps = 0;
    int firstSegmentFrames = 0;
    int firstSegmentBytes = 0;

private:
    bool write_(const void* p, size_t n);
    bool pad_(bool inMovi);
    bool finishSegment_();
    void closeFile_();
    void reset_();

    bool failed_ = false;
    bool limitReached_ = false;
    int64_t end_ = 0;
    std::string path_;
    // Where the movie is written until its close gives it its name.
    KvPartialFile partial_;
};
