// The decoders' input and output primitives: the buffered stream, geometry limits,
// palettes, remapping and the layer list.
#include "imaging/decoder/decoderimpl.h"
#include "imagingtest.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dnimgdecoder;
using namespace imgtest;

namespace {
// A file held in memory behind the stream callbacks. It logs each read and seek, which lets a test
// see when the decoder's buffer went back to its source. The decoder keeps its address, so it must
// outlive the decoder.
struct Source {
    std::vector<uint8_t> bytes;
    uint32_t pos = 0;
    std::vector<uint32_t> reads; // bytes delivered by each read call
    std::vector<uint32_t> seeks;
};

bool readSource(void* user, void* buffer, uint32_t length, uint32_t* count)
{
    auto* s = static_cast<Source*>(user);
    // The position may lie beyond the data after a seek. Comparing first avoids an unsigned
    // subtraction that would wrap round to a huge length.
    const uint32_t left = s->pos < s->bytes.size() ? uint32_t(s->bytes.size()) - s->pos : 0;
    const uint32_t n = left < length ? left : length;
    std::memcpy(buffer, s->bytes.data() + s->pos, n);
    s->pos += n;
    *count = n;
    s->reads.push_back(n);
    // The end of the data is a successful read of 0 bytes; false would mean that the read itself
    // failed.
    return true;
}

// Accepts any offset, even past the end; readSource then delivers nothing.
bool seekSource(void* user, uint32_t offset)
{
    auto* s = static_cast<Source*>(user);
    s->seeks.push_back(offset);
    s->pos = offset;
    return true;
}

// Connects the stream by hand in place of opening a file, so no format is chosen and the
// primitives can be tested alone.
Decoder attach(Source& src)
{
    Decoder dec(dniCreateDecoder());
    DNIDEC_STREAM& s = dec->stream;
    s.user = &src;
    s.read = readSource;
    s.seek = seekSource;
    s.size = uint32_t(src.bytes.size());
    return dec;
}

// Runs f and returns the code of the DNIERR it raised, or 0 if it raised none. Other exceptions
// are not caught and fail the test.
int32_t codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DNIERR& e) {
        return e.code;
    }
    return 0;
}
} // namespace

TEST(DecoderStream, RefillsAndTheEnd)
{
    Source src;
    src.bytes.resize(40000);
    for (size_t i = 0; i < src.bytes.size(); ++i)
        src.bytes[i] = uint8_t(i * 7);
    Decoder dec = attach(src);
    for (uint32_t i = 0; i < 40000; ++i)
        ASSERT_EQ(get_byte(dec.get()), uint8_t(i * 7));
    // The buffer takes 32768 bytes at a time, so 40000 bytes need a full read and one of 40000 -
    // 32768 = 7232.
    EXPECT_EQ(src.reads, (std::vector<uint32_t>{32768, 7232}));
    EXPECT_EQ(codeOf([&] { get_byte(dec.get()); }), 105);
    set_eof_mode(dec.get(), true);
    EXPECT_EQ(get_byte(dec.get()), -1);

    rdpos_set(dec.get(), 39950);
    uint8_t buf[100];
    // Only 50 of the 100 bytes are left after position 39950. A partial read returns its count;
    // the next one, which finds nothing at all, returns -1.
    EXPECT_EQ(get_read(dec.get(), buf, 100), 50);
    EXPECT_EQ(buf[0], uint8_t(39950 * 7));
    EXPECT_EQ(get_read(dec.get(), buf, 100), -1);
    set_eof_mode(dec.get(), false);
    EXPECT_EQ(codeOf([&] { get_read(dec.get(), buf, 100); }), 105);
    // This length is one more than the signed result could express. It gives 103 where 100 bytes
    // give 105, so the length is checked before the end of the data.
    EXPECT_EQ(codeOf([&] { get_read(dec.get(), buf, 0x80000000u); }), 103);
}

