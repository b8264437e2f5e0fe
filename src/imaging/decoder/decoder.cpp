// The decoder object, format selection, execution and delivery to the caller.
#include "imaging/decoder/decoderimpl.h"
#include "foundation/files/file.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dnimgdecoder;

namespace {
// Runs one pass of a decoder and turns what it raised into a code. Exceptions of the
// caller's own callbacks pass through untouched.
int32_t runPass(DNIDECODER_IMPL* dec, const DNIFORMAT& format, int32_t pass, int32_t* returned)
{
    // Two results are kept apart: the return value is what was raised, 0 if nothing was, and
    // returned receives the decoder's own code. When something is raised, returned keeps its
    // former value.
    try {
        const int32_t rc = format.decode ? format.decode(dec, pass) : DNIRESULT_UNSUPPORTED;
        if (returned)
            *returned = rc;
        return 0;
    } catch (const DNIERR& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        return DNIRESULT_MEMORY;
    }
}

// The release pass must follow every other pass, also when a callback throws.
struct ReleaseGuard {
    DNIDECODER_IMPL* dec;
    const DNIFORMAT& format;
    bool armed = true;
    int32_t run()
    {
        // Disarmed before the pass runs, so the destructor cannot start a second release pass,
        // even when this one throws.
        armed = false;
        return runPass(dec, format, DNIDEC_PASS_RELEASE, nullptr);
    }
    ~ReleaseGuard()
    {
        // Reached while armed only if the scope is left before run(), as when a caller's callback
        // throws. The code of this pass is dropped, as nobody is left to receive it.
        if (armed)
            runPass(dec, format, DNIDEC_PASS_RELEASE, nullptr);
    }
};

// Tries one format with its info pass and gives 0 if it accepts the data. What the pass stored in
// the decoder stays, which is how a successful probe supplies size, depth and private state for
// the execution.
int32_t probe(DNIDECODER_IMPL* dec, const DNIFORMAT& format)
{
    int32_t rc;
    {
        ReleaseGuard release{dec, format};
        // An earlier candidate may have raised this flag before it failed, so each format starts
        // without it.
        dec->out.targetable = false;
        try {
            // Positioning can raise an error of its own outside runPass, hence the separate catch.
            rdpos_set_skip(dec, 0);
            rc = runPass(dec, format, DNIDEC_PASS_INFO, nullptr);
        } catch (const DNIERR& e) {
            rc = e.code;
        }
        release.run();
    }
    return rc;
}

// "scan.BMP" gives "bmp"; a path without a dot or ending in one gives an empty string, which skips
// the extension attempt.
std::string lowerExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool hasExtension(const DNIFORMAT& format, const std::string& ext)
{
    // The list is a row of zero-terminated strings closed by an empty one; a null list matches
    // nothing.
    for (const char* e = format.extensions; e && *e; e += std::strlen(e) + 1)
        if (ext == e)
            return true;
    return false;
}

void closeStream(DNIDECODER_IMPL* dec)
{
    DNIDEC_STREAM& s = dec->stream;
    if (s.close)
        s.close(s.user);
    // Clearing the pointers makes a second call do nothing, so the caller's close function runs
    // once per attached stream.
    s.user = nullptr;
    s.read = nullptr;
    s.seek = nullptr;
    s.close = nullptr;
}

// The decode pass's image and buffers, released when execution ends in any way.
struct ExecutionBuffers {
    DNIDECODER_IMPL* dec;
    ~ExecutionBuffers()
    {
        DNIDEC_OUTPUT& o = dec->out;
        rd_close(dec);
        dnifree(o.lineBuffers);
        dnifree(o.image);
        dnifree(o.alpha);
        // line, alphaLine, bits and alphaBits only point into the blocks just freed, and rgba is
        // the caller's memory, so they are dropped rather than freed. Freeing goes by lineBuffers
        // because a decoder may have set alphaLine to null, as the BMP one does.
        o.lineBuffers = o.line = o.alphaLine = o.bits = o.alphaBits = o.rgba = nullptr;
        o.image = o.alpha = nullptr;
        o.rgbaStride = 0;
    }
};

// The first failure wins, in this order: an error raised by the decode pass, the code the pass
// returned, the release pass, the final progress call.
int32_t runDecodePass(DNIDECODER_IMPL* dec)
{
    int32_t result;
    {
        ReleaseGuard release{dec, dec->format};
        int32_t delivered = 0;
        result = runPass(dec, dec->format, DNIDEC_PASS_DECODE, &delivered);
        const int32_t released = release.run();
        // A failed delivery must not read as success; 109 is the callback's plain stop.
        if (result == 0 && delivered != DNIRESULT_STOP)
            result = delivered;
        if (result == 0)
            result = released;
    }
    if (result != 0)
        dec->targetWritten = false;
    rd_close(dec);
    try {
        // The closing progress report is made after failures too; an abort raised here counts only
        // if all went well before.
        dnimg::do_progress(&dec->progress, 1, 1);
    } catch (const DNIERR& e) {
        if (result == 0)
            result = e.code;
    }
    return result;
}

int32_t executeChecked(DNIDECODER_IMPL* dec)
{
    DNIDEC_OUTPUT& o = dec->out;
    try {
        // The first report comes before anything is allocated, so an abort at this point leaves
        // nothing to clean up.
        dnimg::do_progress(&dec->progress, 0, 1);
    } catch (const DNIERR& e) {
        return e.code;
    }
    // Declared before the first allocation, so every return below, and an exception from a
    // callback, releases whatever has been made by then.
    ExecutionBuffers buffers{dec};
    try {
        rdpos_set_skip(dec, 0);
    } catch (const DNIERR& e) {
        return e.code;
    }
    o.state = 1;
    dec->targetWritten = false;
    const uint32_t w = static_cast<uint32_t>(o.width);
    const DNIDEC_RGBA_TARGET& target = dec->target;
    // The caller's picture is used only when the format allowed it and the size matches exactly.
    // The row length is compared in 64 bits so that four times the width cannot wrap round.
    if (o.targetable && target.bits && target.width == o.width && target.height == o.height &&
        target.stride >= 4 * uint64_t(w)) {
        // The format writes the caller's picture: no pictures of our own, only the line
        // buffers of formats that hand over their rows by put_line.
        o.rgba = target.bits;
        o.rgbaStride = target.stride;
        if (o.depth > 8) {
            o.stride = dniWidthBytes(3 * w);
            // One block holds both rows: the alpha row first, the colour row behind it, and 16
            // spare bytes at the end.
            o.lineBuffers = static_cast<uint8_t*>(dnialloc(size_t(dniWidthBytes(w)) + o.stride + 16));
            if (!o.lineBuffers)
                return DNIRESULT_MEMORY;
            o.line = o.lineBuffers + dniWidthBytes(w);
            if (o.alphaOn)
                o.alphaLine = o.lineBuffers;
        }
        return runDecodePass(dec);
    }
    o.stride = dniWidthBytes(o.depth <= 8 ? w : 3 * w);
    o.image = dniDIBAlloc(o.width, o.height, o.depth, o.colours);
    if (!o.image)
        return DNIRESULT_MEMORY;
    o.bits = dniDIBBits(o.image);
    // A decoder writes nearly every row: the pages are mapped at once, not faulted in one by one.
    dniMapPages(o.bits, size_t(o.stride) * size_t(o.height));
    o.lineBuffers = static_cast<uint8_t*>(dnialloc(size_t(dniWidthBytes(w)) + dniWidthBytes(3 * w) + 16));
    if (!o.lineBuffers)
        return DNIRESULT_MEMORY;
    o.line = o.lineBuffers + dniWidthBytes(w);
    // Up to 8 bits no alpha row is set up, because call_singleimage_layercallback expresses that
    // alpha through the palette of the alpha picture.
    if (o.alphaOn) {
        o.alpha = dniDIBAllocAlpha(o.width, o.height, o.depth);
        if (!o.alpha)
            return DNIRESULT_MEMORY;
        if (o.depth > 8) {
            o.alphaBits = dniDIBBits(o.alpha);
            o.alphaLine = o.lineBuffers;
        }
    }
    return runDecodePass(dec);
}

// The stream and the private state are released first, since the assignment below overwrites the
// only pointers to them. Callbacks and their user values survive; settings such as the allowed
// formats and the target picture return to their defaults.
void resetState(DNIDECODER_IMPL* dec)
{
    closeStream(dec);
    dniMemFree(&dec->priv);
    DNIPROGRESS progress = dec->progress;
    const auto layerCallback = dec->layerCallback;
    const auto layerUser = dec->layerUser;
    const auto paletteCallback = dec->paletteCallback;
    const auto paletteUser = dec->paletteUser;
    const auto rawCallback = dec->rawCallback;
    const auto rawUser = dec->rawUser;
    *dec = DNIDECODER_IMPL();
    dec->progress = progress;
    dec->progress.last = 0;
    dec->layerCallback = layerCallback;
    dec->layerUser = layerUser;
    dec->paletteCallback = paletteCallback;
    dec->paletteUser = paletteUser;
    dec->rawCallback = rawCallback;
    dec->rawUser = rawUser;
}

// The record only borrows: names, extra data and pictures still belong to the decoder, so a
// callback that wants to keep them must copy them before it returns.
void fillLayerInfo(DNIDECODER_IMPL* dec, DNIDEC_LAYERINFO& info, BITMAPINFO* image,
                   BITMAPINFO* alpha, const DNIDEC_LAYER* layer, bool timing)
{
    static const char kEmpty[] = "";
    std::memset(&info, 0, sizeof info);
    info.user = dec->layerUser;
    info.name = layer ? layer->name.c_str() : kEmpty;
    info.text2 = layer ? layer->text2.c_str() : kEmpty;
    info.image = image;
    info.imageSize = dniDIBSize(image);
    if (dec->out.alphaOn && alpha) {
        info.alpha = alpha;
        info.alphaSize = dniDIBSize(alpha);
    }
    if (!dec->extra.empty()) {
        info.extra = dec->extra.data();
        info.extraSize = dec->extra.size();
    }
    info.reserved2[0] = 100;
    if (layer) {
        std::copy(layer->reservedValues, layer->reservedValues + 4, info.reservedValues);
        info.x = layer->x;
        info.y = layer->y;
        info.invisible = layer->invisible ? 1 : 0;
        info.reserved2[0] = layer->reserved2[0];
        info.reserved2[1] = layer->reserved2[1];
        // Delays are filled in for layer lists only; a single image leaves them at 0.
        if (timing) {
            info.delay = layer->delay;
            info.delayNumerator = layer->delayNumerator;
            info.delayDenominator = layer->delayDenominator;
        }
    }
}

int32_t deliverLayers(DNIDECODER_IMPL* dec, bool mipmap)
{
    if (!dec->layerCallback)
        return DNIRESULT_ARGUMENT;
    for (size_t i = 0; i < dec->layers.size(); ++i) {
        DNIDEC_LAYER* layer = dec->layers[i].get();
        DNIDEC_LAYERINFO info;
        fillLayerInfo(dec, info, layer->image, layer->alpha, layer, true);
        // The record's index is the level number for mipmaps and 0 for ordinary layers, while the
        // callback's second argument counts up in both cases.
        info.index = mipmap ? static_cast<uint32_t>(i) : 0;
        const int32_t rc = dec->layerCallback(&info, static_cast<uint32_t>(i));
        // A stop ends the delivery early but reads as success; any other non-zero code is passed
        // on and ends it too.
        if (rc == DNIRESULT_STOP)
            return 0;
        if (rc != 0)
            return rc;
    }
    return 0;
}
} // namespace

