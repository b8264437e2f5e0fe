#pragma once
// The value of the audio attribute: which sound of which sound list a sound part plays, and
// how often.

#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvAudioAttr {
public:
    KvAudioAttr() = default;

    // Three lines.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "SoundListID", "SoundName", "LoopNum".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvAudioAttr& other) const
    {
        return SoundListID == other.SoundListID && SoundName == other.SoundName &&
               LoopNum == other.LoopNum;
    }

    int32_t SoundListID = 0;
    std::string SoundName;
    int32_t LoopNum = 1;
};
