// Animated GIF output: the file as gifsicle and ImageMagick read it, its blocks, the LZW
// code stream, fixed colours, delays, transparency, interlace and failures.
#include "encodertest.h"
#include "imagingtest.h"
#include "layerdecode.h"
#include "imaging/dib/memory.h"
#include "imaging/encoder/colorreduce.h"
#include "imaging/encoder/gifenc.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace kvimglib;

namespace {
// Drives the encoder through open, save and close and checks the files at several depths: parse
// splits them into blocks, lzwDecode expands the pixel codes, and gifsicle, ImageMagick, ffprobe
// and the project's own decoder show what readers make of them. Expected pictures come from
// running the colour reducer separately, with shownPictures replaying which earlier pixels stay
// visible. The encoder calls take no handle, so one file is current for the whole process and an
// open must be paired with a close before the next test. Failures that need a restricted process
// are provoked in a child through EXPECT_EXIT.
struct GifImage {
    int gcePacked = -1, delay = -1, transparent = -1;
    int left = 0, top = 0, w = 0, h = 0, packed = 0;
    std::vector<uint8_t> table; // the local one, when present
    int codeSize = 0;
    std::vector<size_t> blockSizes;
    std::vector<uint8_t> data;
};
// The value -1 marks fields whose block was not met, so a missing loop block differs from a loop
// count of 0.
struct GifFile {
    bool ok = false;
    int w = 0, h = 0, packed = 0, background = -1, aspect = -1;
    std::vector<uint8_t> globalTable;
    std::string comment;
    int loops = -1;
    std::vector<GifImage> images;
    std::vector<std::string> order; // block kinds in file order
};

GifFile parse(const std::vector<uint8_t>& f)
{
    GifFile g;
    size_t p = 0;
    // Tells whether n more bytes exist at the current position; the reads below rely on it having
    // been asked first.
    auto need = [&](size_t n) { return p + n <= f.size(); };
    auto u16 = [&](size_t at) { return int(f[at] | f[at + 1] << 8); };
    // Joins the payloads of a chain of length-prefixed blocks and stops after the zero length. It
    // returns false when the file ends inside the chain, and notes the single lengths only if the
    // caller passes a vector.
    auto subBlocks = [&](std::vector<uint8_t>& out, std::vector<size_t>* sizes) {
        while (need(1)) {
            const size_t n = f[p++];
            if (n == 0)
                return true;
            if (!need(n))
                return false;
            if (sizes)
                sizes->push_back(n);
            out.insert(out.end(), f.begin() + long(p), f.begin() + long(p + n));
            p += n;
        }
        return false;
    };
    // 13 bytes are the signature of 6 and the screen descriptor of 7. This and later early returns
    // leave ok false, so a damaged file shows up in the callers' checks of ok.
    if (!need(13) || std::string(f.begin(), f.begin() + 6) != "GIF89a")
        return g;
    g.w = u16(6);
    g.h = u16(8);
    g.packed = f[10];
    g.background = f[11];
    g.aspect = f[12];
    p = 13;
    if (g.packed & 0x80) {
        // The low three bits give the table size as a power of two: 7 means 256 entries, and 3 <<
        // 8 is 768 bytes.
        const size_t n = 3u << ((g.packed & 7) + 1);
        if (!need(n))
            return g;
        g.globalTable.assign(f.begin() + long(p), f.begin() + long(p + n));
        p += n;
    }
    // A control extension comes before the image it belongs to, so its values wait here until the
    // next descriptor.
    GifImage pending;
    while (need(1)) {
        const uint8_t b = f[p++];
        if (b == 0x3B) {
            g.order.push_back("trailer");
            // Bytes after the trailer count as an error too.
            g.ok = p == f.size();
            return g;
        }
        if (b == 0x21 && need(1)) {
            const uint8_t label = f[p++];
            std::vector<uint8_t> body;
            if (!subBlocks(body, nullptr))
                return g;
            if (label == 0xF9 && body.size() == 4) {
                pending.gcePacked = body[0];
                pending.delay = body[1] | body[2] << 8;
                pending.transparent = body[3];
                g.order.push_back("gce");
            } else if (label == 0xFE) {
                g.comment.assign(body.begin(), body.end());
                g.order.push_back("comment");
            } else if (label == 0xFF && body.size() == 14 && std::string(body.begin(), body.begin() + 11) == "NETSCAPE2.0") {
                // The joined body holds the 11 identifying characters, then a 1 at offset 11 and
                // the count in the two bytes after it, low byte first.
                g.loops = body[12] | body[13] << 8;
                g.order.push_back("loop");
            } else {
                g.order.push_back("extension");
            }
            continue;
        }
        // The descriptor has 9 bytes after its marker, and at least one more must follow for a
        // colour table or the code size.
        if (b != 0x2C || !need(10))
            return g;
        GifImage img = pending;
        // Resetting keeps an image without its own control extension from inheriting the previous
        // one's.
        pending = GifImage{};
        img.left = u16(p);
        img.top = u16(p + 2);
        img.w = u16(p + 4);
        img.h = u16(p + 6);
        img.packed = f[p + 8];
        p += 9;
        if (img.packed & 0x80) {
            const size_t n = 3u << ((img.packed & 7) + 1);
            if (!need(n))
                return g;
            img.table.assign(f.begin() + long(p), f.begin() + long(p + n));
            p += n;
        }
        if (!need(1))
            return g;
        img.codeSize = f[p++];
        if (!subBlocks(img.data, &img.blockSizes))
            return g;
        g.images.push_back(img);
        g.order.push_back(img.table.empty() ? "image" : "image+local");
    }
    return g;
}

// A plain GIF LZW decoder; it also notes the code width at every clear code after the first.
struct Decoded {
    // Set only when the end code is reached; running out of data or meeting an impossible code
    // leaves it false with the pixels decoded so far.
    bool ok = false;
    std::vector<uint8_t> indices;
    std::vector<int> clearWidths;
    int codes = 0;
};
// Rebuilds the code table while reading, each entry being an earlier string (prefix) plus one byte
// (suffix). It widens its codes by the usual GIF rule, so an encoder that changes width one code
// early or late yields garbage or a failure here.
Decoded lzwDecode(int codeSize, const std::vector<uint8_t>& data)
{
    Decoded d;
    const int clear = 1 << codeSize, end = clear + 1;
    // The two codes above the pixel values are clear and end, so new entries start at clear + 2. A
    // prev of -1 means that no string has been read since the last clear.
    int width = codeSize + 1, next = clear + 2, prev = -1;
    std::vector<int> prefix(4096, -1), suffix(4096, 0), length(4096, 1);
    for (int i = 0; i < clear; ++i)
        suffix[size_t(i)] = i;
    size_t bit = 0;
    // Collects n bits, lowest first and across byte borders, and returns -1 when the data runs
    // out.
    auto read = [&](int n) {
        int v = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= data.size())
                return -1;
            v |= (data[bit / 8] >> (bit % 8) & 1) << i;
        }
        return v;
    };
    // Following the prefixes yields the string from its last byte to its first, hence the reversed
    // insert. The root pushed last is the string's first byte, which the caller needs for the next
    // table entry.
    auto emit = [&](int code) {
        std::vector<uint8_t> s;
        for (int c = code; c >= 0; c = prefix[size_t(c)])
            s.push_back(uint8_t(suffix[size_t(c)]));
        d.indices.insert(d.indices.end(), s.rbegin(), s.rend());
        return s.back(); // the first byte of the string
    };
    bool first = true;
    for (;;) {
        const int code = read(width);
        if (code < 0)
            return d;
        ++d.codes;
        if (code == clear) {
            // The width is noted before it is reset, so it shows how far the table had grown when
            // the encoder cleared it.
            if (!first)
                d.clearWidths.push_back(width);
            first = false;
            width = codeSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        first = false;
        if (code == end) {
            d.ok = true;
            return d;
        }
        // The first code after a clear has to be a plain pixel value, since the table is empty,
        // and it adds no entry because there is no previous string.
        if (prev < 0) {
            if (code >= clear)
                return d;
            emit(code);
            prev = code;
            continue;
        }
        int firstByte;
        if (code < next) {
            firstByte = emit(code);
        } else if (code == next) {
            // The code may name the entry that is just about to be made; that string is the
            // previous one plus its own first byte. With code size 8, the codes 256, 65, 258
            // decode to 65, 65, 65.
            firstByte = emit(prev);
            d.indices.push_back(uint8_t(firstByte));
        } else {
            return d;
        }
        // A full table of 4096 entries takes no more, and the width stays at 12 until a clear
        // code.
        if (next < 4096) {
            prefix[size_t(next)] = prev;
            suffix[size_t(next)] = firstByte;
            ++next;
            // The width grows as soon as the next free code needs another bit: after entry 511 is
            // stored, next is 512 and codes become 10 bits wide.
            if (next == (1 << width) && width < 12)
                ++width;
        }
        prev = code;
    }
}

