/*
 * Turns a sequence of BGRA frames into one WebP file. init sets up the libwebp objects and opens
 * the output stream, encode converts each frame in place in picture_ and hands it to the animation
 * encoder with a timestamp, and close assembles the result. The encoded file stays in memory in
 * data_, which assemble_ fills and addLoopCount_ may replace, so the stream receives bytes only in
 * close. The calls must come in that order, with frames in display order; release_ is the common
 * end of the success, failure and teardown paths.
 */
#include "imaging/encoder/libwebpencoder.h"

#include "foundation/log/log.h"

#include <webp/decode.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <system_error>

WebPEncoder* WebPEncoder::createLibWebPImpl() { return new LibWebPEncoder; }

namespace {

// The streams belong to the process: one encoder captures them at a time.
std::atomic<bool> gStreamsCaptured{false};

// Points descriptor fd at a temporary file and keeps a duplicate of the old target in saved. On
// failure file is null and saved is -1, and restore takes the null file as the sign that there is
// nothing to put back.
bool redirect(std::FILE* stream, int fd, std::FILE*& file, int& saved)
{
    // Text still buffered belongs to the old target, so it must leave before the descriptor
    // changes.
    std::fflush(stream);
    file = std::tmpfile();
    if (!file)
        return false;
    saved = ::dup(fd);
    if (saved < 0 || ::dup2(::fileno(file), fd) < 0) {
        if (saved >= 0)
            ::close(saved);
        saved = -1;
        std::fclose(file);
        file = nullptr;
        return false;
    }
    return true;
}

// The stream back on what it wrote to before; what it received, at most size - 1 bytes, in
// the area as text.
void restore(std::FILE* stream, int fd, std::FILE*& file, int& saved, char* area, size_t size)
{
    std::memset(area, 0, size);
    if (!file)
        return;
    // The buffered rest has to reach the temporary file before the descriptor goes back, or it
    // would come out on the original stream.
    std::fflush(stream);
    ::dup2(saved, fd);
    ::close(saved);
    saved = -1;
    // Both descriptors share one file offset, which the captured writes have left at their end;
    // without the rewind the read would return nothing.
    std::rewind(file);
    const size_t read = std::fread(area, 1, size - 1, file);
    area[read] = '\0';
    std::fclose(file);
    file = nullptr;
}

} // namespace

LibWebPEncoder::LibWebPEncoder() = default;

LibWebPEncoder::~LibWebPEncoder()
{
    // Deleted while open (a pass torn down mid-way): leave no half file.
    if (open_) {
        release_();
        partial_.remove();
    }
    endCapture_();
}

void LibWebPEncoder::beginCapture_()
{
    std::memset(stdoutArea_, 0, sizeof stdoutArea_);
    std::memset(stderrArea_, 0, sizeof stderrArea_);
    bool expected = false;
    // An encoder that finds the streams taken carries on without capturing. Its capturing_ stays
    // false, so its endCapture_ returns at once and can't end the other encoder's capture.
    if (capturing_ || !gStreamsCaptured.compare_exchange_strong(expected, true))
        return;
    capturing_ = true;
    redirect(stdout, STDOUT_FILENO, capturedOut_.file, capturedOut_.saved);
    redirect(stderr, STDERR_FILENO, capturedErr_.file, capturedErr_.saved);
}

void LibWebPEncoder::endCapture_()
{
    if (!capturing_)
        return;
    restore(stdout, STDOUT_FILENO, capturedOut_.file, capturedOut_.saved, stdoutArea_, sizeof stdoutArea_);
    restore(stderr, STDERR_FILENO, capturedErr_.file, capturedErr_.saved, stderrArea_, sizeof stderrArea_);
    capturing_ = false;
    // Given up only after both streams are back; otherwise another encoder could save the
    // temporary files as the original targets.
    gStreamsCaptured = false;
    if (stdoutArea_[0]) {
        KvLog(INF, "There were some message in stdout:");
        KvLog(INF, std::string(stdoutArea_));
    }
    if (stderrArea_[0]) {
        KvLog(ERR, "There were some message in stderr:");
        KvLog(ERR, std::string(stderrArea_));
    }
}

const char* LibWebPEncoder::muxErrorName(WebPMuxError error)
{
    switch (error) {
    case WEBP_MUX_NOT_FOUND: return "WEBP_MUX_NOT_FOUND";
    case WEBP_MUX_INVALID_ARGUMENT: return "WEBP_MUX_INVALID_ARGUMENT";
    case WEBP_MUX_BAD_DATA: return "WEBP_MUX_BAD_DATA";
    case WEBP_MUX_MEMORY_ERROR: return "WEBP_MUX_MEMORY_ERROR";
    case WEBP_MUX_NOT_ENOUGH_DATA: return "WEBP_MUX_NOT_ENOUGH_DATA";
    default: return "";
    }
}

