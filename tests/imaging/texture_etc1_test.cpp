/*
 * Checks the ETC1 block encoder and decoder against worked values, independent decoders and folds
 * of the encoder's output bytes. Small generators build 4 x 4 blocks, which go either through
 * etclib2_encode, which takes its effort from the option EffortGuard sets, or through
 * etc1_encode_block, which is handed effort and mode directly. The fold and kernel tests use the
 * second route, switching the kernel with KernelGuard around a whole run. The generators draw from
 * fixed seeds in a fixed order, so adding, dropping or reordering a draw changes the blocks and
 * with them the expected folds.
 */
#include "imaging/texture/etc1.h"

#include "texture_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <thread>
#include <vector>

using namespace dnipvr;

namespace {

// Sets the encoder's effort for a scope and puts the former value back on leaving, also when an
// ASSERT returns early. The option is shared state: the worker threads of the concurrent test rely
// on the value set by the main thread.
struct EffortGuard {
    explicit EffortGuard(int e) : old(etclib2_get_option()) { etclib2_set_option(e); }
    ~EffortGuard() { etclib2_set_option(old); }
    int old;
};

// Gives all sixteen pixels one colour. ETC_RGBA4 is initialised blue first, so the arguments are
// turned round here and in every other initialiser of this file.
void fill(ETC_RGBA4* px, int r, int g, int b, int a = 255)
{
    for (int i = 0; i < 16; ++i)
        px[i] = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), static_cast<uint8_t>(a)};
}

// A natural-looking block: a gradient with noise.
void naturalBlock(std::mt19937& rng, ETC_RGBA4* px)
{
    // Three channels share the two slopes, so hue stays roughly constant over the block. Far from
    // the origin the offset reaches 10 * 3 + 10 * 3 + 12 = 72, which can leave the byte range from
    // either end of base, hence the clamp below.
    std::uniform_int_distribution<int> base(20, 235), noise(-12, 12), slope(-10, 10);
    const int r = base(rng), g = base(rng), b = base(rng), sx = slope(rng), sy = slope(rng);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The noise is drawn anew for each channel of each pixel.
            auto c = [&](int v) { return static_cast<uint8_t>(std::clamp(v + sx * x + sy * y + noise(rng), 0, 255)); };
            px[y * 4 + x] = {c(b), c(g), c(r), 255};
        }
}