TEST(DecoderStream, ForwardMovesStayInTheBuffer)
{
    Source src;
    src.bytes.assign(1000, 1);
    src.bytes[150] = 42;
    Decoder dec = attach(src);
    rdpos_set_skip(dec.get(), 0);
    // Setting the base may itself seek, so the log is emptied before the part that counts.
    src.seeks.clear();
    // This first read brings all 1000 bytes into the buffer, so position 150 can be reached
    // without a seek.
    get_byte(dec.get());
    rdpos_set(dec.get(), 150);
    EXPECT_TRUE(src.seeks.empty());
    EXPECT_EQ(get_byte(dec.get()), 42);
    EXPECT_EQ(rdpos_get(dec.get()), 151u);
    rdpos_set_skip(dec.get(), 100);
    // With the base at 100, position 0 means offset 100 in the source.
    rdpos_set(dec.get(), 0);
    EXPECT_EQ(src.seeks.back(), 100u);
    rdpos_set(dec.get(), 60);
    rdpos_set(dec.get(), 0); // backwards always seeks, to the base
    EXPECT_EQ(src.seeks.back(), 100u);
}

TEST(DecoderStream, ByteOrder)
{
    Source src;
    src.bytes = {1, 2, 3, 4, 1, 2, 3, 4};
    Decoder dec = attach(src);
    EXPECT_EQ(get_word(dec.get()), 0x0201u);
    EXPECT_EQ(get_word(dec.get()), 0x0403u);
    // The switch takes effect at the next read, in the middle of the stream: the same bytes 1, 2,
    // 3, 4 were read low byte first until now.
    set_byte_order(dec.get(), true);
    EXPECT_EQ(get_long(dec.get()), 0x01020304u);
}