// The failure exit of init, at whatever stage: members not yet set up are null or zeroed, which
// release_ accepts. The capture ends before the message is logged, so text caught from the streams
// appears ahead of the reason.
bool LibWebPEncoder::fail_(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    release_();
    partial_.remove();
    open_ = false;
    endCapture_();
    KvLog(ERR, "%s", text);
    return false;
}

// Can be called repeatedly, since each pointer is null or reset afterwards and the libwebp calls
// accept empty objects. The stream is closed here, so callers remove the partial file after this
// call.
void LibWebPEncoder::release_()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    WebPMuxDelete(mux_);
    mux_ = nullptr;
    WebPDataClear(&data_);
    WebPPictureFree(&picture_);
    WebPAnimEncoderDelete(encoder_);
    encoder_ = nullptr;
}

bool LibWebPEncoder::init(const char* path, const InitParams* params)
{
    if (open_) {
        // A file left unfinished by the caller is dropped, not written.
        release_();
        partial_.remove();
        open_ = false;
    }
    beginCapture_();
    if (!path || !*path || !params)
        return fail_("WebP encoder: no file name or settings.");
    path_ = path;
    params_ = *params;
    // The timestamps divide by fps, so zero or a negative value becomes 1.
    params_.fps = std::max(1, params_.fps);
    frameIndex_ = 0;
    loopCount_ = params_.loopCount;
    // A count of 0 means endless in WebP and is already the animation encoder's default, so only
    // other values need the re-mux in close.
    writeLoopCount_ = loopCount_ != 0;

    if (!WebPConfigPreset(&config_, WEBP_PRESET_DEFAULT, 75) ||
        !WebPAnimEncoderOptionsInit(&options_) || !WebPPictureInit(&picture_))
        return fail_("WebP encoder: version mismatch.");
    // Type 0 is lossless, type 2 lets the library mix lossy and lossless frames, and other values
    // are lossy.
    config_.lossless = params_.lossyType == 0 ? 1 : 0;
    if (params_.lossyType == 2) {
        options_.allow_mixed = 1;
        config_.lossless = 0;
    }
    config_.quality = params_.quality;
    config_.method = params_.method;
    // The preset overwrites lossless, quality and method, so it has to follow their assignments
    // and precede the key frame distances, which depend on lossless. Levels outside 0 to 9 are
    // refused.
    if (params_.losslessPreset && !WebPConfigLosslessPreset(&config_, params_.level))
        return fail_("WebP invalid lossless preset (%d)", params_.level);
    // The preset call above has reset this to 0, so it becomes 1, which allows multi-threaded
    // encoding, and does not grow with repeated init calls.
    ++config_.thread_level;
    // Lossless key frames cost much more than the deltas between them.
    options_.kmin = config_.lossless ? 9 : 3;
    // libwebp wants kmin to be at least kmax / 2 + 1: 17 / 2 + 1 = 9 and 5 / 2 + 1 = 3, so both
    // pairs sit exactly on that limit.
    options_.kmax = config_.lossless ? 17 : 5;

    if (!WebPValidateConfig(&config_))
        return fail_("WebP encoder: Invalid configuration.");
    picture_.width = params_.width;
    picture_.height = params_.height;
    // Must be set before the allocation, which otherwise creates YUV planes and leaves argb null
    // for encode.
    picture_.use_argb = 1;
    if (params_.width <= 0 || params_.height <= 0 || !WebPPictureAlloc(&picture_))
        return fail_("Failed in WebPPictureAlloc");
    encoder_ = WebPAnimEncoderNew(params_.width, params_.height, &options_);
    if (!encoder_)
        return fail_("Could not create WebP encoder object. Possibly due to a memory error.");

    if (partial_.create(path_))
        file_ = partial_.openStream();
    if (!file_)
        return fail_("Cannot open the file: %s", path_.c_str());
    open_ = true;
    return true;
}

