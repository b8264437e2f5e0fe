/*
 * Turns BGRA pixels into ETC2 blocks and single blocks back into RGBA pixels. etcpack_conv_etc2
 * checks the sizes, opens the codec, sets the process-wide format and then encodes either in the
 * calling thread or through pool jobs; both ways end in encodeBlock, which picks the codec call
 * from the kind and the stored effort. The format must be set before the first block is encoded,
 * and the codec closed only after the last. Codec memory is listed per worker slot, so that
 * whatever a block leaves behind can be released when that block ends.
 */
#include "imaging/texture/etc2.h"

#include "imaging/texture/cmt.h"
#include "imaging/texture/etc2kit.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace dnipvr {
namespace {

std::atomic<bool> gOpen{false};
std::atomic<int> gEffort{0};
std::mutex gMutex;

// Per-worker bookkeeping of the codec's allocations.
struct Slots {
    std::atomic<pthread_t> tid[dnicmt::kMaxWorkers];
    std::atomic<bool> known[dnicmt::kMaxWorkers];
    std::mutex lock[dnicmt::kMaxWorkers];
    std::unordered_set<void*> lists[dnicmt::kMaxWorkers];
};
// Built on first use; C++ makes the initialisation of a local static safe when several workers
// arrive together.
Slots& slots()
{
    static Slots s;
    return s;
}

// The slot of the calling thread. Identifiers of ended workers stay in the table and a
// new thread may reuse one, so the lookup goes by the slot the thread recorded itself.
thread_local int tSlot = 0;

int mySlot()
{
    return tSlot;
}

// Releases what is still listed for the slot. Pointers already given to etc_free have left the
// list, so they are not freed twice.
void freeSlot(int slot)
{
    Slots& s = slots();
    std::lock_guard<std::mutex> g(s.lock[slot]);
    for (void* p : s.lists[slot])
        std::free(p);
    s.lists[slot].clear();
}

constexpr int bytesPerBlock(int kind) { return kind == 1 ? 16 : 8; }

// Squared error in luma and chroma with luma counted twice. The factor 1000 keeps three decimals
// through the cast: one pixel off by 1 in red gives 0.457, returned as 457 instead of 0.
inline long colourError(const uint8_t* a, const uint8_t* b)
{
    double e = 0;
    for (int p = 0; p < 16; ++p) {
        const double dr = a[p * 3] - b[p * 3], dg = a[p * 3 + 1] - b[p * 3 + 1], db = a[p * 3 + 2] - b[p * 3 + 2];
        const double y = 0.299 * dr + 0.587 * dg + 0.114 * db;
        const double cb = -0.1684 * dr - 0.3316 * dg + 0.5 * db;
        const double cr = 0.5 * dr - 0.4187 * dg - 0.0813 * db;
        e += 2 * y * y + cb * cb + cr * cr;
    }
    return static_cast<long>(e * 1000);
}

inline long alphaError(const uint8_t* a, const uint8_t* b)
{
    long e = 0;
    for (int p = 0; p < 16; ++p) {
        const long d = a[p] - b[p];
        e += 4 * d * d;
    }
    return e;
}

// Highest byte first, whatever the processor's byte order; etcpack_decode puts the words together
// the same way.
inline void putWord(uint8_t* out, unsigned w)
{
    out[0] = static_cast<uint8_t>(w >> 24);
    out[1] = static_cast<uint8_t>(w >> 16);
    out[2] = static_cast<uint8_t>(w >> 8);
    out[3] = static_cast<uint8_t>(w);
}

// Encodes one gathered block (red, green, blue, alpha) into `out`.
void encodeBlock(const uint8_t* block, uint8_t* out, int kind)
{
    try {
        uint8_t rgb[48], alpha[16], dec[48];
        for (int p = 0; p < 16; ++p) {
            rgb[p * 3] = block[p * 4];
            rgb[p * 3 + 1] = block[p * 4 + 1];
            rgb[p * 3 + 2] = block[p * 4 + 2];
            alpha[p] = block[p * 4 + 3];
        }
        const int effort = gEffort.load();
        unsigned w1 = 0, w2 = 0;
        // With kind 1 the alpha half takes bytes 0 to 7 and the colour half bytes 8 to 15.
        uint8_t* colourOut = kind == 1 ? out + 8 : out;
        // Punch-through ignores the effort, because the fast call is the only colour encoder that
        // takes alpha and so the only one that can place holes.
        if (kind == 2) {
            compressBlockETC2Fast(rgb, alpha, w1, w2);
        } else {
            switch (effort) {
            case 0: compressBlockETC2Fast(rgb, alpha, w1, w2); break;
            case 1: compressBlockETC2FastPerceptual(rgb, w1, w2); break;
            case 2: compressBlockETC2Exhaustive(rgb, w1, w2); break;
            default: compressBlockETC2ExhaustivePerceptual(rgb, w1, w2); break;
            }
            // The codec minimises its own error measure, while the choice here goes by
            // colourError. The fast result is therefore tried as well and replaces the first one
            // only when strictly better.
            if (effort > 0) {
                decompressBlockETC2(w1, w2, dec);
                const long e1 = colourError(rgb, dec);
                unsigned f1 = 0, f2 = 0;
                compressBlockETC2Fast(rgb, alpha, f1, f2);
                decompressBlockETC2(f1, f2, dec);
                if (colourError(rgb, dec) < e1) {
                    w1 = f1;
                    w2 = f2;
                }
            }
        }
        if (kind == 1) {
            uint8_t a[8], ad[16];
            if (effort >= 2) {
                compressBlockAlphaSlow(alpha, a);
                decompressBlockAlpha(a, ad);
                const long e1 = alphaError(alpha, ad);
                uint8_t f[8];
                compressBlockAlphaFast(alpha, f);
                decompressBlockAlpha(f, ad);
                if (alphaError(alpha, ad) < e1)
                    std::memcpy(a, f, 8);
            } else {
                compressBlockAlphaFast(alpha, a);
            }
            std::memcpy(out, a, 8);
        }
        putWord(colourOut, w1);
        putWord(colourOut + 4, w2);
    } catch (...) {
    }
    // Stands after the catch so that it runs on both paths and also releases memory left listed by
    // an exception.
    freeSlot(mySlot());
}

int blockJob(dnicmt::tag_cmt_work* work, int worker, int index)
{
    const auto* src = static_cast<const uint8_t*>(dnicmt::cmt_func_get_src_buf(work, index));
    auto* dst = static_cast<uint8_t*>(dnicmt::cmt_func_get_dst_buf(work, index));
    const int kind = dnicmt::cmt_func_get_param(work, index);
    if (!src || !dst)
        return 1;
    // Workers count from 1 and slots from 0. The slot must be recorded before encodeBlock runs,
    // since etc_malloc, etc_free and freeSlot all go by it.
    if (worker >= 1 && worker <= dnicmt::kMaxWorkers) {
        Slots& s = slots();
        s.tid[worker - 1].store(dnicmt::cmt_get_current_thread_id());
        s.known[worker - 1].store(true);
        tSlot = worker - 1;
    } else {
        tSlot = 0;
    }
    encodeBlock(src, dst, kind);
    return 1;
}

void gather(const uint8_t* pixels, int width, int height, int bx, int by, uint8_t* block)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Blocks reaching past the right or bottom edge repeat the last column or row. With
            // width 5, block 1 reads column 4 four times.
            const int sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
            const uint8_t* s = pixels + (static_cast<size_t>(sy) * width + sx) * 4;
            uint8_t* d = block + (y * 4 + x) * 4;
            // Library pixels start with blue, the codec wants red first.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
}

} // namespace

