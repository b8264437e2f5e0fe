#pragma once
// Helpers of the format decoders' tests: decoding with every layer kept, comparing
// pictures with a tolerance, and running the command-line tools that write and read the
// formats.

#include "imagingtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace imgtest {
struct Layer {
    Dib image;
    Dib alpha;
    std::string name;
    int32_t x = 0, y = 0;
    bool invisible = false;
    uint32_t delay = 0, numerator = 0, denominator = 0;
    std::vector<uint8_t> extra;
    std::vector<uint8_t> rgba() const { return toRGBA(image.get(), alpha.get()); }
    int32_t width() const { return image ? image->bmiHeader.biWidth : 0; }
    int32_t height() const { return image ? image->bmiHeader.biHeight : 0; }
};

struct Layers {
    int32_t openCode = -1;
    int32_t executeCode = -1;
    int32_t width = 0, height = 0, depth = 0, format = 0, imageCount = 0, animationMode = 0, loopCount = 0;
    std::vector<Layer> layers;
};

inline int32_t keepEveryLayer(DNIDEC_LAYERINFO* info, uint32_t)
{
    auto* out = reinterpret_cast<Layers*>(info->user);
    Layer l;
    l.image.reset(dniDIBDuplicate(info->image));
    if (info->alpha)
        l.alpha.reset(dniDIBDuplicate(info->alpha));
    l.name = info->name;
    l.x = info->x;
    l.y = info->y;
    l.invisible = info->invisible != 0;
    l.delay = info->delay;
    l.numerator = info->delayNumerator;
    l.denominator = info->delayDenominator;
    if (info->extra)
        l.extra.assign(info->extra, info->extra + info->extraSize);
    out->layers.push_back(std::move(l));
    return 0;
}

// Opens the file (the WebP and PSD formats enabled), runs `before`, executes, and keeps
// every layer delivered.
inline Layers decodeLayers(const std::string& path, const BeforeExecute& before = {})
{
    dniDecoderEnableFormatWEBP();
    dniDecoderEnableFormatPSD();
    Layers out;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), keepEveryLayer, reinterpret_cast<uint64_t>(&out));
    out.openCode = dniDecoderInitializeFromFile(dec.get(), path.c_str());
    if (out.openCode != 0)
        return out;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &out.width);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &out.height);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_FORMAT, &out.format);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_DEPTH, &out.depth);
    if (before)
        before(dec.get());
    out.executeCode = dniDecoderExecute(dec.get());
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_IMAGE_COUNT, &out.imageCount);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_ANIMATION_MODE, &out.animationMode);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_LOOP_COUNT, &out.loopCount);
    return out;
}

// The first failing code of opening and executing, 0 when both succeeded.
inline int32_t firstCode(const Layers& l) { return l.openCode != 0 ? l.openCode : l.executeCode; }

// Pixels of two RGBA pictures that differ by more than the tolerance in a channel; the
// colour of pixels that both call fully transparent does not count.
inline size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance = 0,
                              bool compareAlpha = true)
{
    if (a.size() != b.size())
        return a.size() > b.size() ? a.size() / 4 : b.size() / 4;
    size_t bad = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        if (compareAlpha && a[i + 3] == 0 && b[i + 3] == 0)
            continue;
        bool same = !compareAlpha || std::abs(a[i + 3] - b[i + 3]) <= tolerance;
        for (int c = 0; c < 3 && same; ++c)
            same = std::abs(a[i + c] - b[i + c]) <= tolerance;
        bad += same ? 0 : 1;
    }
    return bad;
}

// Runs a shell command and expects it to succeed; its output when asked.
inline std::string runOk(const std::string& command)
{
    int rc = -1;
    const std::string out = run("(" + command + ") 2>&1", &rc);
    EXPECT_EQ(rc, 0) << command << "\n" << out;
    return out;
}

// A binary netpbm picture (P5, P6 or P7 RGB_ALPHA) as RGBA, top row first.
inline std::vector<uint8_t> readNetpbm(const std::string& path, int* width = nullptr, int* height = nullptr)
{
    const std::vector<uint8_t> f = readFile(path);
    std::vector<uint8_t> out;
    if (f.size() < 3 || f[0] != 'P')
        return out;
    const char kind = static_cast<char>(f[1]);
    size_t pos = 2;
    int w = 0, h = 0, depth = kind == '5' ? 1 : 3, maxval = 255;
    auto token = [&]() {
        while (pos < f.size() && (std::isspace(f[pos]) || f[pos] == '#')) {
            if (f[pos] == '#')
                while (pos < f.size() && f[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        std::string t;
        while (pos < f.size() && !std::isspace(f[pos]))
            t += static_cast<char>(f[pos++]);
        return t;
    };
    if (kind == '7') {
        for (std::string t = token(); !t.empty() && t != "ENDHDR"; t = token()) {
            if (t == "WIDTH") w = std::atoi(token().c_str());
            else if (t == "HEIGHT") h = std::atoi(token().c_str());
            else if (t == "DEPTH") depth = std::atoi(token().c_str());
            else if (t == "MAXVAL") maxval = std::atoi(token().c_str());
        }
    } else {
        w = std::atoi(token().c_str());
        h = std::atoi(token().c_str());
        maxval = std::atoi(token().c_str());
    }
    ++pos; // the single white space before the samples
    if (maxval != 255 || w <= 0 || h <= 0 || f.size() < pos + size_t(w) * h * depth)
        return out;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint8_t* s = &f[pos + i * depth];
        if (depth == 1)
            out.insert(out.end(), {s[0], s[0], s[0], 255});
        else
            out.insert(out.end(), {s[0], s[1], s[2], depth == 4 ? s[3] : uint8_t(255)});
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return out;
}

// Test pixels: a gradient with a few hard edges, as 8-bit RGBA top row first.
inline std::vector<uint8_t> testPattern(int w, int h, bool withAlpha)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t a = !withAlpha ? 255 : (x + y) % 5 == 0 ? 0 : uint8_t(40 + (x * 200) / w);
            px.insert(px.end(), {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)),
                                 uint8_t((x / 4 + y / 4) % 2 ? 220 : 30), a});
        }
    return px;
}

// Writes the pixels as a PNG with ImageMagick's help (raw RGBA in, PNG out).
inline std::string writeSource(const std::string& dir, const std::string& name, int w, int h,
                               const std::vector<uint8_t>& rgba)
{
    const std::string raw = dir + "/" + name + ".rgba";
    writeFile(raw, rgba);
    const std::string png = dir + "/" + name + ".png";
    runOk(convertTool() + " -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 rgba:'" + raw +
          "' '" + png + "'");
    return png;
}

inline void put16le(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
inline void put32le(std::vector<uint8_t>& v, uint32_t x)
{
    v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
inline void put16be(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x >> 8), uint8_t(x)}); }
inline void put32be(std::vector<uint8_t>& v, uint32_t x)
{
    v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
}
} // namespace imgtest