// Peak signal-to-noise ratio in dB over the colour channels; alpha is left out. An error of 1 in
// every channel gives a mean square of 1 and about 48.1 dB.
double blockPsnr(const ETC_RGBA4* a, const ETC_RGBA4* b)
{
    double se = 0;
    for (int i = 0; i < 16; ++i) {
        se += std::pow(a[i].r - b[i].r, 2) + std::pow(a[i].g - b[i].g, 2) + std::pow(a[i].b - b[i].b, 2);
    }
    // 48 is 16 pixels times 3 channels. Identical blocks would divide by zero, so they count as 99
    // dB, a finite value that can still be averaged.
    const double mse = se / 48;
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Pictures and blocks the first fold does not reach: a photo-like picture (smooth shading,
// hard edges, fine texture, noise), blocks at the ends of the range where candidate colours
// clamp, saturated colours, few-colour and flat halves, at every effort in both modes.
struct FoldPicture {
    // The side must be a multiple of 4, since photoBlocks cuts the picture into whole blocks.
    int side, effort;
    uint32_t seed;
};
// Returns the picture as consecutive runs of 16 pixels, one run per block, blocks row by row.
// Callers step by 16 and pass the address of each run's first pixel to the encoder.
std::vector<ETC_RGBA4> photoBlocks(int side, uint32_t seed)
{
    // A linear congruential generator giving 0 to n - 1. The low bits of such a generator repeat
    // after short periods, so the lowest eight are shifted out before the remainder is taken.
    // Unsigned wrap-around is part of the sequence.
    auto next = [&seed](int n) { return seed = seed * 1664525u + 1013904223u, int((seed >> 8) % uint32_t(n)); };
    std::vector<ETC_RGBA4> rows(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double fx = x / double(side), fy = y / double(side);
            const int noise = next(17) - 8;
            const int r = int(128 + 100 * std::sin(fx * 7 + fy * 3) + 20 * std::sin(fx * 50)) + noise / 2;
            // The checks are 6 pixels wide while blocks are 4, so some hard edges fall inside a
            // block: the one at x = 6 splits the block of columns 4 to 7.
            const int g = int(120 + 90 * std::cos(fx * 4 - fy * 9)) + ((x / 6 + y / 6) % 2 ? 30 : -30) + noise / 4;
            const int b = int(100 + 80 * std::sin(fx * fy * 20)) + noise;
            rows[size_t(y) * side + x] = {uint8_t(std::clamp(b, 0, 255)), uint8_t(std::clamp(g, 0, 255)),
                                          uint8_t(std::clamp(r, 0, 255)), 255};
        }
    std::vector<ETC_RGBA4> blocks;
    // Reorders rows into blocks. With side 12, by = 4, bx = 8 and i = 6, the pixel is row 5,
    // column 10, at index 5 * 12 + 10 = 70.
    for (int by = 0; by < side; by += 4)
        for (int bx = 0; bx < side; bx += 4)
            for (int i = 0; i < 16; ++i)
                blocks.push_back(rows[size_t(by + i / 4) * side + bx + i % 4]);
    return blocks;
}
enum EdgeKind { NearBlack, NearWhite, Saturated, FewColours, FlatHalves, LumaStep };
// The seed is taken by reference and carries on from call to call, so repeated calls with one kind
// give different blocks, and the order of the calls decides what each one gets.
void edgeBlock(EdgeKind kind, uint32_t& seed, ETC_RGBA4* px)
{
    auto next = [&seed](int n) { return seed = seed * 1664525u + 1013904223u, int((seed >> 8) % uint32_t(n)); };
    // Drawn for every kind, also those that ignore it: nine draws are used up before the first
    // pixel.
    ETC_RGBA4 palette[3];
    for (auto& p : palette)
        p = {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), 255};
    for (int i = 0; i < 16; ++i) {
        int v[3];
        switch (kind) {
        case NearBlack: for (int& c : v) c = next(20); break;
        case NearWhite: for (int& c : v) c = 255 - next(20); break;
        // Red stays at 248 or more and green at 7 or less, while blue jumps between the ends from
        // one column to the next.
        case Saturated: v[0] = 255 - next(8); v[1] = next(8); v[2] = i % 2 ? 255 - next(30) : next(30); break;
        case FewColours: { const ETC_RGBA4& p = palette[next(3)]; v[0] = p.r; v[1] = p.g; v[2] = p.b; break; }
        // Columns 0-1 take one colour and columns 2-3 another. The last pixel's blue is one
        // higher, so the right half just misses being flat, unless blue was 255 and the clamp
        // below undoes it.
        case FlatHalves: { const ETC_RGBA4& p = palette[i % 4 < 2 ? 0 : 1]; v[0] = p.r; v[1] = p.g; v[2] = p.b + (i == 15); break; }
        // The chained assignment makes one draw for all three channels: 16 to 21 in the upper two
        // rows, 235 to 240 in the lower two. Green then rises by up to 2.
        case LumaStep: v[0] = v[1] = v[2] = i / 4 < 2 ? 16 + next(6) : 240 - next(6); v[1] += next(3); break;
        }
        px[i] = {uint8_t(std::clamp(v[2], 0, 255)), uint8_t(std::clamp(v[1], 0, 255)), uint8_t(std::clamp(v[0], 0, 255)), 255};
    }
}
// Folds the encoded bytes of all pictures and edge blocks into one number. Xor followed by a
// multiplication modulo 2^64 depends on the order of the bytes, so swapped blocks show up as well
// as changed ones.
uint64_t pictureAndEdgeFold()
{
    uint64_t fold = 1469598103934665603ull;
    auto add = [&fold](const ETC_RGBA4* px, int effort) {
        for (bool differentialOnly : {false, true}) {
            uint8_t out[8];
            etc1_encode_block(px, out, effort, differentialOnly);
            for (uint8_t byte : out)
                fold = (fold ^ byte) * 1099511628211ull;
        }
    };
    // Side, effort and seed: 16, 9 and 4 blocks. With the 96 edge blocks below and two modes of 8
    // bytes each, 2000 bytes enter the fold.
    const FoldPicture pictures[] = {{16, 10, 5}, {12, 4, 6}, {8, 15, 7}};
    for (const FoldPicture& p : pictures) {
        const std::vector<ETC_RGBA4> blocks = photoBlocks(p.side, p.seed);
        for (size_t b = 0; b < blocks.size(); b += 16)
            add(&blocks[b], p.effort);
    }
    // One seed runs through all kinds and efforts, so each of the 16 efforts of a kind gets a
    // block of its own.
    uint32_t seed = 17;
    for (EdgeKind kind : {NearBlack, NearWhite, Saturated, FewColours, FlatHalves, LumaStep})
        for (int effort = 0; effort <= 15; ++effort) {
            ETC_RGBA4 px[16];
            edgeBlock(kind, seed, px);
            add(px, effort);
        }
    return fold;
}

} // namespace