// DIBs from the reducer have to go back through its own FreeDib, so the smart pointer needs this
// deleter.
struct DibFree {
    void operator()(BITMAPINFO* d) const { dnisimplereduce::FreeDib(d); }
};
using Dib = std::unique_ptr<BITMAPINFO, DibFree>;

// Reduces a frame on its own, outside the encoder, to get the palette and indices that a written
// image should contain. Fixed colours from the frame option are handed over as a palette, and the
// caller owns the returned DIB.
Dib reduced(const std::vector<uint8_t>& px, int w, int h, const DNI_WRITE_GIFA_FRAME_OPTION* opt = nullptr)
{
    DNI_SIMPLE_REDUCE_PARAM p;
    dnisimplereduce::SimpleReduceParamInit(&p);
    DNISR_LOGPALETTE* tpl = nullptr;
    if (opt && opt->fixed_color_count > 0) {
        // Room for the 4 bytes of version and entry count and for 256 entries of 4 bytes.
        tpl = static_cast<DNISR_LOGPALETTE*>(DNISR_Alloc(4 + 1024));
        tpl->palVersion = 0x300;
        tpl->palNumEntries = 256;
        for (int i = 0; i < opt->fixed_color_count; ++i)
            tpl->palPalEntry[i] = {opt->fixed_colors[i].red, opt->fixed_colors[i].green, opt->fixed_colors[i].blue, 4};
        p.fixed_count = opt->fixed_color_count;
        p.fixed_palette = tpl;
    }
    BITMAPINFO* out = nullptr;
    dnisimplereduce::SimpleReduceTBitmap(px.data(), w, h, w * 4, 0, &out, &p);
    DNISR_Free(tpl);
    return Dib(out);
}

