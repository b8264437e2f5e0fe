#pragma once
// The settings of manual bone-weight painting and the named weight brushes.

#include <string>
#include <vector>

class KvXmlOArchive;
class KvXmlIArchive;

struct KvManualWeightOption {
    static constexpr float DEFAULT_BRUSH_RADIUS = 50.0f;
    static constexpr float DEFAULT_BRUSH_HARDNESS = 0.5f;

    struct BrushParam {
        int index = 0;
        std::string name;
        float radius = DEFAULT_BRUSH_RADIUS;
        float hardness = DEFAULT_BRUSH_HARDNESS;

        bool save(KvXmlOArchive& ar, unsigned version) const;
        bool load(KvXmlIArchive& ar, unsigned version);
        bool operator==(const BrushParam&) const = default;
    };

    bool brushPressure = false;
    float paintRepeat = 0.0f;
    // A fraction; the dialog shows it times 100.
    float paintPower = 1.0f;
    // The selected brush.
    int currentIndex = 0;
    std::vector<BrushParam> brushParams;

    // Reading appends the brushes of the file to those already held.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvManualWeightOption&) const = default;
};