TEST(TextureEtc1, EffortIsClamped)
{
    // The guard is here for its destructor: the test overwrites the option three times and must
    // not leave 7 behind for later tests.
    EffortGuard g(0);
    etclib2_set_option(-3);
    EXPECT_EQ(etclib2_get_option(), 0);
    etclib2_set_option(99);
    EXPECT_EQ(etclib2_get_option(), 15);
    etclib2_set_option(7);
    EXPECT_EQ(etclib2_get_option(), 7);
}

// ETC1 adds one modifier to all three channels, so a grey base gives a grey pixel. For 37, the
// 4-bit base 2 expands to 34 and the modifier +2 gives 36, an error of 1.
TEST(TextureEtc1, GreyBlockLandsOnNearestReachableValue)
{
    EffortGuard g(10);
    for (int v : {0, 37, 100, 200, 255}) {
        ETC_RGBA4 px[16], dec[16];
        fill(px, v, v, v);
        uint8_t out[8];
        etclib2_encode(px, out);
        etclib2_decode(out, dec);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(dec[i].r, dec[i].g);
            EXPECT_EQ(dec[i].g, dec[i].b);
            EXPECT_LE(std::abs(dec[i].r - v), 2) << v; // every grey is within 2 of some base + modifier
            EXPECT_EQ(dec[i].a, 255);
        }
    }
}

// A block the format can hold without loss must come back exactly, and more effort cannot improve
// on it. The result found at effort 3 therefore has to serve a request at effort 12 too.
TEST(TextureEtc1, ExactBlockDecodesIdenticallyAndIsCachedForEveryEffort)
{
    // Left half: 4-bit base 0x8 (136) with table 2: 145, 165, 127, 107; right half 0x3.
    ETC_RGBA4 px[16];
    // The right half is base 0x3, expanded to 51, with the same table 2 modifiers of 9 and 29
    // either way.
    const int left[4] = {145, 165, 127, 107}, right[4] = {51 + 9, 51 + 29, 51 - 9, 51 - 29};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // On the left x * 4 vanishes modulo 4, so the index is the row; on the right the
            // values run along diagonals. Both halves use all four values of their table.
            const int v = x < 2 ? left[(x * 4 + y) % 4] : right[(x + y) % 4];
            px[y * 4 + x] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255};
        }
    uint8_t out[8], again[8];
    ETC_RGBA4 dec[16];
    {
        // The inner scope ends the low effort before the second guard starts, so the two encodes
        // differ in effort alone.
        EffortGuard g(3);
        etclib2_encode(px, out);
    }
    etclib2_decode(out, dec);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(dec[i].r == px[i].r && dec[i].g == px[i].g && dec[i].b == px[i].b) << i;
    EffortGuard g(12);
    // The counters run on across tests, so only the difference is checked. It is exact only while
    // nothing else encodes at the same time.
    const auto before = etclib2_cache_stats();
    etclib2_encode(px, again);
    EXPECT_EQ(etclib2_cache_stats().hits, before.hits + 1);
    EXPECT_EQ(0, std::memcmp(out, again, 8));
}

