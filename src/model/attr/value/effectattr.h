#pragma once
// The value of the effect attribute: when and how fast a part's particle effect plays.

#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvEffectAttr {
public:
    KvEffectAttr() = default;

    // One line: "startTime: 0 speed: 1.000000 independent: false ".
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "startTime", "speed", "independent".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvEffectAttr& other) const
    {
        return startTime == other.startTime && speed == other.speed &&
               independent == other.independent;
    }

    int32_t startTime = 0; // the frame the effect starts at
    float speed = 1.0f;
    bool independent = false;
};