void* etc_malloc(unsigned long size)
{
    // The memory is zeroed, and a request for 0 bytes still gets a pointer of its own.
    void* p = std::calloc(1, size ? size : 1);
    if (!p)
        return nullptr;
    const int slot = mySlot();
    Slots& s = slots();
    std::lock_guard<std::mutex> g(s.lock[slot]);
    s.lists[slot].insert(p);
    return p;
}

void etc_free(void* p)
{
    if (!p)
        return;
    Slots& s = slots();
    bool found;
    {
        // The caller's own slot is the likely place, so it is searched first and the others only
        // on a miss. One lock is held at a time, so two threads freeing at once cannot block each
        // other for good.
        std::lock_guard<std::mutex> g(s.lock[mySlot()]);
        found = s.lists[mySlot()].erase(p) != 0;
    }
    for (int i = 0; i < dnicmt::kMaxWorkers && !found; ++i) {
        std::lock_guard<std::mutex> g(s.lock[i]);
        found = s.lists[i].erase(p) != 0;
    }
    std::free(p);
}

int etcpack_outstanding_allocations()
{
    const int slot = mySlot();
    Slots& s = slots();
    std::lock_guard<std::mutex> g(s.lock[slot]);
    return static_cast<int>(s.lists[slot].size());
}

void etcpack_open()
{
    std::lock_guard<std::mutex> g(gMutex);
    // Opens are not counted: a second open does nothing, and the first close ends the session.
    if (gOpen.load())
        return;
    gOpen.store(true);
    setupAlphaTableAndValtab();
}

void etcpack_close()
{
    std::lock_guard<std::mutex> g(gMutex);
    if (!gOpen.load())
        return;
    gOpen.store(false);
    std::free(valtab);
    // Reset to null so that the next setupAlphaTableAndValtab builds the table again.
    valtab = nullptr;
}

void etcpack_set_option(int effort)
{
    // Efforts outside 0 to 3 become 1, so both 7 and -1 select the fast perceptual search.
    gEffort.store(effort >= 0 && effort <= 3 ? effort : 1);
}

