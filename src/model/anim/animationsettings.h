#pragma once
// The small records an animation carries besides its keys: its settings (frame rate, frame
// count, canvas, grid, background images, play area, loop, draw order), the two background
// images of the layout canvas, named frames and guide lines. The same settings content is
// written for an animation, for a pack and for a project's defaults.

#include "foundation/values/color.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"

#include <array>
#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

// The draw-order mode of the parts.
enum class KvPartsSortMode : int32_t {
    invalid = -1,
    prio = 0,
    z = 1,
};

// "prio", "z", "invalid" for -1, "not registered" for anything else; reading is exact and
// gives invalid for any other text.
const std::string& KvToString(KvPartsSortMode mode);
void KvFromString(KvPartsSortMode* out, const std::string& name);

// One background image of the layout canvas. An empty path means no image; a relative one is
// relative to the project's folder.
class KvBgImageSettings {
public:
    KvBgImageSettings() = default;
    KvBgImageSettings(const KvBgImageSettings&) = default;
    virtual ~KvBgImageSettings() = default;
    virtual KvBgImageSettings& operator=(const KvBgImageSettings& other);

    // "imagePath", "imageDisp", "imageOffset", "imageCanvas", "imagePivot"; always true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvBgImageSettings& other) const = default;

    std::string imagePath;
    bool imageDisp = true;
    KvVector2 imageOffset;
    KvVector2 imageCanvas;
    KvVector2 imagePivot;
};

class KvAnimationSettings {
public:
    struct PlayArea {
        bool isON = false;
        int32_t start = 0;
        int32_t end = 0;
        bool operator==(const PlayArea&) const = default;
    };

    KvAnimationSettings() = default;
    KvAnimationSettings(const KvAnimationSettings&) = default;
    KvAnimationSettings& operator=(const KvAnimationSettings&) = default;

    // The children of the element the caller made current. The writer leaves out what the
    // editor version files are saved for does not know; the reader looks every element up
    // by name and keeps a field whose element is missing. Both return true.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvAnimationSettings& other) const = default;

    int32_t fps = 30;
    // Frames 0 to frameCount - 1 exist.
    int32_t frameCount = 11;
    KvPartsSortMode sortMode = KvPartsSortMode::prio;
    KvPoint2 canvasSize{320, 320};
    KvVector2 pivot;
    int32_t startFrame = 0;
    int32_t endFrame = 10;
    KvTColor<unsigned char> bgColor{50, 50, 50, 255};
    int32_t gridSize = 32;
    KvTColor<unsigned char> gridColor{128, 128, 128, 255};
    // Kept for files of older editors only.
    int32_t outStartNum = 0;
    // How many links an inverse-kinematics drag moves.
    int32_t ik_depth = 3;
    // 0 the front image, 1 the back one.
    std::array<KvBgImageSettings, 2> bgSettings;
    PlayArea playArea;
    bool loop = true;
};

// A named frame. Names and frames need not be unique within an animation.
class KvLabel {
public:
    // "name", then "time"; always true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string name;
    int32_t time = 0;
};

// One guide line of the layout canvas.
class KvGuidelineParam {
public:
    enum LineType : int32_t { horizontal = 1, vertical = 2 };

    // "lineType", "dispType", "position", "color"; always true.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvGuidelineParam& other) const;

    // 1 horizontal (at y = position), 2 vertical (at x = position); others draw nothing.
    int32_t lineType = 0;
    // Solid or dotted, as the layout canvas numbers them.
    int32_t dispType = 0;
    int32_t position = 0;
    KvTColor<unsigned char> color{128, 128, 128, 255};
};