// Alpha has no place in an ETC1 block, so a copy differing only there must find the entry of the
// opaque one. An unchanged store count shows that neither repeat was encoded and stored again.
TEST(TextureEtc1, RepeatedAndAlphaOnlyDifferentBlocksComeFromTheCache)
{
    EffortGuard g(4);
    std::mt19937 rng(11);
    ETC_RGBA4 px[16], seeThrough[16];
    naturalBlock(rng, px);
    std::memcpy(seeThrough, px, sizeof px);
    for (auto& p : seeThrough)
        p.a = 0;
    uint8_t a[8], b[8], c[8];
    etclib2_encode(px, a);
    const auto before = etclib2_cache_stats();
    etclib2_encode(px, b);
    etclib2_encode(seeThrough, c);
    EXPECT_EQ(etclib2_cache_stats().hits, before.hits + 2);
    EXPECT_EQ(etclib2_cache_stats().stores, before.stores);
    EXPECT_EQ(0, std::memcmp(a, b, 8));
    EXPECT_EQ(0, std::memcmp(a, c, 8));
}

// Different ETC1 blocks can decode to the same pixels, so this asks for more than a lossless round
// trip: the very bytes that were decoded must come back.
TEST(TextureEtc1, DecodedBlockEncodesToTheSameBytes)
{
    EffortGuard g(10);
    std::mt19937 rng(5);
    for (int n = 0; n < 200; ++n) {
        uint8_t in[8], out[8];
        for (auto& v : in)
            v = static_cast<uint8_t>(rng());
        ETC_RGBA4 dec[16];
        etclib2_decode(in, dec);
        etclib2_encode(dec, out);
        ASSERT_EQ(0, std::memcmp(in, out, 8)) << n;
    }
}

// Red's second base 34 must clamp to 31, giving 255, and green's -4 to 0, giving 0 + 2 = 2.
// Wrapping to five bits would give 2 and 28 instead, hence 18 and 233. Blue 16 expands to 132,
// plus 2 is 134.
TEST(TextureEtc1, OverflowingSecondBaseClampsTheChannel)
{
    // Differential: red 31 + 3 overflows, green 0 - 4 underflows, blue 16 + 0; table 0.
    const uint8_t block[8] = {static_cast<uint8_t>(31 << 3 | 3), static_cast<uint8_t>(0 << 3 | 4),
                              static_cast<uint8_t>(16 << 3 | 0), 0x02, 0x00, 0x00, 0x00, 0x00};
    ETC_RGBA4 dec[16];
    etclib2_decode(block, dec);
    // Only columns 2 and 3 use the second base; the first one is in range for every channel.
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            const auto& p = dec[y * 4 + x]; // second half, index 0: +2
            EXPECT_EQ(p.r, 255);
            EXPECT_EQ(p.g, 2);
            EXPECT_EQ(p.b, 134);
        }
}

TEST(TextureEtc1, EncoderQualityOnNaturalBlocks)
{
    EffortGuard g(10);
    std::mt19937 rng(3);
    double sum = 0;
    for (int n = 0; n < 40; ++n) {
        ETC_RGBA4 px[16], dec[16];
        naturalBlock(rng, px);
        uint8_t out[8];
        etclib2_encode(px, out);
        etclib2_decode(out, dec);
        sum += blockPsnr(px, dec);
    }
    // The mean is over the blocks' dB values, not over their errors. 30 dB corresponds to a mean
    // square error of about 65, or some 8 levels a channel.
    EXPECT_GT(sum / 40, 30.0);
}

