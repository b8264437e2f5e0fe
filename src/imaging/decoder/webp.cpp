// WebP decoding: libwebp's simple interface for still images, its demultiplexer for the
// frame durations and its animation decoder for composed frames. libwebp works on the
// whole file in memory.
#include "imaging/decoder/webp.h"
#include "imaging/dib/memory.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace dnimgdecoder_webp {
namespace {
using namespace dnimgdecoder;

constexpr uint32_t kMaxFile = 524288000;
constexpr int32_t kMaxSide = 20000;
constexpr uint32_t kMaxFrames = 999;

struct WebpPrivate {
    DNIDECODER_IMPL* dec;
    int32_t width;
    int32_t height;
    uint8_t* copy;
    uint32_t copySize;
    bool framesAsLayers;
    bool hasAlpha;
    bool animated;
    bool lossless;
    uint32_t durations[kMaxFrames];
};

WebpPrivate* privateOf(DNIDECODER_IMPL* dec) { return static_cast<WebpPrivate*>(dec->priv); }

struct WebpFree {
    void operator()(uint8_t* p) const { WebPFree(p); }
};
struct DemuxDelete {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimDelete {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
struct BlockFree {
    void operator()(uint8_t* p) const { dnifree(p); }
};

[[noreturn]] void fail(int32_t code) { dnimg::error_abort(code); }

void readHeader(DNIDECODER_IMPL* dec, WebpPrivate* p)
{
    const uint32_t size = rdfsize_get(dec);
    if (size <= 16)
        fail(DNIRESULT_DATA);
    if (size > kMaxFile)
        fail(DNIRESULT_SIZE);
    set_byte_order(dec, false);
    rdpos_set_skip(dec, 0);
    uint8_t head[16];
    if (get_read(dec, head, 16) != 16 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WEBP", 4) != 0 || std::memcmp(head + 12, "VP8", 3) != 0)
        fail(DNIRESULT_DATA);
    dniMemFree(&p->copy);
    p->copySize = 0;
    p->copy = static_cast<uint8_t*>(dnialloc(size));
    if (!p->copy)
        fail(DNIRESULT_MEMORY);
    rdpos_set(dec, 0);
    const int32_t n = get_read(dec, p->copy, size);
    p->copySize = n > 0 ? static_cast<uint32_t>(n) : 0;

    int w = 0, h = 0;
    if (!WebPGetInfo(p->copy, p->copySize, &w, &h))
        fail(DNIRESULT_READ);
    if (w <= 0 || h <= 0)
        fail(DNIRESULT_DATA);
    if (w > kMaxSide || h > kMaxSide)
        fail(DNIRESULT_SIZE);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(p->copy, p->copySize, &features) != VP8_STATUS_OK || features.width != w ||
        features.height != h)
        fail(DNIRESULT_DATA);
    p->width = w;
    p->height = h;
    p->hasAlpha = features.has_alpha != 0;
    p->animated = features.has_animation != 0;
    p->lossless = features.format == 2;
    dec->imageCount = 1;
    set_size(dec, w, h, 24, 0);
    if (p->hasAlpha)
        set_alpha(dec, 1);
}

// Canvas or decoded rows (bytes a pixel: 3 or 4) into blue, green, red and alpha rows; rows
// from to end of pixels, whose rows are stride bytes apart.
void copyRowRange(const uint8_t* pixels, size_t stride, uint32_t bytes, int32_t w, int32_t from,
                  int32_t end, bool withAlpha, uint8_t* (*imageRow)(void*, int32_t),
                  uint8_t* (*alphaRow)(void*, int32_t), void* target)
{
    for (int32_t y = from; y < end; ++y) {
        const uint8_t* s = pixels + size_t(y) * stride;
        uint8_t* d = imageRow(target, y);
        uint8_t* a = withAlpha ? alphaRow(target, y) : nullptr;
        for (int32_t x = 0; x < w; ++x, s += bytes, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            if (a)
                a[x] = s[3];
        }
    }
}

void copyRows(const uint8_t* pixels, uint32_t bytes, int32_t w, int32_t h, bool withAlpha,
              uint8_t* (*imageRow)(void*, int32_t), uint8_t* (*alphaRow)(void*, int32_t), void* target)
{
    copyRowRange(pixels, size_t(w) * bytes, bytes, w, 0, h, withAlpha, imageRow, alphaRow, target);
}

uint8_t* decoderRow(void* dec, int32_t y) { return y_adr(static_cast<DNIDECODER_IMPL*>(dec), y); }
uint8_t* decoderAlphaRow(void* dec, int32_t y) { return alpha_y_adr(static_cast<DNIDECODER_IMPL*>(dec), y); }

struct LayerTarget {
    BITMAPINFO* image;
    BITMAPINFO* alpha;
};
uint8_t* layerRow(void* t, int32_t y) { return dnimg::img_y_adr(static_cast<LayerTarget*>(t)->image, y); }
uint8_t* layerAlphaRow(void* t, int32_t y) { return dnimg::img_y_adr(static_cast<LayerTarget*>(t)->alpha, y); }

int32_t finish(DNIDECODER_IMPL* dec, WebpPrivate* p, int32_t code)
{
    dnimg::do_progress(&dec->progress, 100, 100);
    dniMemFree(&p->copy);
    return code;
}

int32_t output(DNIDECODER_IMPL* dec, WebpPrivate* p, const uint8_t* pixels, uint32_t bytes)
{
    dnimg::do_progress(&dec->progress, 90, 100);
    const bool withAlpha = p->hasAlpha && bytes == 4;
    copyRows(pixels, bytes, p->width, p->height, withAlpha, decoderRow, decoderAlphaRow, dec);
    return call_singleimage_layercallback(dec, 0);
}

// The whole still at once into rows of ours, `stride` bytes apart (bottom-up when flipped).
void decodeWhole(const WebpPrivate* p, WEBP_CSP_MODE mode, bool flip, uint8_t* rows, uint32_t stride)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        fail(DNIRESULT_MEMORY);
    config.options.flip = flip ? 1 : 0;
    config.output.colorspace = mode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rows;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = size_t(stride) * size_t(p->height);
    const VP8StatusCode status = WebPDecode(p->copy, p->copySize, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK || config.output.width != p->width ||
        config.output.height != p->height)
        fail(DNIRESULT_DATA);
}

// Without alpha the library writes the image's rows itself: bottom-up BGR rows of the
// image's stride, so no full-size buffer stands between them.
int32_t decodeStillInPlace(DNIDECODER_IMPL* dec, WebpPrivate* p)
{
    decodeWhole(p, MODE_BGR, true, dec->out.bits, dec->out.stride);
    dnimg::do_progress(&dec->progress, 90, 100);
    return finish(dec, p, call_singleimage_layercallback(dec, 0));
}

// Into the caller's RGBA target, whose rows the library writes itself.
int32_t decodeStillIntoTarget(DNIDECODER_IMPL* dec, WebpPrivate* p)
{
    const DNIDEC_OUTPUT& o = dec->out;
    if (o.width != p->width || o.height != p->height)
        fail(DNIRESULT_DATA);
    decodeWhole(p, MODE_RGBA, false, rgba_y_adr(dec, 0), o.rgbaStride);
    // A lossless stream has alpha samples even where the file declares none; such a file is
    // opaque, as its pictures are. Lossy colour without alpha arrives opaque already.
    if (!p->hasAlpha && p->lossless)
        for (int32_t y = 0; y < p->height; ++y) {
            uint8_t* row = rgba_y_adr(dec, y);
            for (int32_t x = 0; x < p->width; ++x)
                row[4 * x + 3] = 255;
        }
    dec->targetWritten = true;
    return finish(dec, p, 0);
}

struct IDecoderDelete {
    void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};

// With alpha the library writes blue, green, red, alpha rows top-down into the image's own
// block, lengthened to hold them, and each finished band is split at once, while it is
// still in the cache: the alpha into its own picture, the colour into the same block. A row
// of the upper half waits at its own top-down place (at or before the pixels it comes from),
// which is the bottom-up place of its partner in the lower half; when the partner comes,
// the two change places. No full-size buffer besides the two pictures is made, and no pass
// over the whole image follows.
//
// Every place written lies in rows already split: row y's top-down place ends at
// 3w(y + 1) + padding, before the pixels of the rows after it at 4w(y + 1).
int32_t decodeStillInBands(DNIDECODER_IMPL* dec, WebpPrivate* p)
{
    DNIDEC_OUTPUT& o = dec->out;
    const int32_t w = p->width, h = p->height;
    const size_t pixelStride = 4 * size_t(w);
    reserve_image_bytes(dec, pixelStride * size_t(h));
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        fail(DNIRESULT_MEMORY);
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = o.bits;
    config.output.u.RGBA.stride = static_cast<int>(pixelStride);
    config.output.u.RGBA.size = pixelStride * size_t(h);
    std::unique_ptr<WebPIDecoder, IDecoderDelete> idec(WebPIDecode(nullptr, 0, &config));
    if (!idec)
        fail(DNIRESULT_MEMORY);
    const uint32_t colourStride = o.stride;
    const uint32_t padding = colourStride - 3 * uint32_t(w);
    if (!o.line)
        fail(DNIRESULT_MEMORY);
    // Input for about 16 rows a step, so that each band is still in the cache when it is split.
    const uint32_t step =
        std::max<uint32_t>(4096, uint32_t(uint64_t(p->copySize) * 16 / uint64_t(h)));
    int32_t done = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (uint32_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < p->copySize;) {
        fed = std::min(p->copySize, fed + step);
        status = WebPIUpdate(idec.get(), p->copy, fed);
        int lastY = 0, rw = 0, rh = 0, stride = 0;
        const uint8_t* rows = WebPIDecGetRGB(idec.get(), &lastY, &rw, &rh, &stride);
        if (!rows || lastY <= done)
            continue;
        if (rows != o.bits || rw != w || rh != h || size_t(stride) != pixelStride || lastY > h)
            fail(DNIRESULT_DATA);
        for (int32_t y = done; y < lastY; ++y) {
            uint8_t* alpha = alpha_y_adr(dec, y);
            if (!alpha)
                fail(DNIRESULT_DATA);
            const uint8_t* pixels = o.bits + size_t(y) * pixelStride;
            const int32_t partner = h - 1 - y;
            uint8_t* here = o.bits + size_t(y) * colourStride;
            if (y <= partner) {
                // Until its partner comes, at the partner's place (its own for the middle row).
                split_bgra(pixels, here, alpha, w, nullptr);
                std::memset(here + 3 * size_t(w), 0, padding);
                continue;
            }
            // The partner moves to its own place and this row takes the partner's.
            uint8_t* there = o.bits + size_t(partner) * colourStride;
            split_bgra(pixels, o.line, alpha, w, nullptr);
            std::memset(o.line + 3 * size_t(w), 0, padding);
            std::memcpy(here, there, colourStride);
            std::memcpy(there, o.line, colourStride);
        }
        done = lastY;
    }
    if (status != VP8_STATUS_OK || done != h)
        fail(DNIRESULT_DATA);
    idec.reset();
    release_image_tail(dec);
    dnimg::do_progress(&dec->progress, 90, 100);
    return finish(dec, p, call_singleimage_layercallback(dec, 0));
}

int32_t decodeStill(DNIDECODER_IMPL* dec, WebpPrivate* p)
{
    const DNIDEC_OUTPUT& o = dec->out;
    if (o.rgba)
        return decodeStillIntoTarget(dec, p);
    if (p->hasAlpha && o.bits && o.alphaBits && o.width == p->width && o.height == p->height &&
        o.stride >= 3 * uint32_t(p->width))
        return decodeStillInBands(dec, p);
    if (!p->hasAlpha && o.bits && o.width == p->width && o.height == p->height &&
        o.stride >= 3 * uint32_t(p->width))
        return decodeStillInPlace(dec, p);
    int w = 0, h = 0;
    std::unique_ptr<uint8_t, WebpFree> pixels(p->hasAlpha ? WebPDecodeBGRA(p->copy, p->copySize, &w, &h)
                                                          : WebPDecodeBGR(p->copy, p->copySize, &w, &h));
    if (!pixels || w != p->width || h != p->height)
        fail(DNIRESULT_DATA);
    const int32_t rc = output(dec, p, pixels.get(), p->hasAlpha ? 4 : 3);
    pixels.reset();
    return finish(dec, p, rc);
}

void readDurations(DNIDECODER_IMPL* dec, WebpPrivate* p, const WebPData& data)
{
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&data));
    if (!demux)
        fail(DNIRESULT_DATA);
    if (int32_t(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)) != p->width ||
        int32_t(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)) != p->height)
        fail(DNIRESULT_DATA);
    ilSetAnimeLoop(dec, std::min<uint32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_LOOP_COUNT), 0x7FFFFFFF));
    WebPIterator it;
    if (WebPDemuxGetFrame(demux.get(), 1, &it)) {
        uint32_t i = 0;
        do {
            if (i < kMaxFrames)
                p->durations[i] = static_cast<uint32_t>(std::max(it.duration, 0));
            ++i;
        } while (i < kMaxFrames && WebPDemuxNextFrame(&it));
        WebPDemuxReleaseIterator(&it);
    }
}