// Indices of an 8-bit DIB, rows from the top.
std::vector<uint8_t> indicesOf(const BITMAPINFO* dib)
{
    // This is also the order in which an image without interlace stores its pixels, so the result
    // can be compared directly with lzwDecode's indices.
    std::vector<uint8_t> out;
    for (int y = 0; y < dib->bmiHeader.biHeight; ++y)
        for (int x = 0; x < dib->bmiHeader.biWidth; ++x)
            out.push_back(enctest::index8(dib, x, y));
    return out;
}

// The picture the reducer makes of a frame, as RGBA.
std::vector<uint8_t> reducedRGBA(const std::vector<uint8_t>& px, int w, int h,
                                 const DNI_WRITE_GIFA_FRAME_OPTION* opt = nullptr)
{
    Dib d = reduced(px, w, h, opt);
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const enctest::Rgb c = enctest::colour8(d.get(), x, y);
            out.insert(out.end(), {c.r, c.g, c.b, 255});
        }
    return out;
}

// The pictures a viewer shows for frames (order 0) saved one after another: each frame's
// reduced picture, except that a pixel whose colour bytes equal the previous frame's keeps
// what was shown there unless its new colour is nearer it by more than 27 in squared
// distance.
std::vector<std::vector<uint8_t>> shownPictures(const std::vector<std::vector<uint8_t>>& frames, int w, int h,
                                                const DNI_WRITE_GIFA_FRAME_OPTION* opt = nullptr)
{
    std::vector<std::vector<uint8_t>> shown;
    for (size_t i = 0; i < frames.size(); ++i) {
        shown.push_back(reducedRGBA(frames[i], w, h, opt));
        if (i == 0)
            continue;
        for (size_t p = 0; p < size_t(w) * size_t(h) * 4; p += 4) {
            const uint8_t* src = &frames[i][p];
            // Source pixels are stored as blue, green, red and shown ones as red, green, blue, so
            // channels 0 and 2 are crossed.
            auto err = [src](const uint8_t* rgba) {
                const int r = rgba[0] - src[2], g = rgba[1] - src[1], b = rgba[2] - src[0];
                return r * r + g * g + b * b;
            };
            // If the shown pixel is off by 50 and the new one by 30, 50 <= 57 keeps the old pixel;
            // with the new one off by 22, 50 > 49 takes it. The comparison uses what was really
            // shown before, itself perhaps kept from an earlier frame, so the frames must be
            // processed in order.
            if (std::equal(src, src + 3, &frames[i - 1][p]) && err(&shown[i - 1][p]) <= err(&shown[i][p]) + 27)
                std::copy(&shown[i - 1][p], &shown[i - 1][p] + 4, &shown[i][p]);
        }
    }
    return shown;
}

int open(const std::string& path, int w, int h, int interlace = 0, const char* comment = nullptr)
{
    // The flag that enables the comment is derived from the pointer, so passing no text also
    // switches the block off.
    const DNI_WRITE_GIFA_OPTION opt{w, h, interlace, comment ? 1 : 0, comment};
    return encode_gifa_open(path.c_str(), &opt);
}

int save(const std::vector<uint8_t>& px, int w, int h, const DNI_WRITE_GIFA_FRAME_OPTION* opt = nullptr, int order = 0)
{
    return encode_gifa_save(px.data(), w, h, w * 4, order, opt);
}

std::vector<uint8_t> sceneFrame(int w, int h, int t)
{
    return enctest::bgra(w, h, [t](int x, int y) { return enctest::scene(x, y, t); });
}

// ImageMagick's frames, each w x h RGBA, and whatever it said on its error output.
std::vector<uint8_t> magickFrames(const std::string& path, std::string* errors)
{
    // Errors go to a file of their own, since standard output carries the raw pixels. Callers
    // expect the text to be empty, so a file that ImageMagick reads with a warning fails too.
    const std::string err = path + ".err";
    // -coalesce expands each frame to the whole screen, so frame i starts at byte i * w * h * 4 of
    // the output.
    const std::string out = imgtest::run(imgtest::convertTool() + " '" + path + "' -coalesce -depth 8 rgba:- 2>'" + err + "'");
    const auto e = imgtest::readFile(err);
    *errors = std::string(e.begin(), e.end());
    return std::vector<uint8_t>(out.begin(), out.end());
}
} // namespace

