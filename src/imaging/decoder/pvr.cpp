/*
 * Turns a PVR file into 24-bit images with alpha, in passes that share one PvrState kept in
 * dec->priv. The info pass allocates that state, and both it and the decode pass run readHeader,
 * which checks the header and settles size, level count and alpha. The decode pass then loads the
 * whole file and takes one of two routes: ASTC data goes through a temporary file and a nested
 * decoder, everything else through the texture library. The undecoded texture can be handed out
 * afterwards, while the file is still in memory. The release pass frees the buffers and deletes
 * the temporary file, also after a decode that stopped half way.
 */
#include "imaging/decoder/pvr.h"

#include "imaging/decoder/pvrformat.h"
#include "imaging/dib/fileutil.h"
#include "imaging/dib/memory.h"
#include "imaging/texture/dnipvr.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace dnimgdecoder;

namespace dnimgdecoder_pvr {
namespace {

// 1000 times 1048576 bytes. Being below 2^31, it also keeps the int32_t comparison after the full
// read in dni_decode_pvr exact.
constexpr uint32_t kMaxFile = 1048576000u;
constexpr uint32_t kAstcFormatId = 114;

// Lives in raw memory from dniMemAlloc, so no constructor runs and it must stay plain data. The
// release pass looks at file, chain and temp whatever was reached before, so these have to be zero
// until they are set.
struct PvrState {
    DNIDECODER_IMPL* decoder;
    bool mipmaps;
    bool raw;
    int32_t width, height, levels;
    // Set in the decode pass from the loaded file; only the ASTC route reads it.
    bool bottomFirst;
    uint8_t header[52];
    uint8_t* file;
    // Decoded levels back to back, largest first, four bytes a pixel with alpha last and no row
    // padding.
    uint8_t* chain;
    // A non-empty name tells the release pass that there is a file to delete.
    char temp[256];
};

PvrState* state(DNIDECODER_IMPL* dec)
{
    return static_cast<PvrState*>(dec->priv);
}

inline int half(int v) { return v > 1 ? v / 2 : 1; }

// Runs at the end of a decode and again in the release pass, so it relies on dniMemFree leaving
// the pointers fit for a second call.
void freeBuffers(PvrState* s)
{
    dniMemFree(&s->file);
    dniMemFree(&s->chain);
}

// Steps shared by the header pass and the start of the decode pass.
void readHeader(DNIDECODER_IMPL* dec, PvrState* s)
{
    const uint32_t size = rdfsize_get(dec);
    // The least accepted file is the 52-byte header plus one byte of data.
    if (size < 53 || size > kMaxFile)
        dnimg::error_abort(DNIRESULT_DATA);
    set_byte_order(dec, false);
    rdpos_set_skip(dec, 0);
    if (get_read(dec, s->header, 52) != 52)
        dnimg::error_abort(DNIRESULT_READ);
    int32_t w = 0, h = 0, l = 0;
    if (dnipvr03(s->header, 52, &w, &h, &l) != 0)
        dnimg::error_abort(DNIRESULT_DATA);
    // 8192 halves to 1 in 13 steps, so 14 levels are the most a picture of the allowed size can
    // have.
    if (w < 1 || w > 8192 || h < 1 || h > 8192 || l >= 15)
        dnimg::error_abort(DNIRESULT_SIZE);
    // A file shorter than its first level, where the format's size is known, is refused
    // before its picture is made.
    uint8_t first[52];
    std::memcpy(first, s->header, sizeof first);
    // Asks for the size of one level on a copy, leaving s->header as read. The v3 field counts all
    // levels, so one level is 1; the v2 field counts the levels after the first, so one level is
    // 0.
    put32(first + (is_v3(first) ? 44 : 12), is_v3(first) ? 1 : 0);
    const uint32_t needed = is_v3(first) ? calc_pvr3_file_size(first) : calc_pvr2_file_size(first);
    if (needed && size < needed)
        dnimg::error_abort(DNIRESULT_STREAM);
    s->width = w;
    s->height = h;
    s->levels = pvr_header_levels(s->header, w, h, l);
    dec->imageCount = static_cast<uint32_t>(s->levels);
    set_size(dec, w, h, 24, 0);
    set_alpha(dec, 1);
}

// Pixel (x, y) of a chain level into a 24-bit DIB row and its alpha row.
void fillLevel(const uint8_t* level, int w, int h, BITMAPINFO* dib, BITMAPINFO* alpha)
{
    uint8_t* bits = dniDIBBits(dib);
    uint8_t* abits = dniDIBBits(alpha);
    const uint32_t stride = dniDIBWidthBytes(dib), astride = dniDIBWidthBytes(alpha);
    for (int y = 0; y < h; ++y) {
        // DIB memory begins with the bottom row while the chain begins with the top one: with h =
        // 4, level row 0 lands in DIB row 3.
        uint8_t* row = bits + static_cast<size_t>(h - 1 - y) * stride;
        uint8_t* arow = abits + static_cast<size_t>(h - 1 - y) * astride;
        const uint8_t* src = level + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            row[x * 3] = src[x * 4];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
            arow[x] = src[x * 4 + 3];
        }
    }
}

// Puts a new image and alpha into layer `index`, appending layers as needed.
void setLayer(DNIDECODER_IMPL* dec, uint32_t index, BITMAPINFO* dib, BITMAPINFO* alpha)
{
    while (ilGetSize(dec) < index + 1)
        ilLayerAdd(dec);
    ilSetBI(dec, index, dib);
    ilSetBIA(dec, index, alpha);
}

// The library states the chain size for the level count, then decodes the whole file into it. With
// mip levels on and at least two present, each level becomes its own layer; otherwise the first
// level is copied into the image the decoder already has.
void decodeThroughLibrary(DNIDECODER_IMPL* dec, PvrState* s, uint32_t size)
{
    const int levels = std::min(s->levels, pvr_level_cap(s->width, s->height));
    const uint32_t n = dnipvr04(s->width, s->height, levels);
    if (n == 0)
        dnimg::error_abort(DNIRESULT_STREAM);
    if (!dniMemAlloc(&s->chain, n))
        dnimg::error_abort(DNIRESULT_MEMORY);
    dnimg::do_progress(&dec->progress, 20, 100);
    if (dnipvr05(s->file, size, s->chain, n) != 0)
        dnimg::error_abort(DNIRESULT_STREAM);
    dnimg::do_progress(&dec->progress, 90, 100);
    if (s->mipmaps && levels >= 2) {
        int w = s->width, h = s->height;
        const uint8_t* level = s->chain;
        for (int i = 0; i < levels; ++i) {
            BITMAPINFO* dib = dniDIBAlloc(w, h, 24, 0);
            BITMAPINFO* alpha = dib ? dniDIBAllocAlpha(w, h, 24) : nullptr;
            if (!dib || !alpha) {
                // No layer owns the DIB yet, so it is freed by hand before the abort.
                dniDIBFree(dib);
                dnimg::error_abort(DNIRESULT_MEMORY);
            }
            fillLevel(level, w, h, dib, alpha);
            setLayer(dec, static_cast<uint32_t>(i), dib, alpha);
            if (w == 1 && h == 1)
                break;
            // Must come before the halving, since it steps over the level just copied: 8x4 takes
            // 128 bytes, then 4x2 follows.
            level += static_cast<size_t>(w) * h * 4;
            w = half(w);
            h = half(h);
        }
        call_mipmap_layercallback(dec);
    } else {
        for (int y = 0; y < s->height; ++y) {
            uint8_t* row = y_adr(dec, y);
            uint8_t* arow = alpha_y_adr(dec, y);
            const uint8_t* src = s->chain + static_cast<size_t>(y) * s->width * 4;
            for (int x = 0; x < s->width; ++x) {
                row[x * 3] = src[x * 4];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4 + 2];
                // Colour is still delivered when the decoder has no alpha row.
                if (arow)
                    arow[x] = src[x * 4 + 3];
            }
        }
        call_singleimage_layercallback(dec, 0);
    }
    dnimg::do_progress(&dec->progress, 100, 100);
}

