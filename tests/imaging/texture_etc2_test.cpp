/*
 * Encodes small synthetic images to ETC2, decodes the blocks again and compares every texel with
 * what Mesa's OpenGL decoder makes of the same data. Pixels go in as blue, green, red, alpha and
 * come back as red, green, blue, alpha. The kind number passes through the helpers and fixes the
 * block size: 0 is RGB, 1 is RGBA in 16-byte blocks, 2 is punch-through alpha. The encoder effort
 * is an option held by the library between calls, so tests that change it do so under EffortGuard.
 */
#include "imaging/texture/etc2.h"
#include "imaging/texture/etc2kit.h"

#include "texture_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace dnipvr;

namespace {

// The effort outlives the test that set it and would change how later tests encode. A destructor
// restores it even when an ASSERT macro returns from the test early.
struct EffortGuard {
    explicit EffortGuard(int e) : old(etcpack_get_option()) { etcpack_set_option(e); }
    ~EffortGuard() { etcpack_set_option(old); }
    int old;
};

// The mode a colour block was written in: 0 individual, 1 differential, 2 T, 3 H, 4 planar.
int modeOf(const uint8_t* c, bool punch)
{
    // Bit 1 of byte 3 chooses between individual and differential coding. Punch-through blocks
    // have no individual mode and use this bit for opacity, so the check is skipped for them.
    if (!punch && !(c[3] & 2))
        return 0;
    // Each of the first three bytes holds a 5-bit base and a signed 3-bit delta. ETC2 signals its
    // added modes by a sum outside 0..31: 0xF9 gives 31 + 1 = 32, and 0x07 gives 0 - 1 = -1. The
    // order red, green, blue matters, because a later channel counts only when the earlier ones
    // stay in range.
    auto sext = [](int v) { return v >= 4 ? v - 8 : v; };
    if ((c[0] >> 3) + sext(c[0] & 7) < 0 || (c[0] >> 3) + sext(c[0] & 7) > 31)
        return 2;
    if ((c[1] >> 3) + sext(c[1] & 7) < 0 || (c[1] >> 3) + sext(c[1] & 7) > 31)
        return 3;
    if ((c[2] >> 3) + sext(c[2] & 7) < 0 || (c[2] >> 3) + sext(c[2] & 7) > 31)
        return 4;
    return 1;
}

// Library pixels (blue, green, red, alpha) of a w x h image from a colour function.
template <class F>
std::vector<uint8_t> image(int w, int h, F f)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r, g, b, a;
            f(x, y, r, g, b, a);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
            p[3] = static_cast<uint8_t>(a);
        }
    return px;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& px, int w, int h, int kind)
{
    // Sides round up to whole blocks: 5 x 5 texels take 2 x 2 blocks, which is 32 bytes for the
    // 8-byte kinds.
    std::vector<uint8_t> out(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * (kind == 1 ? 16 : 8));
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(etcpack_conv_etc2(px.data(), static_cast<uint32_t>(px.size()), w, h, kind, out.data(),
                                static_cast<uint32_t>(out.size()), nullptr, nullptr),
              1);
    return out;
}

// Our decoding of a whole texture into RGBA rows.
std::vector<uint8_t> decodeOurs(const std::vector<uint8_t>& data, int w, int h, int kind)
{
    const int bw = (w + 3) / 4, bpb = kind == 1 ? 16 : 8;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int by = 0; by < (h + 3) / 4; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            // A block decodes to a full 4 x 4 tile. Texels past the right or bottom edge are
            // dropped, so a 5 x 5 image keeps a single column of its right-hand blocks.
            uint8_t px[64];
            EXPECT_EQ(etcpack_decode(&data[static_cast<size_t>(by * bw + bx) * bpb], px, kind), 1);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    if (bx * 4 + x < w && by * 4 + y < h)
                        std::memcpy(&rgba[((by * 4 + y) * w + bx * 4 + x) * 4], px + (y * 4 + x) * 4, 4);
        }
    return rgba;
}

GLenum glFormat(int kind)
{
    return kind == 0 ? kvtexref::kRGB8_ETC2 : (kind == 1 ? kvtexref::kRGBA8_ETC2_EAC : kvtexref::kRGB8_PUNCHTHROUGH_ETC2);
}

// An ASSERT in here leaves only this helper; the calling test carries on with its next statement.
void expectSameAsMesa(const std::vector<uint8_t>& data, int w, int h, int kind)
{
    auto& gl = kvtexref::mesa();
    ASSERT_TRUE(gl.ok()) << "no OpenGL context under the X display";
    std::vector<uint8_t> theirs;
    ASSERT_TRUE(gl.decode(glFormat(kind), data.data(), static_cast<int>(data.size()), w, h, theirs));
    const auto ours = decodeOurs(data, w, h, kind);
    for (size_t i = 0; i < ours.size(); ++i) {
        // Mesa turns transparent punch-through texels to black as the format says.
        ASSERT_EQ(ours[i], theirs[i]) << "kind " << kind << " byte " << i << " pixel " << i / 4;
    }
}