TEST(GifEncoder, FiveFramesAsToolsReadThem)
{
    const std::string path = kvtest::makeTempDir("gif") + "/anim.gif";
    const int w = 32, h = 24;
    // The last two frames repeat the first two. That lets the test see whether a palette equal to
    // the global one is written again.
    const std::vector<uint8_t> frames[5] = {sceneFrame(w, h, 0), sceneFrame(w, h, 1), sceneFrame(w, h, 2),
                                            sceneFrame(w, h, 0), sceneFrame(w, h, 1)};
    ASSERT_EQ(open(path, w, h), 0);
    for (int i = 0; i < 5; ++i) {
        // The delays are in hundredths of a second, 5 to 25, and match the gifsicle texts searched
        // for below.
        const DNI_WRITE_GIFA_FRAME_OPTION opt{-1, uint32_t(5 * (i + 1)), 0, nullptr};
        ASSERT_EQ(save(frames[i], w, h, &opt), 0);
    }
    ASSERT_EQ(encode_gifa_close(), 0);

    int rc = -1;
    const std::string info = imgtest::run("gifsicle --info '" + path + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << info;
    EXPECT_NE(info.find("5 images"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    EXPECT_NE(info.find("global color table [256]"), std::string::npos) << info;
    for (const char* d : {"delay 0.05s", "delay 0.10s", "delay 0.15s", "delay 0.20s", "delay 0.25s"})
        EXPECT_NE(info.find(d), std::string::npos) << d << "\n" << info;
    // The first and fourth frames use the global table, which leaves the second, third and fifth
    // with local ones.
    size_t locals = 0;
    for (size_t at = info.find("local color table"); at != std::string::npos; at = info.find("local color table", at + 1))
        ++locals;
    EXPECT_EQ(locals, 3u) << info; // the fourth frame repeats the first frame's palette

    const GifFile g = parse(imgtest::readFile(path));
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.images.size(), 5u);
    EXPECT_TRUE(g.images[0].table.empty());
    EXPECT_FALSE(g.images[1].table.empty());
    EXPECT_TRUE(g.images[3].table.empty());

    std::string errors;
    const auto all = magickFrames(path, &errors);
    EXPECT_EQ(errors, "");
    // 32 * 24 * 4 * 5 = 15360 bytes; a missing frame would make the slices below run past the end.
    ASSERT_EQ(all.size(), size_t(w) * h * 4 * 5);
    const auto shown = shownPictures({frames, frames + 5}, w, h);
    for (int i = 0; i < 5; ++i) {
        const std::vector<uint8_t> one(all.begin() + long(i) * w * h * 4, all.begin() + long(i + 1) * w * h * 4);
        EXPECT_EQ(one, shown[size_t(i)]) << "frame " << i;
    }
}

// A frame of three colours, each reduced alike in every frame: a flat field with a square
// of two colours at (sx, sy).
std::vector<uint8_t> squareFrame(int w, int h, int sx, int sy)
{
    // The left column of the 4 x 4 square has a colour of its own, so a square shifted sideways
    // differs inside the area where old and new overlap as well.
    return enctest::bgra(w, h, [sx, sy](int x, int y) {
        if (x >= sx && x < sx + 4 && y >= sy && y < sy + 4)
            return x == sx ? 0xFFC8285Au : 0xFF1E285Au;
        return 0xFFE6DC8Cu;
    });
}

TEST(GifEncoder, LaterFramesAreCutToWhatChanged)
{
    const std::string path = kvtest::makeTempDir("gif") + "/cut.gif";
    const int w = 40, h = 30;
    // A written rectangle spans the old and the new square. From (2, 2) to (5, 5) the columns 2 to
    // 5 and 5 to 8 join into 7 columns from 2; from (5, 5) to (20, 10) the columns 5 to 23 make 19
    // and the rows 5 to 13 make 9. The last step changes nothing and still writes one pixel, which
    // carries the frame's delay.
    struct Step {
        int sx, sy;
        int left, top, width, height; // the rectangle written
    } steps[] = {{2, 2, 0, 0, w, h}, {5, 5, 2, 2, 7, 7}, {20, 10, 5, 5, 19, 9}, {20, 10, 0, 0, 1, 1}};
    std::vector<std::vector<uint8_t>> frames;
    ASSERT_EQ(open(path, w, h), 0);
    for (int i = 0; i < 4; ++i) {
        frames.push_back(squareFrame(w, h, steps[i].sx, steps[i].sy));
        const DNI_WRITE_GIFA_FRAME_OPTION opt{-1, uint32_t(4 + i), 0, nullptr};
        ASSERT_EQ(save(frames.back(), w, h, &opt), 0);
    }
    ASSERT_EQ(encode_gifa_close(), 0);

    const GifFile g = parse(imgtest::readFile(path));
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.images.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const GifImage& img = g.images[size_t(i)];
        EXPECT_EQ(img.left, steps[i].left);
        EXPECT_EQ(img.top, steps[i].top);
        EXPECT_EQ(img.w, steps[i].width);
        EXPECT_EQ(img.h, steps[i].height);
        // The control byte checked next is 1 << 2 for the disposal plus 1 for the transparency
        // flag, which makes 5.
        EXPECT_EQ(img.delay, 4 + i);
        // Cut frames stay on the screen (disposal 1) and show what was there where transparent.
        EXPECT_EQ(img.gcePacked, i == 0 ? 0 : 0x05);
    }

    // Every frame as viewers build it is the frame's whole reduced picture where it changed.
    std::string errors;
    const auto all = magickFrames(path, &errors);
    EXPECT_EQ(errors, "");
    ASSERT_EQ(all.size(), size_t(w) * h * 4 * 4);
    // Composes the same file with the project's own decoder, so that two independent readers have
    // to agree on the cut frames.
    const imgtest::Layers composed = imgtest::decodeLayers(path, [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 304, 1, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 303, 1, 1), 0);
    });
    ASSERT_EQ(composed.executeCode, 0);
    ASSERT_EQ(composed.layers.size(), 4u);
    const auto shown = shownPictures(frames, w, h);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t>& expected = shown[size_t(i)];
        EXPECT_EQ(std::vector<uint8_t>(all.begin() + long(i) * w * h * 4, all.begin() + long(i + 1) * w * h * 4), expected);
        EXPECT_EQ(composed.layers[size_t(i)].rgba(), expected);
    }

    int rc = -1;
    const std::string info = imgtest::run("gifsicle --info '" + path + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << info;
    EXPECT_NE(info.find("4 images"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    // Counts the frames ffprobe really decodes. Its error output is joined to the result, so a
    // complaint printed first would also spoil the comparison of the first two characters.
    const std::string probe = imgtest::run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                           "stream=nb_read_frames -of csv=p=0 '" + path + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << probe;
    EXPECT_EQ(probe.substr(0, 2), "4\n") << probe;
}

TEST(GifEncoder, BlocksOfAFileAndOfNoFrames)
{
    const std::string dir = kvtest::makeTempDir("gif");
    // Without a frame there is no screen descriptor and no colour table, only the signature and
    // the trailer. The global table comes from the first frame's reduction, as the next part of
    // the test confirms.
    ASSERT_EQ(open(dir + "/empty.gif", 4, 4), 0);
    ASSERT_EQ(encode_gifa_close(), 0);
    EXPECT_EQ(imgtest::readFile(dir + "/empty.gif"), (std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0x3B}));

    const auto px = sceneFrame(10, 7, 0);
    ASSERT_EQ(open(dir + "/one.gif", 10, 7), 0);
    ASSERT_EQ(save(px, 10, 7), 0);
    ASSERT_EQ(encode_gifa_close(), 0);
    const auto bytes = imgtest::readFile(dir + "/one.gif");
    const GifFile g = parse(bytes);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.order, (std::vector<std::string>{"loop", "gce", "image", "trailer"}));
    EXPECT_EQ(g.w, 10);
    EXPECT_EQ(g.h, 7);
    // 0xF7 is 0x80 for a global table, 7 << 4 for the colour resolution and 7 for 256 entries.
    EXPECT_EQ(g.packed, 0xF7);
    EXPECT_EQ(g.background, 0);
    EXPECT_EQ(g.aspect, 0);
    EXPECT_EQ(g.loops, 0);
    // The loop block exactly, after the 768-byte global table.
    const std::vector<uint8_t> loop = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    // The global table ends at byte 13 + 768 = 781, and the loop block takes the 19 bytes from
    // there.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13 + 768, bytes.begin() + 13 + 768 + 19), loop);
    const GifImage& img = g.images[0];
    EXPECT_EQ(img.gcePacked, 0);
    // Saved without an option on a fresh file, the frame gets a delay of 100, one second.
    EXPECT_EQ(img.delay, 100);
    EXPECT_EQ(img.transparent, 0);
    EXPECT_TRUE(img.left == 0 && img.top == 0 && img.w == 10 && img.h == 7 && img.packed == 0);
    EXPECT_EQ(img.codeSize, 8);
    // The global table is the reduced frame's colour table.
    Dib d = reduced(px, 10, 7);
    const RGBQUAD* pal = dniDIBPalette(d.get());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ((std::vector<uint8_t>{g.globalTable[size_t(3 * i)], g.globalTable[size_t(3 * i + 1)], g.globalTable[size_t(3 * i + 2)]}),
                  (std::vector<uint8_t>{pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue}));
    const Decoded dec = lzwDecode(img.codeSize, img.data);
    ASSERT_TRUE(dec.ok);
    // An image without interlace must hold the reducer's indices unchanged, from the top row to
    // the bottom.
    EXPECT_EQ(dec.indices, indicesOf(d.get()));
}

