#pragma once
// The value of the instance attribute: how the animation an instance part shows is played
// (the section between two labels, loops, direction, speed).

#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvInstanceAttr {
public:
    KvInstanceAttr() = default;

    // Twelve lines, playback state included.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // The flags only when set, then always "loopNum", "startLabel", "startOffset",
    // "endLabel", "endOffset", "speed". The playback state is not written.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Members absent from the element take the file defaults: labels "top" and "end".
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // The stored members; the playback state is not compared.
    bool operator==(const KvInstanceAttr& other) const;

    bool infinity = false;
    bool reverse = false;
    bool pingpong = false;
    bool independent = false;
    int32_t loopNum = 1;
    std::string startLabel = "_start";
    int32_t startOffset = 0;
    std::string endLabel = "_end";
    int32_t endOffset = 0;
    float speed = 1.0f;
    // Playback state of the instance.
    int32_t curKeyframe = 0;
    float liveFrame = 0;
};
