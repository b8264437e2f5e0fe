#pragma once
// What the rendering dialog needs to turn an animation into files, with one small record
// of options per output kind that has options of its own. Writers leave out what an older
// target editor does not know; readers take every element present.

#include "foundation/values/color.h"

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

// Animated GIF output.
class KvGifRenderingSettings {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvGifRenderingSettings&) const = default;

    bool keepBGColor = true;
};

// Animated WebP output.
class KvWebPRenderingSettings {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvWebPRenderingSettings&) const = default;

    // "lossless", "lossy" or "mixed".
    std::string lossyType = "lossless";
    float qualityFactor = 75.0f;
    int compMethod = 4;
    bool useLoselessPreset = true;
    int losslessPreset = 0;
};

// MP4 movie output.
class KvMP4RenderingSettings {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvMP4RenderingSettings&) const = default;

    // Bits per second.
    int bitrate = 1536000;
};

// Sprite-sheet output: a new cell map and animation pack.
class KvKVRenderingSettings {
public:
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvKVRenderingSettings&) const = default;

    // Largest sheet page, in pixels.
    int width = 4096;
    int height = 4096;
    bool square = false;
    // Identical cells are stored once.
    bool samecell = false;
};

class KvRenderingSettings {
public:
    KvRenderingSettings() = default;

    // Both answer true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvRenderingSettings&) const = default;

    std::string outputFolder = "Exported";
    // A key of the dialog's output list ("PNGs", "AVI", "AVI2", "GIF", "APNG", "AWebP",
    // "MP4", "KV"); kept as read, unchecked.
    std::string outputType = "AVI";
    int outStartNum = 0;
    int frameInterval = 1;
    int loopCount = 0;
    KvTColor<unsigned char> bgColor{0x60, 0x60, 0x60, 0xFF};
    // Sub-folders named after the animation and after the time of rendering.
    bool addAnimeName = false;
    bool addTimeStamp = false;
    bool addAlphaChanel = true;
    bool outputPreviewHTML = false;
    bool usepixart = false;
    // Percentages of the output size.
    int imageSizeRatioW = 100;
    int imageSizeRatioH = 100;
    bool imageSizeRatioFix = true;
    bool imageSizeIsPixcel = true;
    bool applyViewportSize = false;
    // Canvas added above, below, left and right, in pixels.
    int imageSizeExpansion0 = 0;
    int imageSizeExpansion1 = 0;
    int imageSizeExpansion2 = 0;
    int imageSizeExpansion3 = 0;
    KvGifRenderingSettings gifSettings;
    KvWebPRenderingSettings webpSettings;
    KvMP4RenderingSettings mp4Settings;
    KvKVRenderingSettings kvSettings;
};