TEST(GifEncoder, LzwCodeStream)
{
    const std::string dir = kvtest::makeTempDir("gif");
    // One pixel: clear code, the pixel, end code, 9 bits each.
    Dib one(dnisimplereduce::AllocDib(1, 1, 8));
    // The pixel bytes follow the 40-byte header and the 256 palette entries of 4 bytes.
    reinterpret_cast<uint8_t*>(one.get())[40 + 1024] = 0x5A;
    DNIENCODER_IMPL wr;
    wr_init(&wr);
    // The caller provides the code table. The same one serves the three images of this test
    // without being cleared in between, so the writer may not rely on finding it empty.
    std::vector<GifCodeSlot> table(kGifCodeTableSize);
    ASSERT_EQ(wr_open(&wr, (dir + "/one.lzw").c_str()), 1);
    gif_write_image_data(&wr, one.get(), false, table.data());
    ASSERT_EQ(wr_close(&wr), 1);
    // Three 9-bit codes, lowest bits first, make 27 bits and need 4 bytes: 256, 0x5A and 257
    // combine to 0x0404B500, written as 00 B5 04 04. Code size 8 and block length 4 stand before
    // them, and the closing 0 after.
    const uint32_t acc = 256u | 0x5Au << 9 | 257u << 18;
    EXPECT_EQ(imgtest::readFile(dir + "/one.lzw"),
              (std::vector<uint8_t>{8, 4, uint8_t(acc), uint8_t(acc >> 8), uint8_t(acc >> 16), uint8_t(acc >> 24), 0}));

    // Noise: the table fills, a clear code goes out at width 12 and coding starts again.
    const int w = 96, h = 96;
    Dib noise(dnisimplereduce::AllocDib(w, h, 8));
    // The fixed seed gives the same noise on each run.
    std::mt19937 rng(4);
    uint8_t* bits = reinterpret_cast<uint8_t*>(noise.get()) + 40 + 1024;
    // A width of 96 is a multiple of 4, so the rows have no padding and the pixels can be filled
    // as one run.
    for (int i = 0; i < w * h; ++i)
        bits[i] = uint8_t(rng());
    for (bool interlace : {false, true}) {
        ASSERT_EQ(wr_open(&wr, (dir + "/noise.lzw").c_str()), 1);
        gif_write_image_data(&wr, noise.get(), interlace, table.data());
        ASSERT_EQ(wr_close(&wr), 1);
        const auto f = imgtest::readFile(dir + "/noise.lzw");
        std::vector<uint8_t> data;
        // Byte 0 is the code size, so the first sub-block's length is at offset 1.
        size_t p = 1, blocks = 0;
        while (f[p]) {
            // Looks ahead to the following length byte. If it is 0, the current block is the last
            // one and may be shorter than 254 bytes.
            if (f[p + f[p] + 1] != 0) { // every sub-block but the last is full
                EXPECT_EQ(f[p], 254);
            }
            data.insert(data.end(), f.begin() + long(p + 1), f.begin() + long(p + 1 + f[p]));
            p += 1 + f[p];
            ++blocks;
        }
        // The loop stops on the zero length, which has to be the last byte of the file.
        EXPECT_EQ(p + 1, f.size());
        const Decoded dec = lzwDecode(8, data);
        ASSERT_TRUE(dec.ok);
        // Without this check the loop over the widths would pass even if the table had never
        // filled up.
        ASSERT_FALSE(dec.clearWidths.empty());
        for (int cw : dec.clearWidths)
            EXPECT_EQ(cw, 12);
        std::vector<uint8_t> expect;
        std::vector<int> rows;
        if (interlace) {
            // The four interlace passes start at rows 0, 4, 2 and 1 and advance by 8, 8, 4 and 2
            // rows. The DIB itself stays in normal order; only the reading order changes.
            for (int start : {0, 4, 2, 1})
                for (int y = start; y < h; y += start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < h; ++y)
                rows.push_back(y);
        }
        for (int y : rows)
            for (int x = 0; x < w; ++x)
                expect.push_back(enctest::index8(noise.get(), x, y));
        EXPECT_EQ(dec.indices, expect) << "interlace " << interlace;
    }
}