namespace dnimgdecoder {
int32_t call_singleimage_layercallback(DNIDECODER_IMPL* dec, uint32_t index)
{
    if (!dec || !dec->layerCallback)
        return DNIRESULT_ARGUMENT;
    DNIDEC_OUTPUT& o = dec->out;
    // The colour table goes into the picture only now, just before delivery, so a decoder can
    // change it up to its last step. It is held red first, while RGBQUAD begins with blue, hence
    // the reversed indices.
    if (o.depth <= 8 && o.image && dniDIBIsIndexColor(o.image)) {
        RGBQUAD* pal = dniDIBPalette(o.image);
        const uint32_t n = std::min<uint32_t>(dniDIBPaletteCount(o.image), 256);
        for (uint32_t i = 0; i < n; ++i)
            pal[i] = RGBQUAD{o.palette[i][2], o.palette[i][1], o.palette[i][0], 0};
        if (o.alphaOn && o.alpha) {
            // The alpha picture gets a grey palette: an index whose alpha is 128 becomes the grey
            // 128, 128, 128, so its pixels read as alpha values.
            RGBQUAD* a = dniDIBPalette(o.alpha);
            const uint32_t m = std::min<uint32_t>(dniDIBPaletteCount(o.alpha), 256);
            for (uint32_t i = 0; i < m; ++i)
                a[i] = RGBQUAD{o.paletteAlpha[i], o.paletteAlpha[i], o.paletteAlpha[i], 0};
        }
    }
    DNIDEC_LAYERINFO info;
    fillLayerInfo(dec, info, o.image, o.alpha, dec->layers.empty() ? nullptr : dec->layers[0].get(),
                  false);
    info.index = 0;
    // The callback's code is returned as it is, a stop included; runDecodePass is what turns the
    // stop into success.
    return dec->layerCallback(&info, index);
}

int32_t call_layercallback(DNIDECODER_IMPL* dec) { return dec ? deliverLayers(dec, false) : DNIRESULT_ARGUMENT; }
int32_t call_mipmap_layercallback(DNIDECODER_IMPL* dec) { return dec ? deliverLayers(dec, true) : DNIRESULT_ARGUMENT; }

int32_t call_dec_rawtexture_callback(DNIDECODER_IMPL* dec, const void* bytes, uint64_t count)
{
    if (!dec || !dec->rawCallback)
        return DNIRESULT_ARGUMENT;
    DNIDEC_RAWTEXTURE texture{dec->rawUser, bytes, count};
    // Whatever this callback throws becomes the code 1, unlike the layer callback, whose
    // exceptions travel on to the caller.
    try {
        return dec->rawCallback(&texture, bytes, count);
    } catch (...) {
        return 1;
    }
}
} // namespace dnimgdecoder