bool pvr_write_astc_file(const char* path, const uint8_t* data, size_t bytes, uint32_t pixelFormat, int w, int h)
{
    const std::vector<uint8_t> f = pvr_astc_file(data, bytes, pixelFormat, w, h);
    if (!path || f.empty())
        return false;
    FILE* out = dnifopen(path, "wb");
    if (!out)
        return false;
    const bool whole = dnifwrite(f.data(), 1, f.size(), out) == f.size();
    // The close runs first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may only fail to reach the disk then.
    return dnifclose(out) == 0 && whole;
}

// Owns the copied DIBs until an entry is set to null. Both vectors grow together, so one index
// names an image and its alpha.
struct Collected {
    std::vector<BITMAPINFO*> images, alphas;
    ~Collected()
    {
        for (auto* p : images)
            dniDIBFree(p);
        for (auto* p : alphas)
            dniDIBFree(p);
    }
};

// Duplicates the DIBs because they are used after the nested decoder is closed. A missing alpha is
// stored as null to keep the indices in step.
int32_t pvr_collect_astc_layer(DNIDEC_LAYERINFO* info, uint32_t)
{
    auto* c = reinterpret_cast<Collected*>(static_cast<uintptr_t>(info->user));
    BITMAPINFO* image = info->image;
    BITMAPINFO* alpha = info->alpha;
    c->images.push_back(dniDIBDuplicate(image));
    c->alphas.push_back(alpha ? dniDIBDuplicate(alpha) : nullptr);
    return 0;
}

