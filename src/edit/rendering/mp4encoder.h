#pragma once
// One H.264 video track in an MP4 file, fed the coded units of each frame (each starting
// with a 4-byte start code). The track opens at the first sample with the first sequence
// and picture parameter sets as its configuration; the slices of one frame make one sample,
// timed by the frame rate alone. The file is written under a temporary name beside the
// output and takes the output's name only once closed with at least one sample, so a
// failed pass leaves no half file.

#include "foundation/files/partialfile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

class Mp4Encoder {
public:
    static constexpr int kTimeScale = 90000;

    Mp4Encoder() = default;
    ~Mp4Encoder();
    Mp4Encoder(const Mp4Encoder&) = delete;
    Mp4Encoder& operator=(const Mp4Encoder&) = delete;

    // 0 when the file was created, -1 otherwise.
    int init(const char* path, int width, int height, int fps);
    // 0, or -1 when the unit cannot be stored.
    int mp4VEncode(unsigned char* unit, int size);
    // Writes the slices given since the last call as one sample; 0 also when there were none.
    int endFrame();
    void close();

    int sampleDuration() const { return fps_ > 0 ? timeScale_ / fps_ : 0; }
    int samplesWritten() const { return samples_; }

private:
    int openTrack_();
    void discard_();

    int width_ = 0;
    int height_ = 0;
    int fps_ = 0;
    int timeScale_ = kTimeScale;
    AVFormatContext* file_ = nullptr;
    // The made file's stream, which the muxer writes through.
    std::FILE* stream_ = nullptr;
    AVStream* videoTrack_ = nullptr;
    std::vector<unsigned char> sps_;
    std::vector<unsigned char> pps_;
    std::vector<unsigned char> sample_;
    bool sampleIsKey_ = false;
    int samples_ = 0;
    bool failed_ = false;
    std::string path_;
    KvPartialFile partial_;
};