int etcpack_get_option()
{
    return gEffort.load();
}

int etcpack_decode(const uint8_t* in, uint8_t* out, int kind)
{
    if (!in || !out || kind < 0 || kind > 2)
        return 0;
    try {
        uint8_t rgb[48], alpha[16];
        // Kind 0 carries no alpha, so its pixels come out opaque.
        std::memset(alpha, 255, sizeof alpha);
        const uint8_t* colour = kind == 1 ? in + 8 : in;
        const unsigned w1 = (unsigned(colour[0]) << 24) | (unsigned(colour[1]) << 16) | (unsigned(colour[2]) << 8) | colour[3];
        const unsigned w2 = (unsigned(colour[4]) << 24) | (unsigned(colour[5]) << 16) | (unsigned(colour[6]) << 8) | colour[7];
        if (kind == 2) {
            etc2_format = 4;
            decompressBlockETC21BitAlpha(w1, w2, rgb, alpha);
        } else {
            // decompressBlockETC2 reads this global to tell whether bit 33 means punch-through.
            // Decoding needs no open codec, as it does not use valtab.
            etc2_format = kind == 0 ? 1 : 3;
            decompressBlockETC2(w1, w2, rgb);
            if (kind == 1)
                decompressBlockAlpha(in, alpha);
        }
        for (int p = 0; p < 16; ++p) {
            out[p * 4] = rgb[p * 3];
            out[p * 4 + 1] = rgb[p * 3 + 1];
            out[p * 4 + 2] = rgb[p * 3 + 2];
            out[p * 4 + 3] = alpha[p];
        }
    } catch (...) {
        return 0;
    }
    return 1;
}

int etcpack_conv_etc2(const uint8_t* pixels, uint32_t size, int width, int height, int kind, uint8_t* out,
                      uint32_t out_size, pvr_progress_fn callback, void* user_data)
{
    if (!pixels || !out || width < 1 || width > 8192 || height < 1 || height > 8192 || kind < 0 || kind > 2)
        return 0;
    // The range checks above come first, so the product cannot overflow: 8192 x 8192 x 4 is
    // 268435456.
    if (size != static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4)
        return 0;
    // Partial blocks count as whole ones: a width of 5 gives 2 blocks.
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    const int blocks = bw * bh;
    const uint32_t bpb = static_cast<uint32_t>(bytesPerBlock(kind));
    if (out_size != static_cast<uint32_t>(blocks) * bpb)
        return 0;
    etcpack_open();
    // Set before any worker starts, because the encoders and the trial decoding in encodeBlock
    // read it.
    etc2_format = kind == 0 ? 1 : (kind == 1 ? 3 : 4);
    etc2_signed_format = 0;
    if (blocks < 4 || dnicmt::cmt_get_num_procs() < 2) {
        uint8_t block[64];
        uint8_t* o = out;
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                gather(pixels, width, height, bx, by, block);
                encodeBlock(block, o, kind);
                o += bpb;
            }
            // Reports the start of the row just finished, so 100 is not reached: with height 16
            // the calls give 0, 25, 50 and 75.
            if (callback && callback(user_data, by * 4 * 100 / height) != 0) {
                etcpack_close();
                return 0;
            }
        }
        etcpack_close();
        return 1;
    }
    // Jobs hold only pointers, so all blocks are gathered up front and the buffer must outlive the
    // work.
    auto* gathered = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(blocks) * 64));
    if (!gathered) {
        etcpack_close();
        return 0;
    }
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
            gather(pixels, width, height, bx, by, gathered + static_cast<size_t>(by * bw + bx) * 64);
    dnicmt::tag_cmt_work work;
    if (!dnicmt::cmt_initialize(&work, 32, blocks)) {
        dnicmt::cmt_uninitialize(&work);
        std::free(gathered);
        etcpack_close();
        return 0;
    }
    // Output places are fixed by block number, so the order in which workers finish does not
    // matter.
    for (int i = 0; i < blocks; ++i)
        dnicmt::cmt_add_block_param(&work, gathered + static_cast<size_t>(i) * 64, out + static_cast<size_t>(i) * bpb, kind);
    dnicmt::cmt_start(&work, blockJob);
    while (dnicmt::cmt_end_wait(&work)) {
        // The callback runs in the calling thread, not in a worker. On cancel the work is shut
        // down before the buffer its entries point into is freed.
        if (callback && callback(user_data, dnicmt::cmt_get_progress(&work)) != 0) {
            dnicmt::cmt_uninitialize(&work);
            std::free(gathered);
            etcpack_close();
            return 0;
        }
    }
    dnicmt::cmt_uninitialize(&work);
    std::free(gathered);
    etcpack_close();
    return 1;
}

} // namespace dnipvr