TEST(GifEncoder, FixedColoursKeepTheirIndexesInEveryFrame)
{
    const std::string path = kvtest::makeTempDir("gif") + "/fixed.gif";
    const int w = 24, h = 20;
    const DNI_WRITE_GIFA_FIXED_COLOR fixed[2] = {{255, 0, 255, {}}, {0, 255, 255, {}}};
    const DNI_WRITE_GIFA_FRAME_OPTION opt{-1, 4, 2, fixed};
    ASSERT_EQ(open(path, w, h), 0);
    std::vector<std::vector<uint8_t>> frames;
    for (int t = 0; t < 3; ++t) {
        frames.push_back(sceneFrame(w, h, t));
        ASSERT_EQ(save(frames.back(), w, h, &opt), 0);
    }
    ASSERT_EQ(encode_gifa_close(), 0);
    const GifFile g = parse(imgtest::readFile(path));
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.images.size(), 3u);
    for (const GifImage& img : g.images) {
        // An empty local table means that the image uses the global one, so the fixed colours must
        // lead whichever table applies.
        const std::vector<uint8_t>& table = img.table.empty() ? g.globalTable : img.table;
        EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 6), (std::vector<uint8_t>{255, 0, 255, 0, 255, 255}));
    }
    std::string errors;
    const auto all = magickFrames(path, &errors);
    EXPECT_EQ(errors, "");
    ASSERT_EQ(all.size(), size_t(w) * h * 4 * 3);
    // Compares the third frame, which is built on top of the two before it.
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + long(w) * h * 4 * 2, all.end()), shownPictures(frames, w, h, &opt)[2]);
}

