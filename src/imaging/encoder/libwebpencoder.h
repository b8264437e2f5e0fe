#pragma once
// The animated WebP encoder over libwebp's animation encoder; the loop count is added by
// re-muxing the assembled file. Frames that equal the one before are merged by the library
// into a longer frame, and a file of one frame becomes a still image without loop count.
// While it is open, what the process prints to its standard output and error goes into two
// areas of its own, logged when it closes; one encoder at a time captures.

#include "foundation/files/partialfile.h"
#include "imaging/encoder/webpencoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <string>

class LibWebPEncoder : public WebPEncoder {
public:
    LibWebPEncoder();
    ~LibWebPEncoder() override;
    LibWebPEncoder(const LibWebPEncoder&) = delete;
    LibWebPEncoder& operator=(const LibWebPEncoder&) = delete;

    bool init(const char* path, const InitParams* params) override;
    bool encode(const unsigned char* pixels) override;
    bool close() override;

    // "WEBP_MUX_NOT_FOUND" and the other failures by name.
    static const char* muxErrorName(WebPMuxError error);

private:
    bool fail_(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool assemble_();
    bool addLoopCount_();
    void release_();

    InitParams params_;
    std::string path_;
    // Where the file is written until close gives it its name.
    KvPartialFile partial_;
    // The made file's stream, written at close.
    std::FILE* file_ = nullptr;
    int frameIndex_ = 0;
    WebPMuxError muxStatus_ = WEBP_MUX_OK;
    WebPPicture picture_{};
    WebPAnimEncoder* encoder_ = nullptr;
    WebPAnimEncoderOptions options_{};
    WebPConfig config_{};
    WebPData data_{};
    WebPMux* mux_ = nullptr;
    int loopCount_ = 0;
    bool writeLoopCount_ = false;
    bool open_ = false;

    // A standard stream sent to a temporary file while the encoder is open, then put back.
    struct StreamCapture {
        int fd = -1;
        int saved = -1;
        std::FILE* file = nullptr;
    };
    static constexpr size_t kCaptureAreaSize = 8192;
    void beginCapture_();
    // Puts the streams back and logs what they received.
    void endCapture_();
    bool capturing_ = false;
    StreamCapture capturedOut_;
    StreamCapture capturedErr_;
    char stdoutArea_[kCaptureAreaSize] = {};
    char stderrArea_[kCaptureAreaSize] = {};
};