DNIDECODER dniCreateDecoder() { return new (std::nothrow) DNIDECODER_IMPL(); }

// Once the arguments are accepted the decoder owns the stream, also when opening fails: it stays
// attached until another opening with a different user pointer, a reset or a close. A refusal for
// a null or already opened decoder leaves the stream with the caller.
int32_t dniDecoderInitialize(DNIDECODER dec, void* user, uint32_t size, DNIDEC_READPROC read,
                             DNIDEC_SEEKPROC seek, DNIDEC_CLOSEPROC close, const char* path)
{
    if (!dec || dec->opened)
        return DNIRESULT_ARGUMENT;
    if (path && *path)
        dec->path = path;
    DNIDEC_STREAM& s = dec->stream;
    if (s.close && s.user != user)
        closeStream(dec); // an earlier failed opening left its stream attached
    s.user = user;
    s.read = read;
    s.seek = seek;
    s.close = close;
    s.size = size;
    s.left = s.bufpos = s.base = s.pos = 0;
    s.endSeen = false;
    s.eofMode = false;
    s.bigEndian = false;
    DNIDEC_OUTPUT& o = dec->out;
    // A failed opening may have left values from its probes here, so the output starts afresh.
    o.state = 0;
    o.width = 1;
    o.height = 1;
    o.depth = 0;
    o.colours = 0;
    o.alphaOn = false;
    o.alpha = nullptr;
    o.alphaBits = nullptr;
    o.alphaLine = nullptr;
    o.targetable = false;
    if (size == 0)
        return DNIRESULT_SIZE;
    init_rgb(dec, 8);

    // selected points into this local list, so the record is copied into the decoder before the
    // function returns.
    const std::vector<DNIFORMAT> formats = DecoderFormats();
    const DNIFORMAT* selected = nullptr;
    int32_t extensionCode = 0;
    bool extensionTried = false;
    if (!dec->path.empty() && !dec->noExtension) {
        const std::string ext = lowerExtension(dec->path);
        if (!ext.empty()) {
            for (const DNIFORMAT& f : formats) {
                if (!hasExtension(f, ext))
                    continue;
                extensionTried = true;
                extensionCode = probe(dec, f);
                if (extensionCode == 0)
                    selected = &f;
                // Only the first format that claims the extension is tried; if it refuses the
                // data, the search by content below takes over.
                break;
            }
        }
    }
    int32_t contentCode = DNIRESULT_DATA;
    if (!selected) {
        for (const DNIFORMAT& f : formats) {
            if (!dec->allowedFormats.empty() &&
                std::find(dec->allowedFormats.begin(), dec->allowedFormats.end(), f.id) ==
                    dec->allowedFormats.end())
                continue;
            // Ends with the code of the last format tried, or DNIRESULT_DATA if the list of
            // allowed formats excluded them all.
            contentCode = probe(dec, f);
            if (contentCode == 0) {
                selected = &f;
                break;
            }
        }
    }
    if (selected) {
        dec->format = *selected;
        dec->opened = true;
        return 0;
    }
    dniMemFree(&dec->priv);
    // If the extension named a format, its error is reported, as it tells more than the refusal of
    // whichever format came last.
    return extensionTried ? extensionCode : contentCode;
}