int32_t decodeAnimation(DNIDECODER_IMPL* dec, WebpPrivate* p)
{
    const WebPData data{p->copy, p->copySize};
    readDurations(dec, p, data);

    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        fail(DNIRESULT_DATA);
    options.color_mode = MODE_BGRA;
    options.use_threads = 1;
    std::unique_ptr<WebPAnimDecoder, AnimDelete> anim(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!anim || !WebPAnimDecoderGetInfo(anim.get(), &info))
        fail(DNIRESULT_DATA);
    if (int32_t(info.canvas_width) != p->width || int32_t(info.canvas_height) != p->height)
        fail(DNIRESULT_DATA);
    const size_t canvasBytes = size_t(p->width) * p->height * 4;
    std::unique_ptr<uint8_t, BlockFree> buffer(static_cast<uint8_t*>(dnialloc(canvasBytes)));
    if (!buffer)
        fail(DNIRESULT_MEMORY);
    uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(anim.get(), &frame, &timestamp))
        fail(DNIRESULT_DATA);

    for (uint32_t i = 0;; ++i) {
        std::memcpy(buffer.get(), frame, canvasBytes);
        if (!p->framesAsLayers)
            break;
        if (ilGetSize(dec) >= kMaxFrames)
            break;
        LayerTarget t{dniDIBAlloc(p->width, p->height, 24, 0), nullptr};
        ilLayerAdd(dec);
        const uint32_t layer = ilGetSize(dec) - 1;
        ilSetBI(dec, layer, t.image);
        if (!t.image)
            fail(DNIRESULT_MEMORY);
        if (p->hasAlpha) {
            t.alpha = dniDIBAllocAlpha(p->width, p->height, 24);
            ilSetBIA(dec, layer, t.alpha);
            if (!t.alpha)
                fail(DNIRESULT_MEMORY);
        }
        copyRows(buffer.get(), 4, p->width, p->height, p->hasAlpha, layerRow, layerAlphaRow, &t);
        ilSetAnimeFrame(dec, layer, i < kMaxFrames ? p->durations[i] : 1000, 1000);
        dec->imageCount = i + 1;
        if (!WebPAnimDecoderHasMoreFrames(anim.get()) || !WebPAnimDecoderGetNext(anim.get(), &frame, &timestamp))
            break;
    }
    anim.reset();
    if (!p->framesAsLayers)
        return finish(dec, p, output(dec, p, buffer.get(), 4));
    ilSetAnimationMode(dec, 1);
    return finish(dec, p, call_layercallback(dec));
}
} // namespace