// Compares the decoder here with two others, pixel by pixel. The GL side reads the data as ETC2,
// which takes an overflowing differential base as one of its added modes, so agreement also
// requires that the encoder emits no such base.
TEST(TextureEtc1, IndependentDecodersAgree)
{
    const auto& etc1 = kvtexref::libEtc1();
    auto& gl = kvtexref::mesa();
    ASSERT_TRUE(etc1.ok()) << "Android's libETC1 is missing";
    ASSERT_TRUE(gl.ok()) << "no OpenGL context under the X display";
    EffortGuard g(10);
    std::mt19937 rng(7);
    // An 8 x 8 texture of four encoded blocks, block rows top first.
    for (int round = 0; round < 8; ++round) {
        ETC_RGBA4 px[4][16];
        uint8_t blocks[32];
        for (int k = 0; k < 4; ++k) {
            naturalBlock(rng, px[k]);
            // In odd rounds rows 2 and 3 become copies of row 0.
            if (round % 2)
                for (int i = 8; i < 16; ++i)
                    px[k][i] = px[k][i % 4]; // flat areas and repeats
            etclib2_encode(px[k], blocks + k * 8);
        }
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(gl.decode(kvtexref::kRGB8_ETC2, blocks, 32, 8, 8, rgba));
        for (int k = 0; k < 4; ++k) {
            ETC_RGBA4 ours[16];
            etclib2_decode(blocks + k * 8, ours);
            // Three bytes a pixel in the order red, green, blue, rows top first.
            uint8_t theirs[48];
            etc1.decode(blocks + k * 8, theirs);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const ETC_RGBA4& o = ours[y * 4 + x];
                    const uint8_t* t = theirs + (y * 4 + x) * 3;
                    ASSERT_EQ(o.r, t[0]);
                    ASSERT_EQ(o.g, t[1]);
                    ASSERT_EQ(o.b, t[2]);
                    // Block k sits at block column k % 2 and block row k / 2 of the 8-pixel-wide
                    // picture. For k = 3, y = 1, x = 2 that is row 5, column 6, byte (5 * 8 + 6) *
                    // 4 = 184.
                    const uint8_t* m = &rgba[(((k / 2) * 4 + y) * 8 + (k % 2) * 4 + x) * 4];
                    ASSERT_EQ(o.r, m[0]);
                    ASSERT_EQ(o.g, m[1]);
                    ASSERT_EQ(o.b, m[2]);
                }
        }
    }
}

// The serial bytes come from the direct call, whose literal effort 6 has to equal the guard's; the
// threads go through etclib2_encode and its shared option and cache.
TEST(TextureEtc1, ConcurrentEncodesMatchSerialOnes)
{
    EffortGuard g(6);
    std::mt19937 rng(21);
    std::vector<std::array<ETC_RGBA4, 16>> blocks(64);
    for (auto& b : blocks)
        naturalBlock(rng, b.data());
    std::vector<std::array<uint8_t, 8>> serial(64), parallel(64);
    for (size_t i = 0; i < blocks.size(); ++i)
        etc1_encode_block(blocks[i].data(), serial[i].data(), 6, false);
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop goes on changing it while threads
    // start.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread takes every fourth block, 16 in all, and writes only its own elements of
            // a vector that is not resized, so the results need no lock.
            for (size_t i = t; i < blocks.size(); i += 4)
                etclib2_encode(blocks[i].data(), parallel[i].data());
        });
    // All threads must end before the comparison reads their results, and before the guard
    // restores the effort.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(serial, parallel);
}