int32_t dniDecoderInitializeFromFile(DNIDECODER dec, const char* path)
{
    if (!dec || !path || !*path)
        return DNIRESULT_ARGUMENT;
    // Only a regular file is read: a FIFO without writer is refused instead of waited for.
    FILE* file = KvFile::openRegularFile(path);
    if (!file)
        return DNIRESULT_OPEN;
    struct stat st;
    if (::fstat(fileno(file), &st) != 0) {
        std::fclose(file);
        return DNIRESULT_OPEN;
    }
    // The stream size is held in 32 bits, so the cast below must not lose anything; empty files
    // are refused here as well.
    if (st.st_size <= 0 || uint64_t(st.st_size) >= 4294967295u) {
        std::fclose(file);
        return DNIRESULT_SIZE;
    }
    // Checked here because dniDecoderInitialize would refuse an opened decoder without taking the
    // file over, and nobody would close it.
    if (dec->opened) {
        std::fclose(file);
        return DNIRESULT_ARGUMENT;
    }
    return dniDecoderInitialize(dec, file, static_cast<uint32_t>(st.st_size), dnisrm_read,
                                dnisrm_setpos, dnisrm_cleanup, path);
}

int32_t dniDecoderGetDocInfo(DNIDECODER dec, uint32_t code, int32_t* result)
{
    if (!dec || !dec->opened)
        return DNIRESULT_NOT_OPENED;
    if (!result)
        return DNIRESULT_ARGUMENT;
    switch (code) {
    case DNIDEC_INFO_FORMAT: *result = static_cast<int32_t>(dec->format.id); return 0;
    case DNIDEC_INFO_WIDTH: *result = dec->out.width; return 0;
    case DNIDEC_INFO_HEIGHT: *result = dec->out.height; return 0;
    case DNIDEC_INFO_DEPTH: *result = dec->out.depth; return 0;
    case DNIDEC_INFO_IMAGE_COUNT: *result = static_cast<int32_t>(dec->imageCount); return 0;
    case DNIDEC_INFO_ANIMATION_MODE: *result = static_cast<int32_t>(dec->animationMode); return 0;
    case DNIDEC_INFO_LOOP_COUNT: *result = static_cast<int32_t>(dec->loopCount); return 0;
    case DNIDEC_INFO_RGBA_TARGET_WRITTEN: *result = dec->targetWritten ? 1 : 0; return 0;
    default: return DNIRESULT_ARGUMENT;
    }
}

