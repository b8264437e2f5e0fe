/*
 * Converts between PVR file images in memory and chains of 32-bit pixels, and works out the buffer
 * sizes both directions need. A caller encodes by filling the options, asking for the file size,
 * providing a buffer of at least that size and passing the pixels, which are padded to the sides
 * the format needs and then handed to pvrlib. Decoding runs the other way, from a header query
 * through a chain size to the pixels. Both conversions hold one mutex while they use pvrlib, and
 * exceptions raised during them become negative result codes.
 */
#include "imaging/texture/dnipvr.h"

#include "imaging/texture/pvrcontainer.h"
#include "imaging/texture/pvrkit.h"
#include "imaging/texture/pvrtcopt.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace dnipvr {
namespace {

// Held from pvrlib_set_option to the end of the conversion: the options are set by a separate call
// that takes no handle, so another encode in between could replace them.
std::mutex gLibraryMutex;
bool gPrepared = false;

// Rounds down but stops at 1, so 5 gives 2, then 1, then 1 again; loops over levels need their own
// end.
inline int half(int v) { return v > 1 ? v / 2 : 1; }
// Smallest power of two not below v, capped at 8192: 300 gives 512, and 1 or less gives 1.
inline int nextPow2(int v)
{
    int p = 1;
    while (p < v && p < 8192)
        p <<= 1;
    return p;
}
inline int roundUp4(int v) { return (v + 3) & ~3; }
bool isPvrtc(int f) { return f == 0 || f == 1 || f == 9 || f == 10; }
bool isEtc2(int f) { return f >= 6 && f <= 8; }

int bitsPerPixel(int f)
{
    // Callers admit formats 0 to 10 only, so the default stands for 1, 2, 6, 8 and 10.
    switch (f) {
    case 0: case 9: return 2;
    case 3: case 4: case 5: return 16;
    case 7: return 8;
    default: return 4;
    }
}

// Stored sides of a level as the file-size computation rounds them.
void storedSides(int f, int w, int h, int& sw, int& sh)
{
    // The power of two comes first, then the lower limit: 20 x 5 is stored as 32 x 8.
    if (f == 0 || f == 9) {
        sw = std::min(8192, std::max(16, nextPow2(w)));
        sh = std::min(8192, std::max(8, nextPow2(h)));
    } else if (f == 1 || f == 10) {
        sw = std::min(8192, std::max(8, nextPow2(w)));
        sh = std::min(8192, std::max(8, nextPow2(h)));
    } else if (f == 2) {
        sw = roundUp4(w);
        sh = roundUp4(h);
    } else if (isEtc2(f)) {
        sw = roundUp4(std::max(4, w));
        sh = roundUp4(std::max(4, h));
    } else {
        sw = w;
        sh = h;
    }
}

// Smallest sides a level is counted with; dnipvr07 lifts shrinking mip levels to these before
// rounding them.
void minimumSides(int f, int& mw, int& mh)
{
    if (f == 0 || f == 9) {
        mw = 16;
        mh = 8;
    } else if (f == 1 || f == 10) {
        mw = mh = 8;
    } else if (f == 2 || isEtc2(f)) {
        mw = mh = 4;
    } else {
        mw = mh = 1;
    }
}

// Copies a chain into storage sides, repeating the last column and row.
bool padChain(const uint8_t* src, int w, int h, int sw, int sh, int levels, std::vector<uint8_t>& out)
{
    size_t total = 0;
    for (int i = 0, pw = sw, ph = sh; i < levels; ++i, pw = half(pw), ph = half(ph))
        total += static_cast<size_t>(pw) * ph * 4;
    // Running out of memory shows up here as std::bad_alloc, which dnipvr08 turns into -2.
    out.assign(total, 0);
    size_t so = 0, po = 0;
    for (int i = 0; i < levels; ++i) {
        // Clamping the source position repeats the edge: going from 3 to 4 columns, column 3
        // copies column 2.
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                std::memcpy(&out[po + (static_cast<size_t>(y) * sw + x) * 4],
                            src + so + (static_cast<size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)) * 4, 4);
        // Source and padded levels differ in size, so each chain advances by its own level's
        // bytes.
        so += static_cast<size_t>(w) * h * 4;
        po += static_cast<size_t>(sw) * sh * 4;
        w = half(w);
        h = half(h);
        sw = half(sw);
        sh = half(sh);
    }
    return true;
}

