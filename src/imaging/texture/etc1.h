#pragma once
// The texture library's own ETC1 codec: one 4x4 block of pixels to one 8-byte block and
// back, safe to call from several threads at once.
#include <cstdint>

namespace dnipvr {

struct ETC_RGBA4 {
    uint8_t b, g, r, a;
};

void etclib2_open();
void etclib2_close();
void etclib2_set_option(int effort);
int etclib2_get_option();
// Encodes 16 pixels in row order into 8 bytes.
void etclib2_encode(const ETC_RGBA4* block, uint8_t* out);
// Decodes 8 bytes into 16 pixels in row order (alpha 255) and caches the pair.
void etclib2_decode(const uint8_t* in, ETC_RGBA4* block);
void etclib2_lock();
void etclib2_unlock();

void add_same_cache(const ETC_RGBA4* block, const uint8_t* bytes, int effort);
int get_same_cache(const ETC_RGBA4* block, uint8_t* out, int effort);

// Encoding without the cache and the process-wide effort, for the ETC2 codec; with
// differentialOnly the individual mode is not used.
void etc1_encode_block(const ETC_RGBA4* block, uint8_t* out, int effort, bool differentialOnly);

// Decoding without touching the cache.
void etc1_decode_block(const uint8_t* in, ETC_RGBA4* block);

// The error kernels of the encoder's search, all giving the same blocks: plain C++, the
// 128-bit one every x86-64 processor has, the 256-bit one (where the processor has it) and
// the widest this processor has (the default). A kernel the processor lacks falls back to
// the next narrower one.
enum class EtcKernel { Plain, Baseline, Wide, Widest };
// Chooses the kernel and answers the previous choice; for tests.
EtcKernel etc1_use_kernel(EtcKernel kernel);

// Counters of the same-block cache, for tests.
struct EtcCacheStats {
    uint64_t hits;
    uint64_t stores;
};
EtcCacheStats etclib2_cache_stats();

} // namespace dnipvr