int32_t dniSetDecoderParam(DNIDECODER dec, uint32_t id, uintptr_t value, uint64_t second)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    switch (id) {
    case DNIDEC_PARAM_ALLOWED_FORMATS: {
        const auto* ids = reinterpret_cast<const uint32_t*>(value);
        dec->allowedFormats.clear();
        // The ids are copied, so the caller's array need not outlive the call. A null pointer or a
        // count of 0 leaves the list empty, which allows every format.
        if (ids && second > 0)
            dec->allowedFormats.assign(ids, ids + second);
        return 0;
    }
    case DNIDEC_PARAM_NO_EXTENSION: dec->noExtension = value != 0; return 0;
    case DNIDEC_PARAM_RAW_TEXTURE: dec->rawTexture = value != 0; return 0;
    case DNIDEC_PARAM_RGBA_TARGET:
        // The description is copied but the pixels are not: they must stay valid until the
        // execution has ended.
        dec->target = value ? *reinterpret_cast<const DNIDEC_RGBA_TARGET*>(value) : DNIDEC_RGBA_TARGET{};
        return 0;
    default:
        // Unknown ids go to the chosen format, so its parameters can be set only after a
        // successful opening.
        if (!dec->opened || !dec->format.setparam)
            return DNIRESULT_UNSUPPORTED;
        try {
            return dec->format.setparam(dec, id, value, second);
        } catch (const DNIERR& e) {
            return e.code;
        }
    }
}