// Decodes the temporary file with a decoder restricted to the ASTC format and moves its first
// image into layer `index`. Returns false, leaving the layers untouched, when anything fails or
// the size differs from the level's.
bool pvr_decode_astc_file(DNIDECODER_IMPL* dec, PvrState* s, const char* path, uint32_t index, int w, int h)
{
    DNIDECODER nested = dniCreateDecoder();
    if (!nested)
        return false;
    Collected collected;
    const uint32_t ids[1] = {kAstcFormatId};
    dniSetDecoderParam(nested, DNIDEC_PARAM_ALLOWED_FORMATS, reinterpret_cast<uintptr_t>(ids), 1);
    dniSetDecoderParam(nested, DNIDEC_PARAM_NO_EXTENSION, 1, 0);
    dniSetDecoderLayerCallback(nested, pvr_collect_astc_layer, reinterpret_cast<uintptr_t>(&collected));
    int32_t nw = 0, nh = 0, depth = 0;
    // The order matters: size and depth are compared before the pixels are decoded, and
    // collected.images is only looked at after a successful run.
    const bool ok = dniDecoderInitializeFromFile(nested, path) == 0 &&
                    dniDecoderGetDocInfo(nested, DNIDEC_INFO_WIDTH, &nw) == 0 &&
                    dniDecoderGetDocInfo(nested, DNIDEC_INFO_HEIGHT, &nh) == 0 &&
                    dniDecoderGetDocInfo(nested, DNIDEC_INFO_DEPTH, &depth) == 0 && nw == w && nh == h &&
                    depth >= 24 && dniDecoderExecute(nested) == 0 && !collected.images.empty() &&
                    collected.images[0];
    dniCloseDecoder(nested);
    if (!ok)
        return false;
    BITMAPINFO* image = collected.images[0];
    BITMAPINFO* alpha = collected.alphas[0];
    // The layer takes over both DIBs, so the collector's destructor must no longer see them.
    collected.images[0] = collected.alphas[0] = nullptr;
    if (!s->bottomFirst) {
        dnimg::bmp_flip_v(image);
        if (alpha)
            dnimg::bmp_flip_v(alpha);
    }
    setLayer(dec, index, image, alpha);
    dec->imageCount = index + 1;
    return true;
}

void decodeAstc(DNIDECODER_IMPL* dec, PvrState* s, uint32_t size)
{
    const uint32_t offset = 52 + get32(s->header + 48);
    const uint32_t pf = get32(s->header + 8);
    int bw, bh;
    if (offset >= size || !astc_block(pf, bw, bh))
        dnimg::error_abort(DNIRESULT_STREAM);
    if (!dnimg::make_temp_fname(s->temp))
        dnimg::error_abort(DNIRESULT_STREAM);
    if (s->mipmaps && s->levels >= 2) {
        int w = s->width, h = s->height;
        uint64_t at = offset;
        for (int i = 0; i < s->levels; ++i) {
            // Partly filled blocks count whole, at 16 bytes each: a 10x10 level in 4x4 blocks
            // takes 3 * 3 * 16 = 144 bytes, and the 5x5 level after it 2 * 2 * 16 = 64.
            const uint64_t bytes = static_cast<uint64_t>((w + bw - 1) / bw) * ((h + bh - 1) / bh) * 16;
            if (bytes == 0 || at + bytes > size)
                dnimg::error_abort(DNIRESULT_DATA);
            // The same temporary file is overwritten for each level, so a level has to be decoded
            // before the next is written.
            if (!pvr_write_astc_file(s->temp, s->file + at, bytes, pf, w, h) ||
                !pvr_decode_astc_file(dec, s, s->temp, static_cast<uint32_t>(i), w, h))
                dnimg::error_abort(DNIRESULT_STREAM);
            at += bytes;
            if (w == 1 && h == 1)
                break;
            w = half(w);
            h = half(h);
        }
        call_mipmap_layercallback(dec);
    } else {
        // All bytes after the metadata go in, later levels included; the ASTC header written in
        // front names only the first level's size.
        if (!pvr_write_astc_file(s->temp, s->file + offset, size - offset, pf, s->width, s->height) ||
            !pvr_decode_astc_file(dec, s, s->temp, 0, s->width, s->height))
            dnimg::error_abort(DNIRESULT_STREAM);
        call_layercallback(dec);
    }
    dnimg::do_progress(&dec->progress, 100, 100);
}