// Owns one pvrlib buffer and frees it on every way out, exceptions included. It also passes on
// null when nothing was assigned, so pvrlib_free has to accept null. Don't copy one, or the buffer
// is freed twice.
struct Freer {
    uint8_t* p = nullptr;
    ~Freer() { pvrlib_free(p); }
};

// The caller holds gLibraryMutex, and progress callbacks run under it, so a callback must not call
// dnipvr05 or dnipvr08. The sides are those after padding, and the result is 0 or -1.
int encodeLocked(const uint8_t* chain, int sw, int sh, int levels, uint8_t* out, uint32_t out_size,
                 const DNIPVR_ENCODE_OPTION* o)
{
    if (call_progress(o, 0) != 0)
        return -1;
    pvrlib_set_option(static_cast<int>(o->full_mip_chain), 10, static_cast<int>(o->flip_vertical), o->etc2_quality);
    const int f = o->format;
    const bool optimise = (f == 1 || f == 10) && o->pvrtc_optimize;
    if (f == 0 || f == 9 || optimise || f == 1 || f == 10) {
        // With the optimiser on, 20 is reported only after the conversion, so this step reports
        // 10.
        if (call_progress(o, (f == 1 || f == 10) && optimise ? 10 : 20) != 0)
            return -1;
    }
    if (!optimise) {
        Freer file;
        size_t size = 0;
        if (!pvrlib_conv_mem_to_pvr_mem(chain, sw, sh, &file.p, &size, f, levels, o->callback, o->user_data,
                                        o->pvr_version))
            return -1;
        // The real file size is known only now, so it is checked against the buffer before the
        // copy.
        if (!file.p || size > out_size)
            return -1;
        std::memcpy(out, file.p, size);
        return 0;
    }
    size_t chainBytes = 0;
    for (int i = 0, w = sw, h = sh; i < levels; ++i, w = half(w), h = half(h))
        chainBytes += static_cast<size_t>(w) * h * 4;
    // The filter changes pixels in place, and chain may be the caller's own read-only buffer, so
    // it works on a copy.
    std::vector<uint8_t> filtered(chain, chain + chainBytes);
    const int mode = o->prefilter_preset == 1 ? 5 : (o->prefilter_preset == 2 ? 6 : o->prefilter_mode);
    {
        uint8_t* p = filtered.data();
        for (int i = 0, w = sw, h = sh; i < levels; ++i) {
            pvrtc_optimize_filter(p, w, h, mode);
            // Further levels would be 1 x 1 again, because half() never goes below 1.
            if (w == 1 && h == 1)
                break;
            p += static_cast<size_t>(w) * h * 4;
            w = half(w);
            h = half(h);
        }
    }
    Freer file;
    size_t size = 0;
    if (!pvrlib_conv_mem_to_pvr_mem(filtered.data(), sw, sh, &file.p, &size, f, levels, o->callback, o->user_data,
                                    o->pvr_version))
        return -1;
    if (call_progress(o, 20) != 0)
        return -1;
    if (!file.p || size > out_size)
        return -1;
    // The optimiser works on the file in out, so it must be complete there first. A failure or
    // cancel after this point returns -1 with out already written.
    std::memcpy(out, file.p, size);
    Freer decoded;
    int dw = 0, dh = 0, dl = 0;
    if (!pvrlib_conv_pvr_mem_to_mem(out, size, &decoded.p, &dw, &dh, &dl))
        return -1;
    if (call_progress(o, 30) != 0)
        return -1;
    int result = 0;
    // Images with a side under 8 skip the optimiser and keep the plain encoding as a success.
    if (sw >= 8 && sh >= 8) {
        // The optimiser gets one pair of sides for both pixel buffers, so they must agree.
        if (dw == sw && dh == sh)
            result = pvrtc_bin_optimizer(filtered.data(), sw, sh, out, size, decoded.p, std::min(levels, dl),
                                         o->optimize_level, o->callback, o->user_data)
                         ? 0
                         : -1;
        else
            result = -1;
    }
    // The answer is ignored: nothing is left to cancel.
    call_progress(o, 100);
    return result;
}

} // namespace