TEST(DecoderOutput, SizeLimits)
{
    Decoder dec(dniCreateDecoder());
    // Two limits meet here: 20000 x 7200 is 144,000,000 pixels and passes, while one more row is
    // too much; a width of 20001 is refused however small the area.
    const struct {
        int32_t w, h, depth, colours, code;
    } cases[] = {{20000, 7200, 8, 0, 0}, {20000, 7201, 8, 0, 104}, {20001, 1, 8, 0, 104},
                 {10, 10, 49, 0, 108}, {0, 10, 8, 0, 102}, {10, 10, 0, 0, 102},
                 {10, 10, 8, -1, 102}, {10, 10, 48, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(codeOf([&] { set_size(dec.get(), c.w, c.h, c.depth, c.colours); }), c.code)
            << c.w << "x" << c.h << " depth " << c.depth;
    // Four bits can address 16 entries, so a request for 100 colours is cut to 16.
    set_size(dec.get(), 10, 10, 4, 100);
    EXPECT_EQ(dec->out.colours, 16);
    // Marks an image as under way. From then on a greater width is refused, while a smaller height
    // is accepted but ignored: it stays 10.
    dec->out.state = 1;
    EXPECT_EQ(codeOf([&] { set_size(dec.get(), 11, 10, 4, 0); }), 102);
    EXPECT_EQ(codeOf([&] { set_size(dec.get(), 10, 9, 4, 0); }), 0);
    EXPECT_EQ(dec->out.height, 10);
}

TEST(DecoderOutput, GreyRampAndPaletteReads)
{
    Decoder dec(dniCreateDecoder());
    init_rgb(dec.get(), 4);
    // Sixteen greys spread over 0 to 255 lie 255 / 15 = 17 apart.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dec->out.palette[i][1], 17 * i);
    init_rgb(dec.get(), 1);
    EXPECT_EQ(dec->out.palette[1][0], 255);

    Source src;
    // Two entries of four bytes each: three colour bytes and an alpha byte, so 9 and 8 are the
    // alphas.
    src.bytes = {1, 2, 3, 9, 4, 5, 6, 8};
    Decoder d2 = attach(src);
    d2->out.palette[5][0] = 77;
    get_rgb(d2.get(), 2, true, true);
    EXPECT_EQ(d2->out.palette[0][0], 3); // blue, green, red order in the stream
    EXPECT_EQ(d2->out.palette[0][2], 1);
    EXPECT_EQ(d2->out.paletteAlpha[1], 8);
    EXPECT_EQ(d2->out.palette[5][0], 0); // entries beyond the count turn black
}

TEST(DecoderOutput, RowsOutsideTheImageAreRefused)
{
    Decoder dec(dniCreateDecoder());
    EXPECT_EQ(codeOf([&] { y_adr(dec.get(), 0); }), 102); // no image outside a decode
    EXPECT_EQ(codeOf([&] { put_nbyte(dec.get(), 0, 1, 0); }), 102);
}

TEST(DecoderRemap, PaletteAndPixelsMoveTogether)
{
    Dib d(dniDIBAlloc(3, 1, 8, 3));
    RGBQUAD* pal = dniDIBPalette(d.get());
    for (int i = 0; i < 3; ++i)
        pal[i] = RGBQUAD{uint8_t(10 * i), 0, 0, 0};
    uint8_t* px = dniDIBBits(d.get());
    px[0] = 0;
    px[1] = 1;
    px[2] = 2;
    // Each place holds the old index that moves there, so new entry 0 is old entry 2. Pixels need
    // the inverse: old 0 now sits at place 1, so pixel value 0 becomes 1, 1 becomes 2 and 2
    // becomes 0. Each pixel keeps its colour.
    uint8_t order[256] = {2, 0, 1};
    RemapPaletteImage(d.get(), order, true, true);
    EXPECT_EQ(pal[0].rgbBlue, 20);
    EXPECT_EQ(pal[1].rgbBlue, 0);
    EXPECT_EQ(pal[2].rgbBlue, 10);
    EXPECT_EQ(px[0], 1);
    EXPECT_EQ(px[1], 2);
    EXPECT_EQ(px[2], 0);
    px[0] = 200; // not in the order: becomes the palette count
    RemapImageConvert(d.get(), order);
    EXPECT_EQ(px[0], 3);
}

TEST(DecoderLayers, ListOwnsItsPicturesAndTiming)
{
    Decoder dec(dniCreateDecoder());
    for (int i = 0; i < 3; ++i)
        ilLayerAdd(dec.get());
    EXPECT_EQ(ilGetSize(dec.get()), 3u);
    EXPECT_EQ(ilGetLayer(dec.get(), 0)->delay, 10u);
    EXPECT_EQ(ilGetLayer(dec.get(), 0)->reserved2[0], 100u);
    // The list has three layers, so index 5 does not exist. The list takes over the picture even
    // so, and the caller must not free it.
    ilSetBI(dec.get(), 5, dniDIBAlloc(2, 2, 24, 0)); // freed at once
    EXPECT_EQ(ilGetBI(dec.get(), 5), nullptr);
    ilSetBI(dec.get(), 1, dniDIBAlloc(2, 2, 24, 0));
    ilSetBI(dec.get(), 1, dniDIBAlloc(3, 3, 24, 0)); // the first one is freed
    EXPECT_EQ(ilGetBI(dec.get(), 1)->bmiHeader.biWidth, 3);
    ilSetName(dec.get(), 1, nullptr);
    EXPECT_EQ(ilGetLayer(dec.get(), 1)->name, "");

    // The delay is numerator / denominator in hundredths of a second, rounded down: 1/30 gives 3.
    // A denominator of 0 means the first number already is the delay, and no fraction is stored.
    // The huge value is capped at 2147483, though its fraction is kept as given.
    const struct {
        uint32_t num, den, delay, n, d;
    } timings[] = {{3, 0, 3, 0, 0}, {1, 30, 3, 1, 30}, {4000000000u, 1000, 2147483, 4000000000u, 1000},
                   {40, 1000, 4, 40, 1000}};
    for (const auto& t : timings) {
        ilSetAnimeFrame(dec.get(), 0, t.num, t.den);
        const DNIDEC_LAYER* l = ilGetLayer(dec.get(), 0);
        EXPECT_EQ(l->delay, t.delay);
        EXPECT_EQ(l->delayNumerator, t.n);
        EXPECT_EQ(l->delayDenominator, t.d);
    }
    ilLayerClear(dec.get());
    EXPECT_EQ(ilGetSize(dec.get()), 0u);
}
