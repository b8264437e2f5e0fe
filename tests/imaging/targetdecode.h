#pragma once
// Decoding into a caller's RGBA target beside the pictures the layer callback gets, for the
// tests of the formats that can write one.

#include "layerdecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace imgtest {
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kTail = 64;

// How the target differs from the opened image.
struct Geometry {
    int32_t widthChange = 0;
    int32_t heightChange = 0;
    int32_t padding = 12; // bytes after each row's pixels (negative: a stride too short)
    bool nullBits = false;
};

struct TargetDecode {
    int32_t openCode = -1;
    int32_t executeCode = -1;
    int32_t written = -1;
    int32_t depth = 0;
    size_t layers = 0;
    std::vector<uint8_t> rgba; // the target's pixels, top row first, rows without padding
    bool untouched = false;    // not one byte of the buffer changed
    bool onlyPixels = false;   // the padding and the bytes after the last row kept
};

inline int32_t countLayer(DNIDEC_LAYERINFO* info, uint32_t)
{
    ++*reinterpret_cast<size_t*>(info->user);
    return 0;
}

inline TargetDecode decodeIntoTarget(const std::string& path, const Geometry& g = {},
                              const BeforeExecute& before = {})
{
    dniDecoderEnableFormatWEBP();
    TargetDecode out;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), countLayer, reinterpret_cast<uint64_t>(&out.layers));
    out.openCode = dniDecoderInitializeFromFile(dec.get(), path.c_str());
    if (out.openCode != 0)
        return out;
    int32_t w = 0, h = 0;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &w);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &h);
    const int32_t tw = w + g.widthChange, th = h + g.heightChange;
    const uint32_t stride = uint32_t(4 * tw + g.padding);
    std::vector<uint8_t> buffer(size_t(stride) * size_t(th) + kTail, kGuard);
    DNIDEC_RGBA_TARGET target;
    target.bits = g.nullBits ? nullptr : buffer.data();
    target.stride = stride;
    target.width = tw;
    target.height = th;
    EXPECT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RGBA_TARGET,
                                 reinterpret_cast<uintptr_t>(&target), 0),
              0);
    if (before)
        before(dec.get());
    out.executeCode = dniDecoderExecute(dec.get());
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &out.written);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_DEPTH, &out.depth);
    out.untouched = std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kGuard; });
    out.onlyPixels = true;
    for (int32_t y = 0; y < th; ++y) {
        const uint8_t* row = buffer.data() + size_t(y) * stride;
        out.rgba.insert(out.rgba.end(), row, row + 4 * size_t(tw));
        if (g.padding > 0)
            out.onlyPixels &= std::all_of(row + 4 * size_t(tw), row + stride,
                                          [](uint8_t b) { return b == kGuard; });
    }
    out.onlyPixels &= std::all_of(buffer.end() - kTail, buffer.end(),
                                  [](uint8_t b) { return b == kGuard; });
    return out;
}

// The file decoded both ways: written into the target with the delivered pictures' pixels,
// or (where the target cannot be written) the pictures delivered and the target untouched.
inline void expectSamePixels(const std::string& path, bool mustWrite)
{
    SCOPED_TRACE(path);
    const Layers reference = decodeLayers(path);
    const TargetDecode t = decodeIntoTarget(path);
    ASSERT_EQ(t.openCode, reference.openCode);
    if (reference.openCode != 0)
        return;
    ASSERT_EQ(t.executeCode, reference.executeCode);
    if (reference.executeCode != 0) {
        EXPECT_EQ(t.written, 0);
        return;
    }
    ASSERT_EQ(reference.layers.size(), 1u);
    EXPECT_EQ(t.depth, reference.depth);
    EXPECT_EQ(t.written, mustWrite ? 1 : 0);
    if (t.written == 1) {
        EXPECT_EQ(t.layers, 0u);
        EXPECT_TRUE(t.onlyPixels);
        const std::vector<uint8_t> expected = reference.layers[0].rgba();
        ASSERT_EQ(t.rgba.size(), expected.size());
        EXPECT_EQ(differingPixels(t.rgba, expected, 0, true), 0u);
        // Also where both are fully transparent: the colour is the file's either way.
        EXPECT_TRUE(t.rgba == expected);
    } else {
        EXPECT_EQ(t.layers, 1u);
        EXPECT_TRUE(t.untouched);
    }
}

} // namespace imgtest