TEST(GifEncoder, DelaysTransparencyAlphaAndComments)
{
    const std::string dir = kvtest::makeTempDir("gif");
    const int w = 6, h = 5;
    const auto px = sceneFrame(w, h, 0);
    auto other = px;
    // Byte 3 of each pixel is alpha. This copy is saved as the second frame and has to yield the
    // same codes as the original.
    for (size_t i = 3; i < other.size(); i += 4)
        other[i] = uint8_t(i); // alpha never reaches the file
    std::string longComment(300, 'c');
    // Marks the last character that should survive: the comment is cut to 255, the most a single
    // sub-block can hold, and index 254 is the final one.
    longComment[254] = 'x';
    ASSERT_EQ(open(dir + "/a.gif", w, h, 0, longComment.c_str()), 0);
    struct Step {
        int transparent;
        uint32_t delay;
        bool option;
    } steps[] = {{-1, 0, true}, {5, 1, true}, {300, 2, true}, {-7, 70000, true}, {0, 0, false}, {-1, 3, true}};
    for (const Step& s : steps) {
        const DNI_WRITE_GIFA_FRAME_OPTION opt{s.transparent, s.delay, 0, nullptr};
        // The loop goes by reference so that the address identifies the second step.
        ASSERT_EQ(save(&s == &steps[1] ? other : px, w, h, s.option ? &opt : nullptr), 0);
    }
    ASSERT_EQ(encode_gifa_close(), 0);
    const GifFile g = parse(imgtest::readFile(dir + "/a.gif"));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.comment, longComment.substr(0, 255));
    EXPECT_EQ(g.order[0], "comment");
    EXPECT_EQ(g.order[1], "loop");
    ASSERT_EQ(g.images.size(), 6u);
    // Delays 0, 1 and 70000 come out as 2, while 3 stays. Index 300 is cut to its low byte, 44,
    // and negative indices clear the flag and store 0. The fifth frame has no option and keeps the
    // fourth one's settings, so its delay is 2 and not the 100 of a first save.
    const int packed[6] = {0, 1, 1, 0, 0, 0}, index[6] = {0, 5, 300 & 255, 0, 0, 0}, delay[6] = {2, 2, 2, 2, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.images[size_t(i)].gcePacked, packed[i]) << i;
        EXPECT_EQ(g.images[size_t(i)].transparent, index[i]) << i;
        EXPECT_EQ(g.images[size_t(i)].delay, delay[i]) << i;
        // All six carry the codes of the whole picture, so no frame is cut here although nothing
        // changes between them.
        EXPECT_EQ(g.images[size_t(i)].data, g.images[0].data) << i;
    }
    ASSERT_EQ(open(dir + "/plain.gif", w, h), 0);
    ASSERT_EQ(save(px, w, h), 0);
    ASSERT_EQ(encode_gifa_close(), 0);
    // The text is given but its flag is 0, so the file must equal one opened without a comment.
    // The frame saved into it differs from the other file's in alpha alone.
    const DNI_WRITE_GIFA_OPTION noComment{w, h, 0, 0, "unused"};
    ASSERT_EQ(encode_gifa_open((dir + "/b.gif").c_str(), &noComment), 0);
    ASSERT_EQ(save(other, w, h), 0);
    ASSERT_EQ(encode_gifa_close(), 0);
    EXPECT_EQ(imgtest::readFile(dir + "/plain.gif"), imgtest::readFile(dir + "/b.gif"));
}

TEST(GifEncoder, InterlacedImagesOfEveryHeight)
{
    const std::string dir = kvtest::makeTempDir("gif");
    // Small heights leave passes empty: the second needs 5 rows, the third 3 and the fourth 2.
    // Eleven rows give each pass at least one row and most of them several.
    for (int h : {1, 2, 3, 4, 5, 11}) {
        const int w = 7;
        const auto px = sceneFrame(w, h, 1);
        const std::string path = dir + "/i" + std::to_string(h) + ".gif";
        ASSERT_EQ(open(path, w, h, 1), 0);
        ASSERT_EQ(save(px, w, h), 0);
        ASSERT_EQ(encode_gifa_close(), 0);
        const GifFile g = parse(imgtest::readFile(path));
        ASSERT_TRUE(g.ok);
        // 0x40 is the interlace flag alone, without a local colour table.
        EXPECT_EQ(g.images[0].packed, 0x40);
        std::string errors;
        EXPECT_EQ(magickFrames(path, &errors), reducedRGBA(px, w, h)) << "height " << h;
        EXPECT_EQ(errors, "");
    }
}