// A nonzero answer from the callback asks the encoder to stop.
int call_progress(const DNIPVR_ENCODE_OPTION* options, int percent)
{
    if (!options || !options->callback)
        return 0;
    return options->callback(options->user_data, percent);
}

} // namespace dnipvr

using namespace dnipvr;

extern "C" {

int32_t dnipvr01(void* context)
{
    if (!context)
        return -3;
    gPrepared = true;
    return 0;
}

int32_t dnipvr02(void)
{
    gPrepared = false;
    return 0;
}

// Reads header fields only. Bad arguments give -3 and leave the outputs untouched; an unusable
// header gives -4 with all three set to 0.
int32_t dnipvr03(const uint8_t* data, uint32_t size, int32_t* out_width, int32_t* out_height, int32_t* out_levels)
{
    if (!data || !size || !out_width || !out_height || !out_levels)
        return -3;
    *out_width = *out_height = *out_levels = 0;
    auto inRange = [](uint32_t v) { return v >= 1 && v <= 8192; };
    if (is_pvr2_header(data, size)) {
        // Height is stored before width, and a level count of 0 is reported as 1.
        const uint32_t h = kit::get32(data + 4), w = kit::get32(data + 8), m = kit::get32(data + 12);
        if (kit::get32(data) >= 52 && inRange(h) && inRange(w) && kit::get32(data + 20) != 0) {
            *out_width = static_cast<int32_t>(w);
            *out_height = static_cast<int32_t>(h);
            *out_levels = m == 0 ? 1 : static_cast<int32_t>(m);
            return 0;
        }
        return -4;
    }
    if (is_pvr3_header(data, size)) {
        const uint32_t h = kit::get32(data + 24), w = kit::get32(data + 28), m = kit::get32(data + 44);
        if (inRange(h) && inRange(w)) {
            *out_width = static_cast<int32_t>(w);
            *out_height = static_cast<int32_t>(h);
            *out_levels = m == 0 ? 1 : static_cast<int32_t>(m);
            return 0;
        }
    }
    return -4;
}

// Bytes of a pixel chain, or 0 for arguments out of range. For 4 x 2 with 3 levels it adds 32, 8
// and 4 to 44. Even 8192 x 8192 with 14 levels stays below 2^29, so the sum cannot overflow.
uint32_t dnipvr04(int32_t width, int32_t height, int32_t levels)
{
    if (levels < 0 || levels > 14 || width < 1 || width > 8192 || height < 1 || height > 8192)
        return 0;
    if (levels == 0)
        levels = 1;
    uint32_t total = 0;
    for (int i = 0; i < levels; ++i) {
        total += static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
        width = half(width);
        height = half(height);
    }
    return total;
}

int32_t dnipvr05(const uint8_t* data, uint32_t size, uint8_t* out, uint32_t out_size)
{
    if (!data || !out || !out_size || size < 1 || size > 1048576000u)
        return -3;
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    try {
        Freer work;
        // The size limit above keeps this sum below 2^32.
        work.p = static_cast<uint8_t*>(pvrlib_alloc(2 * static_cast<size_t>(size) + 300));
        if (!work.p)
            return -2;
        std::memcpy(work.p, data, size);
        Freer chain;
        int w = 0, h = 0, levels = 0;
        if (!pvrlib_conv_pvr_mem_to_mem(work.p, size, &chain.p, &w, &h, &levels) || !chain.p)
            return -1;
        // A buffer one level short still succeeds without the last level: 4 x 4 with 3 levels
        // needs 84 bytes, but 80 hold the first two.
        uint32_t need = dnipvr04(w, h, levels);
        if ((need == 0 || need > out_size) && levels >= 2)
            need = dnipvr04(w, h, levels - 1);
        if (need == 0 || need > out_size)
            return -3;
        std::memcpy(out, chain.p, need);
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return -1;
    }
}

int32_t dnipvr06(DNIPVR_ENCODE_OPTION* options)
{
    if (!options)
        return -3;
    *options = DNIPVR_ENCODE_OPTION{};
    options->format = 1;
    options->etc2_quality = 1;
    options->optimize_level = 3;
    return 0;
}

// Size of the encoded file, or 0 for options or sides that cannot be encoded, which dnipvr08
// relies on to refuse them. Format 1 at 8 x 8 with one level and version 0 takes 52 + 32 = 84
// bytes.
uint32_t dnipvr07(int32_t width, int32_t height, int32_t levels, const DNIPVR_ENCODE_OPTION* o)
{
    if (!o || levels < 0 || levels > 14 || width < 1 || width > 8192 || height < 1 || height > 8192 ||
        (o->pvr_version != 0 && o->pvr_version != 1) || o->format < 0 || o->format > 10 ||
        (isEtc2(o->format) && o->pvr_version == 0))
        return 0;
    const int f = o->format, bits = bitsPerPixel(f);
    uint32_t total = (o->pvr_version == 1 && o->flip_vertical) ? 67 : 52;
    int sw, sh;
    storedSides(f, width, height, sw, sh);
    total += static_cast<uint32_t>(static_cast<uint64_t>(sw) * sh * bits / 8);
    // Fourteen levels reach from 8192 down to 1; smaller images leave the loop at 1 x 1.
    const int count = o->full_mip_chain ? 14 : std::max(levels, 1);
    int mw, mh;
    minimumSides(f, mw, mh);
    int cw = sw, ch = sh;
    for (int i = 1; i < count; ++i) {
        if (cw == 1 && ch == 1)
            break;
        cw = half(cw);
        ch = half(ch);
        int rw, rh;
        // Only the counted size is lifted; cw and ch keep halving. In format 1, an 8 x 8 image's
        // second level is 4 x 4 but counts as 8 x 8, another 32 bytes.
        storedSides(f, std::max(cw, mw), std::max(ch, mh), rw, rh);
        total += static_cast<uint32_t>(static_cast<uint64_t>(rw) * rh * bits / 8);
    }
    return total;
}

int32_t dnipvr08(const uint8_t* pixels, uint32_t pixels_size, int32_t width, int32_t height, int32_t levels,
                 uint8_t* out, uint32_t out_size, const DNIPVR_ENCODE_OPTION* o)
{
    if (!o || !out || !pixels || !out_size || !pixels_size || levels < 0 || levels > 14 || width < 1 ||
        width > 8192 || height < 1 || height > 8192)
        return -3;
    if (levels == 0)
        levels = 1;
    // Used for the space check only: the pixels hold just the given levels, while the file may get
    // a full chain.
    const int fileLevels = o->full_mip_chain ? std::min(14, kit::full_levels(width, height)) : levels;
    if (o->format < 0 || o->format > 10)
        return -3;
    const uint32_t need = dnipvr07(width, height, fileLevels, o);
    if (pixels_size < dnipvr04(width, height, levels) || need == 0 || out_size < need)
        return -3;
    const int f = o->format;
    int sw = width, sh = height;
    if (isPvrtc(f)) {
        sw = nextPow2(width);
        sh = nextPow2(height);
    } else if (f == 2) {
        sw = roundUp4(width);
        sh = roundUp4(height);
    } else if (isEtc2(f)) {
        if (o->pvr_version != 1)
            return -3;
        sw = std::max(4, width);
        sh = std::max(4, height);
    }
    try {
        std::vector<uint8_t> padded;
        const uint8_t* chain = pixels;
        // Without padding, the caller's pixels are read directly. Padding is done before taking
        // the lock, so it doesn't hold up other conversions.
        if (sw != width || sh != height) {
            try {
                padChain(pixels, width, height, sw, sh, levels, padded);
            } catch (const std::bad_alloc&) {
                return -2;
            }
            chain = padded.data();
        }
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        return encodeLocked(chain, sw, sh, levels, out, out_size, o);
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (...) {
        return -1;
    }
}

} // extern "C"