int32_t dnidec_setparam_webp(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t)
{
    if (!dec || dec->format.id != DNIDEC_FORMAT_WEBP || id != DNIDEC_WEBP_FRAMES_AS_LAYERS || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    privateOf(dec)->framesAsLayers = value != 0;
    return 0;
}

int32_t dni_decode_webp(DNIDECODER_IMPL* dec, int32_t pass)
{
    if (pass == DNIDEC_PASS_RELEASE) {
        if (WebpPrivate* p = privateOf(dec))
            dniMemFree(&p->copy);
        return 0;
    }
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(WebpPrivate)))
            fail(DNIRESULT_MEMORY);
        WebpPrivate* p = privateOf(dec);
        p->dec = dec;
        std::fill(std::begin(p->durations), std::end(p->durations), 1000u);
        readHeader(dec, p);
        dec->out.targetable = !p->animated;
        return 0;
    }
    WebpPrivate* p = privateOf(dec);
    if (!p)
        fail(DNIRESULT_DATA);
    readHeader(dec, p);
    dnimg::do_progress(&dec->progress, 10, 100);
    if (p->animated && dec->out.rgba)
        fail(DNIRESULT_DATA);
    return p->animated ? decodeAnimation(dec, p) : decodeStill(dec, p);
}

const DNIFORMAT& format()
{
    static const DNIFORMAT record{DNIDEC_FORMAT_WEBP, "webp\0", nullptr, dni_decode_webp, dnidec_setparam_webp};
    return record;
}
} // namespace dnimgdecoder_webp