TEST(GifEncoder, RejectedCallsWriteNothing)
{
    const std::string dir = kvtest::makeTempDir("gif");
    const auto px = sceneFrame(8, 8, 0);
    EXPECT_EQ(encode_gifa_open((dir + "/x.gif").c_str(), nullptr), 4);
    // Zero, negative and too large dimensions share one result code.
    for (auto [w, h] : {std::pair{0, 5}, {5, 13000}, {-1, 1}})
        EXPECT_EQ(open(dir + "/x.gif", w, h), 6);
    EXPECT_EQ(save(px, 8, 8), 8); // nothing is open
    // Closing succeeds here although the open calls above all failed; CloseBeforeAnyOpenFails
    // covers a process in which open was never called.
    EXPECT_EQ(encode_gifa_close(), 0);

    ASSERT_EQ(open(dir + "/a.gif", 8, 8), 0);
    EXPECT_EQ(encode_gifa_save(nullptr, 8, 8, 32, 0, nullptr), 5);
    const DNI_WRITE_GIFA_FRAME_OPTION opt{3, 44, 0, nullptr};
    // The width differs from the opened 8, so the frame is refused, but its option is remembered
    // and used by the next accepted save, which passes none.
    EXPECT_EQ(save(px, 7, 8, &opt), 4); // its delay and transparent index are taken over
    // Rows that would overlap or run backwards are refused before a byte of them is read.
    for (int32_t stride : {31, 0, -32, INT32_MIN}) {
        // Eight pixels of 4 bytes need 32 bytes a row, so 31 is one byte short.
        EXPECT_EQ(encode_gifa_save(px.data(), 8, 8, stride, 0, nullptr), 4) << stride;
        BITMAPINFO* reduced = nullptr;
        EXPECT_EQ(encode_gifa_reduce(px.data(), 8, 8, stride, 0, nullptr, &reduced), 4) << stride;
        // A refused reduction must leave the output pointer as it was, so there is nothing to
        // free.
        EXPECT_EQ(reduced, nullptr) << stride;
    }
    ASSERT_EQ(save(px, 8, 8), 0);
    ASSERT_EQ(encode_gifa_close(), 0);
    const GifFile g = parse(imgtest::readFile(dir + "/a.gif"));
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.images.size(), 1u);
    EXPECT_EQ(g.images[0].delay, 44);
    EXPECT_EQ(g.images[0].transparent, 3);
    EXPECT_EQ(g.images[0].gcePacked, 1);

    // Reopening without closing ends the first file as it stands, without a trailer.
    ASSERT_EQ(open(dir + "/first.gif", 8, 8), 0);
    ASSERT_EQ(save(px, 8, 8), 0);
    ASSERT_EQ(open(dir + "/second.gif", 8, 8), 0);
    ASSERT_EQ(encode_gifa_close(), 0);
    const auto first = imgtest::readFile(dir + "/first.gif");
    // Header, global table and loop block take 13 + 768 + 19 = 800 bytes, so a larger file proves
    // that frame data was written as well.
    ASSERT_GT(first.size(), 800u);
    EXPECT_EQ(first.back(), 0); // the image data's terminator
}

TEST(GifEncoder, CloseBeforeAnyOpenFails)
{
    // The child runs this test alone in a fresh process, where nothing was ever opened.
    EXPECT_EXIT(std::_Exit(encode_gifa_close()), ::testing::ExitedWithCode(8), "");
}

TEST(GifEncoder, SystemFailuresAreReported)
{
    const std::string dir = kvtest::makeTempDir("gif");
    const std::string locked = enctest::lockedFolder(dir) + "/a.gif", limited = dir + "/limited.gif";
    // Privileges are dropped first because folder permissions do not stop root. Checks inside the
    // child would not reach the parent's result, so each failed step sets a bit in the exit code:
    // 1 for the open, 2 for the save or close, and 10 if privileges could not be dropped.
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(10);
            int fails = 0;
            if (open(locked, 8, 8) != 2)
                fails |= 1;
            if (save(sceneFrame(8, 8, 0), 8, 8) != 8 || encode_gifa_close() != 0)
                fails |= 2;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
    // The size limit is set inside the child, so it does not affect the other tests. Saving still
    // succeeds because the bytes wait in a buffer; the error appears when closing writes them out,
    // and close has to report it.
    EXPECT_EXIT(
        {
            enctest::limitFileSize(100);
            int fails = 0;
            if (open(limited, 8, 8) != 0)
                fails |= 1;
            if (save(sceneFrame(8, 8, 0), 8, 8) != 0) // still in the buffer
                fails |= 2;
            if (encode_gifa_close() != 8)
                fails |= 4;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
    // On Linux this device opens normally but fails each write as if the disk were full, so the
    // error can surface only at close.
    if (enctest::devFullPresent()) {
        ASSERT_EQ(open("/dev/full", 8, 8), 0);
        EXPECT_EQ(encode_gifa_close(), 8);
    }
}