double psnr(const std::vector<uint8_t>& px, const std::vector<uint8_t>& rgba, bool withAlpha)
{
    double se = 0;
    size_t n = 0;
    for (size_t p = 0; p < px.size() / 4; ++p) {
        const uint8_t* s = &px[p * 4];
        const uint8_t* d = &rgba[p * 4];
        // The two buffers order their channels differently, so source index 2 pairs with decoded
        // index 0 for red, and 0 with 2 for blue.
        se += std::pow(s[2] - d[0], 2) + std::pow(s[1] - d[1], 2) + std::pow(s[0] - d[2], 2);
        n += 3;
        if (withAlpha) {
            se += std::pow(s[3] - d[3], 2);
            ++n;
        }
    }
    // Equal images would divide by zero, so 99 stands for exact. A floor of 22 dB allows a root
    // mean square error of about 20 levels.
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / se);
}

} // namespace

TEST(TextureEtc2, RandomBlocksOfEveryKindDecodeAsMesaDoes)
{
    // The seed is fixed and the standard defines the generator's output, so a failing block turns
    // up again in every run.
    std::mt19937 rng(17);
    for (int kind = 0; kind < 3; ++kind) {
        // 32 x 32 texels of random bits: every mode, every table, every overflow case.
        std::vector<uint8_t> data(64 * (kind == 1 ? 16 : 8));
        for (auto& v : data)
            v = static_cast<uint8_t>(rng());
        expectSameAsMesa(data, 32, 32, kind);
    }
}

TEST(TextureEtc2, EncoderUsesEveryModeAndMesaAgrees)
{
    // Block 0: smooth gradient (planar); 1: two far colours (T or H); 2: four colours on two
    // lines (H); 3: noisy flat (ETC1 modes).
    auto px = image(16, 4, [](int x, int y, int& r, int& g, int& b, int& a) {
        a = 255;
        const int bx = x / 4, lx = x % 4;
        if (bx == 0) {
            r = 20 + lx * 50;
            g = 30 + y * 40;
            b = 200 - lx * 20 - y * 25;
        } else if (bx == 1) {
            // True for three of the sixteen texels: (0, 0), (2, 3) and (3, 2). The rest form a
            // ramp far from that colour.
            const bool one = (lx + y) % 5 == 0;
            r = one ? 250 : 10 + lx * 30;
            g = one ? 10 : 200 - lx * 30;
            b = one ? 30 : 100;
        } else if (bx == 2) {
            // Every row and every column holds all four colours once, so splitting the block into
            // halves either way separates nothing.
            const int k = (lx * 3 + y) % 4;
            const int cr[4] = {240, 200, 20, 60}, cg[4] = {30, 70, 200, 240}, cb[4] = {40, 80, 230, 190};
            r = cr[k];
            g = cg[k];
            b = cb[k];
        } else {
            r = 120 + (x * 7 + y * 3) % 9;
            g = 90 + (x * 5 + y) % 7;
            b = 60 + (x + y * 5) % 8;
        }
    });
    for (int effort = 0; effort < 4; ++effort) {
        EffortGuard g(effort);
        const auto data = encode(px, 16, 4, 0);
        bool seen[5] = {};
        // The flags record which modes occurred, not which block used them.
        for (int k = 0; k < 4; ++k)
            seen[modeOf(&data[k * 8], false)] = true;
        EXPECT_TRUE(seen[4]) << "planar, effort " << effort;
        EXPECT_TRUE(seen[2] || seen[3]) << "T or H, effort " << effort;
        expectSameAsMesa(data, 16, 4, 0);
        EXPECT_GT(psnr(px, decodeOurs(data, 16, 4, 0), false), 22.0); // hard synthetic blocks
    }
}

TEST(TextureEtc2, AlphaAndPunchThroughEncodingMatchMesa)
{
    auto px = image(12, 8, [](int x, int y, int& r, int& g, int& b, int& a) {
        r = 30 + x * 18;
        g = 200 - y * 20;
        b = (x * y * 7) % 256;
        // Three alpha zones, one per block column: opaque, a checkerboard of 0 and 255, and a ramp
        // from 120 to 234 that crosses the punch-through cut at 128.
        a = x < 4 ? 255 : (x < 8 ? ((x + y) % 2 ? 0 : 255) : 40 + x * 10 + y * 12);
    });
    for (int effort : {0, 1, 3}) {
        EffortGuard g(effort);
        const auto rgba = encode(px, 12, 8, 1);
        expectSameAsMesa(rgba, 12, 8, 1);
        EXPECT_GT(psnr(px, decodeOurs(rgba, 12, 8, 1), true), 24.0);
        const auto punch = encode(px, 12, 8, 2);
        expectSameAsMesa(punch, 12, 8, 2);
        // Only alpha is checked against the source here, because transparent texels lose their
        // colour. In row 0, alpha 120 at x = 8 must become 0 and 130 at x = 9 must become 255.
        const auto dec = decodeOurs(punch, 12, 8, 2);
        for (int p = 0; p < 12 * 8; ++p)
            ASSERT_EQ(dec[p * 4 + 3], px[p * 4 + 3] >= 128 ? 255 : 0) << p;
    }
}