namespace {

// The kernels the folds of the encoder's bytes are taken with: the default (the widest this
// processor has) and the 256-bit one a processor without AVX-512 runs. (The others are held
// to the default's blocks below.)
const EtcKernel kFoldKernels[] = {EtcKernel::Widest, EtcKernel::Wide};
const char* kernelName(EtcKernel kernel)
{
    switch (kernel) {
    case EtcKernel::Plain: return "plain";
    case EtcKernel::Baseline: return "128-bit";
    case EtcKernel::Wide: return "256-bit";
    case EtcKernel::Widest: return "widest";
    }
    // Reached for a value that no case lists.
    return "?";
}
// etc1_use_kernel switches the kernel and returns the one used before, which the destructor puts
// back.
struct KernelGuard {
    explicit KernelGuard(EtcKernel kernel) : old(etc1_use_kernel(kernel)) {}
    ~KernelGuard() { etc1_use_kernel(old); }
    EtcKernel old;
};

// Like pictureAndEdgeFold, but over synthetic blocks of four kinds, with a generator and seed of
// its own.
uint64_t encodedBlocksFold()
{
    uint32_t seed = 99;
    auto next = [&seed](int n) { return seed = seed * 1664525u + 1013904223u, int((seed >> 8) % uint32_t(n)); };
    auto block = [&](int kind, ETC_RGBA4* px) {
        const int r = next(256), g = next(256), b = next(256);
        for (int i = 0; i < 16; ++i) {
            const int x = i % 4, y = i / 4;
            int v[3] = {r, g, b};
            for (int& c : v) {
                // The gradient runs from -25 at the top left to +23 at the bottom right, with
                // noise of up to 12 either way for each channel.
                if (kind == 0)
                    c += (x - 2) * 9 + (y - 1) * 7 + next(25) - 12;
                else if (kind == 1)
                    c = next(256);
                else if (kind == 2)
                    c = (x + y) % 4 < 2 ? c : 255 - c;
            }
            // All channels are taken from red with a single draw, so the block is grey and varies
            // by up to 4 around one level.
            if (kind == 3)
                v[1] = v[2] = v[0] = std::clamp(v[0] + next(9) - 4, 0, 255);
            px[i] = {uint8_t(std::clamp(v[2], 0, 255)), uint8_t(std::clamp(v[1], 0, 255)),
                     uint8_t(std::clamp(v[0], 0, 255)), 255};
        }
    };
    // Blocks get fewer as effort rises, 148 in all. The kind restarts at 0 with each run, so the
    // two blocks at effort 15 are a gradient and plain noise.
    struct Run {
        int effort, blocks;
    } runs[] = {{0, 60}, {3, 40}, {5, 30}, {10, 12}, {12, 4}, {15, 2}};
    uint64_t fold = 1469598103934665603ull;
    for (const Run& run : runs) {
        for (int n = 0; n < run.blocks; ++n) {
            ETC_RGBA4 px[16];
            block(n % 4, px);
            for (bool differentialOnly : {false, true}) {
                uint8_t out[8];
                etc1_encode_block(px, out, run.effort, differentialOnly);
                for (uint8_t byte : out)
                    fold = (fold ^ byte) * 1099511628211ull;
            }
        }
    }
    return fold;
}

} // namespace

TEST(TextureEtc1, EncodedBlocksStayTheBytesTheyWere)
{
    // One fold over the blocks of gradients with noise, plain noise, two-colour splits and
    // greys at several efforts, in both modes; taken before the half-block search was made
    // faster, which must not change a single byte with any kernel.
    for (EtcKernel kernel : kFoldKernels) {
        // Made anew in each round, so the former kernel is back before the next one is chosen.
        KernelGuard k(kernel);
        EXPECT_EQ(encodedBlocksFold(), 6624343651492941657u) << kernelName(kernel);
    }
}

TEST(TextureEtc1, PicturesAndEdgeBlocksStayTheBytesTheyWere)
{
    // Taken before the half-block and pair searches were made faster.
    for (EtcKernel kernel : kFoldKernels) {
        KernelGuard k(kernel);
        EXPECT_EQ(pictureAndEdgeFold(), 14739811232621003496u) << kernelName(kernel);
    }
}