// Expects width * height pixels of 4 bytes without row padding; the single index also fits the
// picture, whose argb_stride equals the width after allocation. If the library refuses a frame,
// the encoder stays open and the next frame takes the same timestamp.
bool LibWebPEncoder::encode(const unsigned char* pixels)
{
    if (!open_ || !pixels)
        return false;
    const size_t count = size_t(params_.width) * size_t(params_.height);
    uint32_t* argb = picture_.argb;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + 4 * i;
        uint32_t b = p[0], g = p[1], r = p[2];
        const uint32_t a = p[3];
        // Undoes premultiplied alpha: blue 64 at alpha 128 becomes 64 * 255 / 128 = 127. A colour
        // larger than its alpha is capped, as 200 at alpha 100 would give 510. Alpha 0 is left out
        // to avoid dividing by zero.
        if (params_.alpha && a != 0) {
            b = std::min<uint32_t>(b * 255 / a, 255);
            g = std::min<uint32_t>(g * 255 / a, 255);
            r = std::min<uint32_t>(r * 255 / a, 255);
        }
        argb[i] = a << 24 | r << 16 | g << 8 | b;
    }
    // Computed from the index rather than by adding a rounded step, so rounding doesn't pile up:
    // at 30 fps the frames start at 0, 33, 66 and 100 ms. The 64-bit product avoids overflow on
    // long animations.
    const int timestamp = static_cast<int>(int64_t(frameIndex_) * 1000 / params_.fps);
    if (!WebPAnimEncoderAdd(encoder_, &picture_, timestamp, &config_)) {
        KvLog(ERR, "Error while adding frame #%d: %s", frameIndex_,
              WebPAnimEncoderGetError(encoder_));
        return false;
    }
    ++frameIndex_;
    return true;
}

bool LibWebPEncoder::assemble_()
{
    const int timestamp = static_cast<int>(int64_t(frameIndex_) * 1000 / params_.fps);
    // A null frame ends the input, and its timestamp is the end of the last frame, giving that
    // frame its duration. With 3 frames at 30 fps the last one runs from 66 to 100 ms. Assembling
    // requires this call first.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp, nullptr)) {
        KvLog(ERR, "Error flushing WebP muxer. %s", WebPAnimEncoderGetError(encoder_));
        return false;
    }
    if (!WebPAnimEncoderAssemble(encoder_, &data_)) {
        KvLog(ERR, "Failed in WebPAnimEncoderAssemble(). %s", WebPAnimEncoderGetError(encoder_));
        return false;
    }
    return true;
}

bool LibWebPEncoder::addLoopCount_()
{
    // The 1 makes the mux copy the data, which is why data_ can be cleared below and reused for
    // the new file while mux_ is still in use.
    mux_ = WebPMuxCreate(&data_, 1);
    if (!mux_) {
        KvLog(ERR, "Could not re-mux to add loop count/metadata.");
        return false;
    }
    WebPMuxAnimParams animation{};
    // Read first so that the background colour, held in the same structure, survives the update.
    muxStatus_ = WebPMuxGetAnimationParams(mux_, &animation);
    if (muxStatus_ != WEBP_MUX_OK) {
        KvLog(ERR, "(%s): Could not fetch loop count.", muxErrorName(muxStatus_));
        return false;
    }
    animation.loop_count = loopCount_;
    muxStatus_ = WebPMuxSetAnimationParams(mux_, &animation);
    if (muxStatus_ != WEBP_MUX_OK) {
        KvLog(ERR, "(%s): Could not update loop count.", muxErrorName(muxStatus_));
        return false;
    }
    WebPDataClear(&data_);
    muxStatus_ = WebPMuxAssemble(mux_, &data_);
    if (muxStatus_ != WEBP_MUX_OK) {
        KvLog(ERR, "(%s): Could not assemble when re-muxing to add loop count/metadata.",
              muxErrorName(muxStatus_));
        return false;
    }
    return true;
}

// Returns true when nothing is open and also when no frame was added; in the latter case the
// partial file is removed and no output appears.
bool LibWebPEncoder::close()
{
    if (!open_)
        return true;
    open_ = false;
    bool written = false;
    bool ok = true;
    if (frameIndex_ > 0) {
        ok = assemble_();
        // A still image (one frame, or frames the library merged into one) has no loop.
        WebPBitstreamFeatures features{};
        const bool animated = ok &&
                              WebPGetFeatures(data_.bytes, data_.size, &features) ==
                                  VP8_STATUS_OK &&
                              features.has_animation;
        // A still image has no animation parameters to fetch, so addLoopCount_ would fail on it
        // and the whole file would be dropped.
        if (ok && writeLoopCount_ && params_.frameCount != 1 && animated)
            ok = addLoopCount_();
        if (ok) {
            bool whole = std::fwrite(data_.bytes, 1, data_.size, file_) == data_.size;
            // Closing flushes the last buffered bytes, so a full disk may show only here. fclose
            // stands first in the condition so that it runs even after a short write, and file_ is
            // then cleared to keep release_ from closing it again.
            whole = std::fclose(file_) == 0 && whole;
            file_ = nullptr;
            written = partial_.finish(whole);
            if (!written) {
                KvLog(ERR, "Error during writing webp file. %s", path_.c_str());
                ok = false;
            }
        }
    }
    release_();
    if (!written) {
        partial_.remove();
    }
    endCapture_();
    return ok;
}