int32_t dniSetDecoderLayerCallback(DNIDECODER dec, DNIDEC_LAYERCALLBACK callback, uint64_t user)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    dec->layerCallback = callback;
    dec->layerUser = user;
    return 0;
}

int32_t dniSetDecoderPaletteCallback(DNIDECODER dec, DNIDEC_PALETTECALLBACK callback, uint64_t user)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    dec->paletteCallback = callback;
    dec->paletteUser = user;
    return 0;
}

int32_t dniSetDecoderProgressCallback(DNIDECODER dec, DNIPROGRESSCALLBACK callback, uint64_t user)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    dnimg::set_progress(&dec->progress, callback, user);
    return 0;
}

int32_t dniSetDecoderRawTextureCallback(DNIDECODER dec, DNIDEC_RAWTEXTURECALLBACK callback,
                                        uint64_t user)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    // The raw texture parameter has to be switched on first; otherwise the callback is refused and
    // the former one stays.
    if (!dec->rawTexture)
        return DNIRESULT_UNSUPPORTED;
    dec->rawCallback = callback;
    dec->rawUser = user;
    return 0;
}

int32_t dniDecoderExecute(DNIDECODER dec)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    if (!dec->opened)
        return DNIRESULT_NOT_OPENED;
    return executeChecked(dec);
}

int32_t dniResetDecoder(DNIDECODER dec)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    // The handle stays valid and can be opened again with another stream.
    resetState(dec);
    return 0;
}

int32_t dniCloseDecoder(DNIDECODER dec)
{
    if (!dec)
        return DNIRESULT_ARGUMENT;
    closeStream(dec);
    dniMemFree(&dec->priv);
    delete dec;
    return 0;
}
