#pragma once
// The handle that new Bezier and Hermite keys start with.

class KvXmlOArchive;
class KvXmlIArchive;

struct KvCurveParameterSettings {
    // The two handles of a new key move together.
    bool syncHandles = true;
    // Handle offset in frames, forward and backward.
    int frame = 1;

    // "frame" came later than "syncHandles": its absence is not reported.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvCurveParameterSettings&) const = default;
};