TEST(TextureEtc2, PartialBlocksRepeatTheLastColumnAndRow)
{
    auto px = image(5, 5, [](int x, int y, int& r, int& g, int& b, int& a) {
        r = x == 4 ? 250 : 10;
        g = y == 4 ? 240 : 20;
        b = 128;
        a = 255;
    });
    const auto data = encode(px, 5, 5, 0);
    ASSERT_EQ(data.size(), 4u * 8);
    // The blocks are decoded directly, as decodeOurs would drop the very padding texels under
    // test.
    uint8_t dec[64];
    ASSERT_EQ(etcpack_decode(&data[3 * 8], dec, 0), 1); // bottom-right block: all column 4, row 4
    for (int p = 0; p < 16; ++p) {
        EXPECT_GT(dec[p * 4], 200);
        EXPECT_GT(dec[p * 4 + 1], 200);
    }
    ASSERT_EQ(etcpack_decode(&data[1 * 8], dec, 0), 1); // top-right block: column 4 only
    for (int p = 0; p < 16; ++p) {
        EXPECT_GT(dec[p * 4], 200);
        EXPECT_LT(dec[p * 4 + 1], 60);
    }
}

TEST(TextureEtc2, ArgumentChecksAndOptions)
{
    // 5 x 5 pixels need exactly 100 bytes in and 32 out. An output size of 33 is refused too, so
    // the size has to match and not merely suffice.
    std::vector<uint8_t> px(5 * 5 * 4, 200), out(4 * 8 + 1);
    EXPECT_EQ(etcpack_conv_etc2(px.data(), 100, 5, 5, 0, out.data(), 33, nullptr, nullptr), 0);
    EXPECT_EQ(etcpack_conv_etc2(px.data(), 100, 5, 5, 0, out.data(), 32, nullptr, nullptr), 1);
    EXPECT_EQ(etcpack_conv_etc2(px.data(), 99, 5, 5, 0, out.data(), 32, nullptr, nullptr), 0);
    EXPECT_EQ(etcpack_conv_etc2(px.data(), 100, 5, 5, 3, out.data(), 32, nullptr, nullptr), 0);
    EXPECT_EQ(etcpack_conv_etc2(nullptr, 100, 5, 5, 0, out.data(), 32, nullptr, nullptr), 0);
    EffortGuard g(0);
    // An effort outside the known range reads back as 1.
    etcpack_set_option(7);
    EXPECT_EQ(etcpack_get_option(), 1);
    etcpack_set_option(3);
    EXPECT_EQ(etcpack_get_option(), 3);
    uint8_t dec[64];
    EXPECT_EQ(etcpack_decode(out.data(), dec, 3), 0);
    EXPECT_EQ(etcpack_decode(nullptr, dec, 0), 0);
    // The block comes from the one successful call above. Its source alpha was 200, yet kind 0
    // stores none and must decode as 255.
    ASSERT_EQ(etcpack_decode(out.data(), dec, 0), 1);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(dec[p * 4 + 3], 255);
    EXPECT_EQ(etcpack_outstanding_allocations(), 0);
}

TEST(TextureEtc2, CallbackCancelsAndProgressIsReported)
{
    auto px = image(64, 64, [](int x, int y, int& r, int& g, int& b, int& a) {
        r = x * 4;
        g = y * 4;
        b = (x ^ y) * 4;
        a = 255;
    });
    std::vector<uint8_t> out(16 * 16 * 8);
    struct State {
        int calls = 0;
        int last = -1;
        bool monotonic = true;
        // Calls are counted from 1, so -1 matches none of them and the run goes to its end.
        int cancelAt = -1;
    };
    auto cb = [](void* u, int percent) -> int {
        auto* s = static_cast<State*>(u);
        s->monotonic = s->monotonic && percent >= s->last && percent <= 100;
        s->last = percent;
        return ++s->calls == s->cancelAt ? 1 : 0;
    };
    State run;
    EXPECT_EQ(etcpack_conv_etc2(px.data(), static_cast<uint32_t>(px.size()), 64, 64, 0, out.data(),
                                static_cast<uint32_t>(out.size()), cb, &run),
              1);
    EXPECT_GT(run.calls, 0);
    EXPECT_TRUE(run.monotonic);
    State cancel;
    cancel.cancelAt = 1;
    EXPECT_EQ(etcpack_conv_etc2(px.data(), static_cast<uint32_t>(px.size()), 64, 64, 0, out.data(),
                                static_cast<uint32_t>(out.size()), cb, &cancel),
              0);
    // One call in total shows that the encoder does not report again once the callback has asked
    // it to stop.
    EXPECT_EQ(cancel.calls, 1);
}