namespace {

// Returns 8 bytes a block, ordered by effort, then mode, then block. Two results can be compared
// only when blocks and efforts were the same.
std::vector<uint8_t> encodeWith(EtcKernel kernel, const std::vector<ETC_RGBA4>& blocks,
                                std::initializer_list<int> efforts)
{
    KernelGuard k(kernel);
    std::vector<uint8_t> out;
    for (int effort : efforts)
        for (bool differentialOnly : {false, true})
            for (size_t b = 0; b < blocks.size(); b += 16) {
                // The output address is taken after the resize, which may move the buffer.
                out.resize(out.size() + 8);
                etc1_encode_block(&blocks[b], &out[out.size() - 8], effort, differentialOnly);
            }
    return out;
}

// Blocks whose halves (columns 0-1 and 2-3) have `colours` colours each, every pixel of a
// half one of them in turn, the colours off grey by about `chroma` a channel: from near
// grey (the search's luma weight 1) to strongly coloured (weight 3).
std::vector<ETC_RGBA4> paletteBlocks(int colours, int chroma, uint32_t seed)
{
    auto next = [&seed](int n) { return seed = seed * 1664525u + 1013904223u, int((seed >> 8) % uint32_t(n)); };
    std::vector<ETC_RGBA4> blocks;
    for (int n = 0; n < 2; ++n) {
        ETC_RGBA4 palette[2][8];
        for (auto& half : palette)
            for (int j = 0; j < colours; ++j) {
                // The + 1 keeps the divisor above zero for chroma 0. For chroma 60, c lies between
                // 60 and 90.
                const int y = 30 + next(196), sign = next(2) ? 1 : -1, c = chroma + next(chroma / 2 + 1);
                // Red moves one way and the other two half as far the other way. With y = 100,
                // sign 1 and c = 60 the colour is 160, 70, 70, the last two give or take 2.
                const int v[3] = {y + sign * c, y - sign * c / 2 + next(5) - 2, y - sign * c / 2 + next(5) - 2};
                half[j] = {uint8_t(std::clamp(v[2], 0, 255)), uint8_t(std::clamp(v[1], 0, 255)),
                           uint8_t(std::clamp(v[0], 0, 255)), 255};
            }
        // Each half has its own counter over its 8 pixels, so up to eight colours all get used;
        // three colours appear 3, 3 and 2 times. The count must lie between 1 and 8, the palette's
        // size.
        int used[2] = {0, 0};
        for (int i = 0; i < 16; ++i) {
            const int half = i % 4 < 2 ? 0 : 1;
            blocks.push_back(palette[half][used[half]++ % colours]);
        }
    }
    return blocks;
}

} // namespace

TEST(TextureEtc1, EveryErrorKernelGivesTheSameBlocks)
{
    std::vector<ETC_RGBA4> blocks = photoBlocks(12, 3);
    uint32_t seed = 5;
    for (EdgeKind kind : {NearBlack, NearWhite, Saturated, FewColours, FlatHalves, LumaStep}) {
        // Room is made first, because edgeBlock writes straight into the vector's last 16 pixels.
        blocks.resize(blocks.size() + 16);
        edgeBlock(kind, seed, &blocks[blocks.size() - 16]);
    }
    const std::vector<uint8_t> widest = encodeWith(EtcKernel::Widest, blocks, {3, 10});
    EXPECT_EQ(encodeWith(EtcKernel::Plain, blocks, {3, 10}), widest);
    EXPECT_EQ(encodeWith(EtcKernel::Baseline, blocks, {3, 10}), widest);
    EXPECT_EQ(encodeWith(EtcKernel::Wide, blocks, {3, 10}), widest);
}

TEST(TextureEtc1, EveryErrorKernelGivesTheSameBlocksForAnyColourCountAndLumaWeight)
{
    // The wide kernels take a half's first colours another way than the rest and stop on a
    // bound only where a half has three colours or more; each count from one to eight and
    // each luma weight, beside the 128-bit kernel (which never stops on a bound).
    struct Case {
        int colours, chroma;
    };
    std::vector<Case> cases;
    for (int colours = 1; colours <= 8; ++colours)
        for (int chroma : {0, 4, 22, 60})
            cases.push_back({colours, chroma});
    for (const Case& c : cases) {
        // Chroma stays below 131, so every pair of count and chroma gets a different seed.
        const std::vector<ETC_RGBA4> blocks = paletteBlocks(c.colours, c.chroma, uint32_t(c.colours * 131 + c.chroma));
        const std::vector<uint8_t> baseline = encodeWith(EtcKernel::Baseline, blocks, {3, 10});
        for (EtcKernel kernel : {EtcKernel::Wide, EtcKernel::Widest})
            EXPECT_EQ(encodeWith(kernel, blocks, {3, 10}), baseline)
                << kernelName(kernel) << ", " << c.colours << " colours a half, chroma " << c.chroma;
    }
}