void pvr_deliver_raw_texture(DNIDECODER_IMPL* dec, PvrState* s, uint32_t size)
{
    bool sizeError = false;
    std::vector<uint8_t> block;
    try {
        block = pvr_raw_texture(s->file, size, s->width, s->height, s->levels, s->mipmaps, sizeError);
    } catch (const std::bad_alloc&) {
        // The file and chain can be large, so they are given back before the abort instead of
        // waiting for the release pass.
        freeBuffers(s);
        dnimg::error_abort(DNIRESULT_MEMORY);
    }
    if (sizeError) {
        freeBuffers(s);
        dnimg::error_abort(DNIRESULT_STREAM);
    }
    // The block is destroyed when this function returns, so its pointer is good only during the
    // callback.
    call_dec_rawtexture_callback(dec, block.data(), block.size());
}

int context = 0;

DNIFORMAT makeFormat()
{
    DNIFORMAT f;
    f.id = DNIDEC_FORMAT_PVR;
    f.extensions = "pvr\0";
    f.initialize = dni_initialize_pvr;
    f.decode = dni_decode_pvr;
    f.setparam = dnidec_setparam_pvr;
    return f;
}

} // namespace

const DNIFORMAT& format()
{
    // Built on the first call and kept for the rest of the program, so the reference stays valid.
    static const DNIFORMAT f = makeFormat();
    return f;
}

int32_t dni_initialize_pvr()
{
    return dnipvr01(&context);
}

int32_t dnidec_setparam_pvr(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t)
{
    // The state exists only after the info pass, so parameters set earlier are refused.
    if (!dec || dec->format.id != DNIDEC_FORMAT_PVR || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    PvrState* s = state(dec);
    switch (id) {
    case DNIDEC_PVR_MIPMAPS: s->mipmaps = value != 0; return 0;
    case DNIDEC_PVR_RAW_TEXTURE:
        // The framework's raw-texture mode has to be on first, even to switch this parameter off.
        if (!dec->rawTexture)
            return DNIRESULT_UNSUPPORTED;
        s->raw = value != 0;
        return 0;
    default: return DNIRESULT_UNSUPPORTED;
    }
}

int32_t dni_decode_pvr(DNIDECODER_IMPL* dec, int32_t pass)
{
    if (!dec)
        return 0;
    if (pass == DNIDEC_PASS_RELEASE) {
        if (PvrState* s = state(dec)) {
            freeBuffers(s);
            if (s->temp[0]) {
                dnimg::delete_file(s->temp);
                s->temp[0] = 0;
            }
        }
        return 0;
    }
    // Only this pass allocates the state; the decode pass reuses it, which is how parameters set
    // in between survive.
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(PvrState)))
            dnimg::error_abort(DNIRESULT_MEMORY);
        state(dec)->decoder = dec;
    }
    PvrState* s = state(dec);
    if (!s)
        dnimg::error_abort(DNIRESULT_DATA);
    readHeader(dec, s);
    if (pass != DNIDEC_PASS_DECODE)
        return 0;

    const uint32_t size = rdfsize_get(dec);
    // Goes back to the start because the library and the raw-texture block both need the file with
    // its header.
    rdpos_set(dec, 0);
    dnimg::do_progress(&dec->progress, 10, 100);
    if (!dniMemAlloc(&s->file, size))
        dnimg::error_abort(DNIRESULT_MEMORY);
    if (get_read(dec, s->file, size) != static_cast<int32_t>(size))
        dnimg::error_abort(DNIRESULT_READ);
    s->bottomFirst = pvr_stored_bottom_first(s->file, size);
    const int code = pvr_texture_code(s->header);
    if (is_astc_code(code))
        decodeAstc(dec, s, size);
    else
        decodeThroughLibrary(dec, s, size);
    // Comes before freeBuffers because it copies from s->file. A texture without a code is decoded
    // but not handed out raw.
    if (s->raw && code >= 0)
        pvr_deliver_raw_texture(dec, s, size);
    freeBuffers(s);
    // The delivery results are not passed on.
    return 0;
}

} // namespace dnimgdecoder_pvr
